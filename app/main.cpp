#include "platform/qmessageboxpresenter.h"
#include "platform/messageseam.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMessageBoxPresenter presenter;
  SetMessagePresenter(&presenter);
  // The application shell is not built yet.
  return 0;
}

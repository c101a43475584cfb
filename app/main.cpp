/*
 * Starts the program: the message presenter is installed before InitInstance so that start-up can
 * already use it, and ExitInstance runs whether start-up succeeds or the event loop ends.
 */
#include "app/clumapp.h"
#include "platform/system/messageseam.h"
#include "platform/framework/widgetmessagepresenter.h"
#include "res/icons.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumetra"));
  QApplication::setWindowIcon(ProgramIcon());
  WidgetMessagePresenter presenter;
  SetMessagePresenter(&presenter);
  CLUMApp lumetra;
  if (!lumetra.InitInstance()) {
    lumetra.ExitInstance();
    return 0;
  }
  const int result = QApplication::exec();
  lumetra.ExitInstance();
  return result;
}

// A child for the journal test: a Lumetra that starts up for real (the login
// dialog answered with LEGE and the password read from standard input), opens
// the patient given on the command line, prints "ready" and collects what the
// perimeter delivers until it is killed. Messages are printed, never shown.
#include "app/clumapp.h"
#include "db/cinnlogg.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"
#include "res/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
class PrintingPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& message) override {
    std::fprintf(stderr, "message: %s\n", qUtf8Printable(message.text));
    return CautiousAnswer(message.buttons);
  }
  void Notify(const Message& message) override { std::fprintf(stderr, "notice: %s\n", qUtf8Printable(message.text)); }
};
}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 2) return 2;
  std::string password;
  std::getline(std::cin, password);
  PrintingPresenter presenter;
  SetMessagePresenter(&presenter);
  CLUMApp app;
  QTimer::singleShot(0, [&password] {
    auto* login = qobject_cast<CInnlogg*>(QApplication::activeModalWidget());
    if (!login) return;
    qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_BRUKERNAVN))->setText(QStringLiteral("LEGE"));
    qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_PASSORD))->setText(QString::fromStdString(password));
    qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDOK))->click();
  });
  if (!app.InitInstance()) return 1;
  app.OpenPatient(std::atoi(argv[1]));
  std::printf("ready\n");
  std::fflush(stdout);
  return QApplication::exec();
}

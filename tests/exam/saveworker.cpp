// A workstation that saves examinations: logs in to CONNECT-ID as USER (password
// on the first line of standard input), says "ready", waits for a second line,
// then stores COUNT demo examinations for PATIENT through the
// program's own save, test numbers TAG*1000 + 1 ... TAG*1000 + COUNT, and prints
// each new examination number on a line with the steady clock's nanoseconds at
// the start and at the end of its save. A failed save prints "failed" with the
// reason the user is shown; with "retry=MS" after TAG the same examination is
// saved again after that pause, as a user presses "Lagre" again, for up to a
// minute. With "qtsql" after TAG its connection goes without the SQLite driver's
// native handle. Exit 0 when every examination was stored.
#include "db/orasession.h"
#include "demo/demofield.h"
#include "exam/perimetripersistence.h"
#include "platform/database/sqliteengine.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class StderrPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    std::cerr << m.text.toStdString() << '\n';
    return CautiousAnswer(m.buttons);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  StderrPresenter presenter;
  SetMessagePresenter(&presenter);
  const QStringList args = app.arguments();
  const QStringList options = args.mid(6);
  const bool qtSql = options.contains(u"qtsql"_s);
  const QStringList retry = options.filter(u"retry="_s);
  if (args.size() < 6 || options.size() != int(qtSql) + retry.size() || retry.size() > 1) {
    std::cerr << "usage: lumetra_save_worker CONNECT-ID USER PATIENT COUNT TAG [qtsql] [retry=MS] < password\n";
    return 2;
  }
  SqliteEngine::RefuseDriverHandle(qtSql);
  std::string password;
  std::getline(std::cin, password);
  OraSession session;
  const OraLoginResult login =
      OraLogin(session, args[1], args[2], QString::fromStdString(password));
  if (login.kind != OraLoginResult::kOpen) {
    std::cerr << "login failed " << login.setupMessage.toStdString() << ' '
              << OraErrorText(u"login"_s, session).toStdString() << '\n';
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string go;
  std::getline(std::cin, go);
  const int patient = args[3].toInt();
  const int count = args[4].toInt();
  const int tag = args[5].toInt();
  const int retryMs = retry.isEmpty() ? -1 : retry.front().mid(6).toInt();
  std::mt19937 rng(static_cast<unsigned>(tag));
  const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
  int failures = 0;
  for (int i = 1; i <= count; ++i) {
    // Each workstation's examinations on days of their own.
    const QDateTime when = start.addDays(tag * 1000 + i);
    const ExaminationRecord r = DemoField::Make(patient, QDate(1950, 3, 1), i % 2 ? 'D' : 'S', when, 0.5,
                                                tag * 1000 + i, rng);
    const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (true) {
      std::int32_t number = 0;
      QString failure;
      const auto began = now();
      if (SavePerimetri(session, patient, r, &number, &failure)) {
        std::cout << number << ' ' << began << ' ' << now() << std::endl;
        break;
      }
      std::cout << "failed " << failure.simplified().toStdString() << std::endl;
      if (retryMs < 0 || std::chrono::steady_clock::now() > giveUp) {
        ++failures;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(retryMs));
    }
  }
  OraLogoff(session);
  return failures == 0 ? 0 : 1;
}

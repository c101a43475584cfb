#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/wire/wireframe.h"
#include "exam/collectedjournal.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "platform/framework/widgetmessagepresenter.h"
#include "platform/system/messageseam.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/perimeterfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// An examination the perimeter was told was taken (ACK) is on this machine's
// disk until it is stored: no delivery joins a patient that is leaving, and a
// kill, a database that went away or a full disk loses nothing that was ACKed.
class Journal : public PerimeterFixture {
 protected:
  // What the database file at its path holds now (the fixture's own connection
  // may still see a file that was moved away).
  int StoredOn(int patient, int day = 0) {
    int count = -1;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"journal-count"_s);
      db.setDatabaseName(m_path);
      if (db.open()) {
        QSqlQuery q(db);
        q.prepare(u"SELECT count(*) FROM perimetriInfo WHERE PASIENTNR1 = ? AND (? = 0 OR TestIdfTestDateDay = ?)"_s);
        q.addBindValue(patient);
        q.addBindValue(day);
        q.addBindValue(day);
        if (q.exec() && q.next()) count = q.value(0).toInt();
      }
    }
    QSqlDatabase::removeDatabase(u"journal-count"_s);
    return count;
  }
  void FrameDuringTheSaveQuestion(bool leaving, MsgAnswer answer, int storedForTheFirst);
  // A collecting run that took two frames (ACK) and was killed before it stored them.
  void KilledAfterTwoAcks();
  // Ends the run as it stands (no question is asked) and makes a new application object.
  void Restart() {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    app = std::make_unique<CLUMApp>();
  }
  // Moves the database away or back with its write-ahead log, as one moves a database.
  static bool MoveDatabase(const QString& from, const QString& to) {
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s})
      if (QFile::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix)) return false;
    return QFile::rename(from, to);
  }
  std::size_t Waiting(int patient = -1) { return CollectedJournal(ClinicId()).Waiting(patient).size(); }
  // A copy of the database as it is now, for putting back in place later.
  QString CopyOfDatabase() {
    const QString copy = m_dir.filePath(u"copy.db"_s);
    QFile::remove(copy);
    Sql(u"VACUUM klinor INTO ?"_s, {copy});
    return copy;
  }
  static QString StartQuestion(int count, const QString& lines) {
    return u"Innsamlede undersøkelser ble ikke lagret i databasen forrige gang (antall: %1):\n%2\n\nLagre dem nå?"_s
        .arg(count)
        .arg(lines);
  }
};

// Through the real window: a frame sent while the save question is open is
// refused (NAK) and never joins the leaving patient, whether the next patient
// is opened (Ja) or the program is left (Avslutt, Nei). Sent again, it joins
// the patient then open.
void Journal::FrameDuringTheSaveQuestion(bool leaving, MsgAnswer answer, int storedForTheFirst) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  ASSERT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);
  WidgetMessagePresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  char during = 0;
  QString question;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!presenter.OpenBox() || !question.isEmpty()) return;
    question = presenter.OpenText();
    during = Send(Exam('S', 2026, 12, 2));  // while the question is open
    presenter.Press(answer);
  });
  poll.start(20);
  if (leaving) Main()->close();
  else app->OpenPatient(2);
  poll.stop();
  SetMessagePresenter(previous);
  EXPECT_EQ(question, SaveQuestionOfHansen(1));
  EXPECT_EQ(during, WireFrame::kNak);
  EXPECT_EQ(StoredOn(1), storedForTheFirst);
  EXPECT_EQ(StoredOn(1, 2), 0);  // the frame of the question never became the first patient's
  EXPECT_EQ(Waiting(), 0u);
  if (leaving) {
    EXPECT_FALSE(Main()->isVisible());
    return;
  }
  ASSERT_EQ(Doc()->Patient().pasientnr1, 2);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 0);
  ASSERT_EQ(Send(Exam('S', 2026, 12, 2)), WireFrame::kAck);  // the perimeter sends it again
  EXPECT_EQ(Doc()->GetController().ItemCount(), 1);
  EXPECT_EQ(Waiting(2), 1u);
}

TEST_F(Journal, AFrameDuringTheSaveQuestionOfTheNextPatientJoinsNeither) {
  FrameDuringTheSaveQuestion(false, MsgAnswer::Yes, 1);
}

TEST_F(Journal, AFrameDuringTheSaveQuestionOfAvsluttIsRefused) { FrameDuringTheSaveQuestion(true, MsgAnswer::No, 0); }

// Killed right after the ACKs: the next start offers what was taken, Ja stores
// each once, and nothing is offered after that.
void Journal::KilledAfterTwoAcks() {
  QProcess child;
  child.start(QStringLiteral(LUMETRA_COLLECTOR), {u"1"_s});
  ASSERT_TRUE(child.waitForStarted());
  child.write(QByteArray(Password()) + '\n');
  ASSERT_TRUE(WaitFor([&child] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 30000));
  ASSERT_EQ(child.readLine().trimmed(), "ready") << child.readAllStandardError().toStdString();
  ASSERT_TRUE(OpenPerimeter());
  ASSERT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);
  ASSERT_EQ(Send(Exam('S', 2026, 12, 1, 5)), WireFrame::kAck);
  child.kill();  // SIGKILL, nothing runs after it
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(StoredOn(1), 0);
}

TEST_F(Journal, ExaminationsAckedBeforeAKillAreOfferedAtTheNextStartAndStoredOnce) {
  ASSERT_NO_FATAL_FAILURE(KilledAfterTwoAcks());

  {
    ScriptedResponder responder;
    responder.Expect(StartQuestion(2, u"HANSEN, OLE (pasientnr. 1): 2"_s), MsgAnswer::Yes);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(responder.Notices().value(0), u"2 undersøkelser ble lagret:\nHANSEN, OLE (pasientnr. 1): 2"_s);
  }
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
  app->OpenPatient(1);  // nothing more is offered: the responder would fail the test
  EXPECT_EQ(Doc()->GetController().ItemCount(), 2);
  EXPECT_FALSE(Doc()->GetController().HasUnstored());
}

// Through the real message box: Nei on the start question, then Return alone on
// the question whether to delete them for good keeps them (Nei is its default).
TEST_F(Journal, ReturnAfterNeiOnTheStartQuestionDeletesNothing) {
  ASSERT_NO_FATAL_FAILURE(KilledAfterTwoAcks());
  WidgetMessagePresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  QStringList questions;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QDialog* box = presenter.OpenBox();
    if (!box || !box->isVisible() || (questions.size() > 0 && questions.back() == presenter.OpenText())) return;
    questions << presenter.OpenText();
    if (questions.size() == 1) {
      presenter.Press(MsgAnswer::No);
      return;
    }
    QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    if (box->isVisible()) presenter.Press(MsgAnswer::Yes);  // Return did nothing: shown below
  });
  poll.start(20);
  const bool started = StartUp();
  poll.stop();
  SetMessagePresenter(previous);
  ASSERT_TRUE(started);
  ASSERT_EQ(questions.size(), 2);
  EXPECT_EQ(questions[0], StartQuestion(2, u"HANSEN, OLE (pasientnr. 1): 2"_s));
  EXPECT_EQ(questions[1], CLUMDoc::DiscardQuestion(2));
  EXPECT_EQ(Waiting(), 2u);  // still on the disk, offered again
  EXPECT_EQ(StoredOn(1), 0);
}

// A run that ended between storing an examination and clearing its file: the
// next start stores the rest and refuses the one the database holds already.
TEST_F(Journal, WhatTheDatabaseHoldsAlreadyIsNotStoredAgain) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  ASSERT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);
  ASSERT_EQ(Send(Exam('S', 2026, 12, 1, 5)), WireFrame::kAck);
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, Doc()->GetController().ItemAt(0).record, &number));
  Restart();  // the run ends here, without the close's question
  ScriptedResponder responder;
  responder.Expect(StartQuestion(2, u"HANSEN, OLE (pasientnr. 1): 2"_s), MsgAnswer::Yes);
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_TRUE(responder.Notices().join(u'\n').contains(
      u"1 av de innsamlede undersøkelsene fantes fra før i databasen og ble ikke lagret på nytt."_s));
}

// The database file moved away: the save says why once and keeps them; the file
// back in place takes the next save without a restart. Replaced at the close by
// a database this login does not belong to, "Behold til neste gang" keeps them
// for the next start on the real one.
TEST_F(Journal, ADatabaseFileBackInPlaceTakesTheSaveAndKeepingOutlivesTheRun) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  const QString copy = CopyOfDatabase();
  const QString away = m_path + u".away"_s;
  ASSERT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);
  ASSERT_EQ(Send(Exam('S', 2026, 12, 1, 5)), WireFrame::kAck);
  ASSERT_TRUE(MoveDatabase(m_path, away));
  const QString gone = u"ORA-03135: connection lost contact: the database file \"%1\" was deleted or replaced after login"_s
                           .arg(m_path);
  {
    ScriptedResponder responder;
    responder.Expect(u"2 av 2 undersøkelser ble ikke lagret:\n"_s + gone +
                     u"\n\nDatabasen kan ikke nås nå. Undersøkelsene er tatt vare på på denne maskinen og kan lagres når "
                     u"databasen kan nås igjen."_s);
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  }
  EXPECT_EQ(Waiting(1), 2u);
  ASSERT_TRUE(QFile::copy(copy, m_path));  // a file back in place: a new one, the same register
  {
    ScriptedResponder responder;
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
    EXPECT_EQ(responder.Notices().value(0), u"2 undersøkelser ble lagret."_s);
  }
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);

  ASSERT_EQ(Send(Exam('D', 2026, 12, 3)), WireFrame::kAck);
  ASSERT_TRUE(MoveDatabase(m_path, away + u"2"_s));
  {  // another clinic's file in its place: the same schema, not this user
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"stranger"_s);
    db.setDatabaseName(m_path);
    ASSERT_TRUE(QFile::copy(copy, m_path) && db.open());
    ASSERT_TRUE(QSqlQuery(db).exec(u"DELETE FROM bruker"_s));
    db.close();
  }
  QSqlDatabase::removeDatabase(u"stranger"_s);
  const QString replaced =
      u"ORA-03135: connection lost contact: the database file \"%1\" was replaced by one this login does not belong to"_s
          .arg(m_path);
  {
    ScriptedResponder responder;
    responder.Expect(SaveQuestionOfHansen(1), MsgAnswer::Yes);
    responder.Expect(
        u"Lagre innsamlet perimetri ?\n\nLagringen mislyktes fordi databasen ikke kunne nås:\n"_s + replaced +
            u"\n\nInnsamlede undersøkelser som venter for OLE HANSEN  f.01-03-1950: 1. Ja prøver å lagre dem nå. Nei "
            u"sletter dem. «Behold til neste gang» lar dem ligge på denne maskinen; de tilbys igjen når programmet startes "
            u"neste gang og når pasienten åpnes."_s,
        MsgAnswer::Keep);
    Main()->close();  // Avslutt
  }
  EXPECT_FALSE(Main()->isVisible());
  EXPECT_EQ(Waiting(1), 1u);
  Restart();
  for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s}) QFile::remove(m_path + suffix);  // the stranger goes
  ASSERT_TRUE(MoveDatabase(away + u"2"_s, m_path));
  ScriptedResponder responder;
  responder.Expect(StartQuestion(1, u"HANSEN, OLE (pasientnr. 1): 1"_s), MsgAnswer::Yes);
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(StoredOn(1), 3);
  EXPECT_EQ(StoredOn(1, 3), 1);
  EXPECT_EQ(Waiting(), 0u);
}

// A disk that takes no more: the delivery is refused (NAK), nothing joins the
// series, and the perimeter's resend is taken once there is room again.
TEST_F(Journal, AJournalThatCannotBeWrittenRefusesTheDelivery) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  ScriptedResponder responder;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails, as on a full disk
  rlimit tight = before;
  tight.rlim_cur = 4096;  // less than one journal file
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  const char refused = Send(Exam('D', 2026, 12, 1));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(refused, WireFrame::kNak);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 0);
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_TRUE(QDir(CollectedJournal(ClinicId()).Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  ASSERT_EQ(responder.Notices().size(), 1);
  EXPECT_TRUE(responder.Notices()[0].startsWith(u"En undersøkelse fra perimeteret kunne ikke tas vare på"_s));
  EXPECT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);  // the perimeter sends it again
  EXPECT_EQ(Doc()->GetController().ItemCount(), 1);
  EXPECT_EQ(Waiting(1), 1u);
}

// Kept for later and offered when the patient is opened: No asks once more
// before anything is thrown away.
TEST_F(Journal, OpeningThePatientOffersWhatWaitsAndNoAsksAgainBeforeItDiscards) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  ASSERT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);
  ASSERT_EQ(Send(Exam('S', 2026, 12, 1, 5)), WireFrame::kAck);
  auto offer = [](int n) {
    return u"Undersøkelser som ble samlet inn for OLE HANSEN  f.01-03-1950 tidligere, er ikke lagret i databasen "
           u"(antall: %1). Lagre dem nå?"_s.arg(n);
  };
  auto discard = [](int n) {
    return u"Innsamlede undersøkelser som ikke er lagret (antall: %1), slettes for godt og kan ikke hentes tilbake. "
           u"Slette dem?"_s.arg(n);
  };
  {
    // As if kept at an earlier close: the document goes, the journal stays.
    Doc()->OnCloseDocument();
    ScriptedResponder responder;
    responder.Expect(offer(2), MsgAnswer::No);
    responder.Expect(discard(2), MsgAnswer::No);  // not after all: they wait
    app->OpenPatient(1);
    EXPECT_EQ(Doc()->GetController().ItemCount(), 0);
  }
  EXPECT_EQ(Waiting(1), 2u);
  {
    ScriptedResponder responder;
    responder.Expect(offer(2), MsgAnswer::Yes);
    app->OpenPatient(1);
  }
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
  ASSERT_EQ(Send(Exam('D', 2026, 12, 3)), WireFrame::kAck);
  Doc()->OnCloseDocument();
  {
    ScriptedResponder responder;
    responder.Expect(offer(1), MsgAnswer::No);
    responder.Expect(discard(1), MsgAnswer::Yes);
    app->OpenPatient(1);
  }
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(StoredOn(1), 2);
}

// The profile (it names the server a password goes to) and the journal (it
// holds the patients' examinations) are the user's alone under any umask: files
// 0600, folders the program makes 0700, a folder that exists left as it is.
TEST_F(Journal, TheProfileAndTheJournalAreTheUsersAloneWhateverTheUmask) {
  ASSERT_EQ(::chmod(QFile::encodeName(m_profile).constData(), 0644), 0);
  const mode_t previous = ::umask(0000);
  ASSERT_TRUE(StartUp());  // writes the instrument settings into the profile
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  const char answer = Send(Exam('D', 2026, 12, 1));
  ::umask(previous);
  ASSERT_EQ(answer, WireFrame::kAck);
  EXPECT_EQ(ModeOf(m_profile), 0600);
  EXPECT_EQ(ModeOf(m_profileDir.path()), 0700);  // the test's own folder, as it was
  const QString folder = CollectedJournal(ClinicId()).Folder();
  const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(ModeOf(folder + u'/' + files[0]), 0600);
  for (QString at = folder; at != m_dataDir.path(); at = QFileInfo(at).path()) EXPECT_EQ(ModeOf(at), 0700) << at.toStdString();

  for (const mode_t mask : {mode_t(0000), mode_t(0022)}) {
    SCOPED_TRACE(mask);
    const QString top = m_profileDir.filePath(u"config-%1"_s.arg(mask));
    const QString profile = top + u"/Lumetra/XYZXYZ.INI"_s;
    const mode_t before = ::umask(mask);
    const bool written = ProfileFile::WriteString(profile, u"LUM"_s, u"IPAddr"_s, u"sqlite:/srv/klinikk.db"_s);
    ::umask(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(profile), 0600);
    EXPECT_EQ(ModeOf(top + u"/Lumetra"_s), 0700);
    EXPECT_EQ(ModeOf(top), 0700);
  }
}

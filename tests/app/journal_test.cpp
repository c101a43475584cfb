#include "tests/platform/localeenvironment.h"
#include "app/cjournaldlg.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/wire/wireframe.h"
#include "exam/collectedjournal.h"
#include "exam/examinationorigin.h"
#include "exam/examinationrecord.h"
#include "exam/recordtext.h"
#include "exam/perimetripersistence.h"
#include "db/klinorschema.h"
#include "platform/framework/widgetmessagepresenter.h"
#include "platform/system/messageseam.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/perimeterfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <csignal>
#include <cstring>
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

  // A run of the collecting child on the patient: it logs in, collects the
  // examinations through the perimeter (each ACKed) and is killed.
  void CollectAndKill(int patient, const std::vector<ExaminationRecord>& records) {
    QProcess child;
    child.start(QStringLiteral(LUMETRA_COLLECTOR), {QString::number(patient)});
    ASSERT_TRUE(child.waitForStarted());
    child.write(QByteArray(Password()) + '\n');
    ASSERT_TRUE(WaitFor([&child] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(child.readLine().trimmed(), "ready") << child.readAllStandardError().toStdString();
    if (!m_perimeter.isOpen()) {
      ASSERT_TRUE(OpenPerimeter());
    }
    for (const ExaminationRecord& r : records) ASSERT_EQ(Send(r), WireFrame::kAck);
    child.kill();  // SIGKILL, nothing runs after it
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
  }
  // lumetra-admin journal WHAT on the fixture's database, logged in as LEGE.
  struct AdminRun {
    int exitCode;
    QString out, err;
  };
  AdminRun JournalCommand(const QString& what, const QStringList& files = {}) {
    QProcess p;
    p.setProcessEnvironment(LocaleOf(u"nb_NO.UTF-8"_s));
    p.start(QStringLiteral(LUMETRA_ADMIN), QStringList{u"journal"_s, what, ConnectId()} + files);
    p.write("LEGE\n" + QByteArray(Password()) + '\n');
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  // Another clinic's database at the fixture's path: its own identity and
  // register, where patient 1 is someone else; the same login.
  void AnotherClinicAt(const QString& path) {
    QString error;
    ASSERT_TRUE(KlinorSchema::Create(path, error)) << error.toStdString();
    const QString name = u"other-clinic"_s;
    {
      ASSERT_TRUE(KlinorSchema::Open(name, path, error)) << error.toStdString();
      QSqlDatabase db = QSqlDatabase::database(name, false);
      ASSERT_TRUE(KlinorSchema::AddUser(db, u"LEGE"_s, kUserNumber, QString::fromUtf8(Password()), error));
      ASSERT_TRUE(QSqlQuery(db).exec(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato) "
                                     u"VALUES (1, 'NILSEN', 'KARI', '1990-05-05 00:00:00')"_s));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
  ASSERT_NO_FATAL_FAILURE(CollectAndKill(1, {Exam('D', 2026, 12, 1), Exam('S', 2026, 12, 1, 5)}));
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

// The clinic's file replaced by another clinic's between a kill and the next
// start: the other clinic stores nothing of the first (its patient 1 is someone
// else) and the user is told; put back, the first clinic is offered its
// examinations and stores them once.
TEST_F(Journal, AnotherClinicsFileInThePlaceOfTheFirstStoresNothingOfItAndTheFirstPutBackStoresOnce) {
  const QString first = ClinicId();
  ASSERT_NO_FATAL_FAILURE(KilledAfterTwoAcks());
  const QString away = m_path + u".first"_s;
  ASSERT_TRUE(MoveDatabase(m_path, away));
  AnotherClinicAt(m_path);
  {
    ScriptedResponder responder;
    responder.Expect(u"På denne maskinen venter 2 innsamlede undersøkelser som tilhører en annen klinikkdatabase enn "
                     u"den du er logget inn i:\nklinikk "_s +
                     first +
                     u": 2\n\nDe lagres ikke her. De tilbys når den databasen de ble samlet inn for, åpnes igjen."_s);
    ASSERT_TRUE(StartUp());
    EXPECT_NE(app->Session().ClinicId(), first);
    app->OpenPatient(1);  // the other clinic's patient 1 is offered nothing
    EXPECT_EQ(Doc()->GetController().ItemCount(), 0);
  }
  EXPECT_EQ(StoredOn(1), 0);
  EXPECT_EQ(CollectedJournal(first).Waiting(1).size(), 2u);
  Restart();
  for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s}) QFile::remove(m_path + suffix);
  ASSERT_TRUE(MoveDatabase(away, m_path));
  {
    ScriptedResponder responder;
    // Escape and the close box do not answer the question; Ja does.
    responder.ExpectEscape(StartQuestion(2, u"HANSEN, OLE (pasientnr. 1): 2"_s), MsgAnswer::Yes);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(responder.Notices().value(0), u"2 undersøkelser ble lagret:\nHANSEN, OLE (pasientnr. 1): 2"_s);
  }
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
  Restart();
  ScriptedResponder responder;  // nothing is offered again
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_TRUE(responder.Notices().isEmpty());
}

// Each entry that may not be stored is named with its reason at the next start
// and moved beside the journal, never stored and never deleted: a file cut
// short, a byte changed (the eye), a link to a whole entry, a pipe, another
// clinic's entry, a patient the register lacks, a patient who is someone else
// now. Only the sound one is offered. "journal take" stores one once its
// patient is registered, and one whose register name was corrected; "discard"
// deletes only what it is told.
TEST_F(Journal, WhatDoesNotCheckIsNamedAndSetAsideAndTakeStoresItOnceItChecks) {
  AddPatient(3, u"JACOBSEN"_s, u"ANNE"_s, u"1964-06-02 00:00:00"_s);
  CollectAndKill(1, {Exam('D', 2026, 12, 1), Exam('D', 2026, 12, 2), Exam('D', 2026, 12, 3), Exam('S', 2026, 12, 4)});
  CollectAndKill(2, {Exam('D', 2026, 12, 7)});
  CollectAndKill(3, {Exam('S', 2026, 12, 8)});
  const CollectedJournal journal(ClinicId());
  const std::vector<CollectedJournal::Entry> entries = journal.Waiting();
  ASSERT_EQ(entries.size(), 6u);
  auto path = [&](std::size_t k) -> QString { return journal.Folder() + u'/' + entries[k].name; };

  // The form on the disk: the mark, the clinic, patient 1 (LE), HANSEN and OLE
  // each after its length (LE), born 1950-03-01, then the record.
  QFile first(path(0));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray bytes = first.readAll();
  first.close();
  EXPECT_EQ(bytes.left(65).toHex(), "4c554d4a524e4c32" + ClinicId().toLatin1().toHex() +
                                        "01000000" "0600" "48414e53454e" "0300" "4f4c45" "3139353030333031");
  EXPECT_EQ(bytes.size(), 65 + 15200 + 32);

  // A file cut short; one byte of another changed (its eye, D to S).
  ASSERT_TRUE(QFile::resize(path(1), 1000));
  {
    QFile f(path(2));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(65 + 360));
    ASSERT_TRUE(f.write("S", 1) == 1);
  }
  // A link planted where an entry was, to that whole entry outside the journal.
  const QString target = m_dir.filePath(u"utenfor.exam"_s);
  ASSERT_TRUE(QFile::rename(path(3), target));
  ASSERT_TRUE(QFile::link(target, path(3)));
  const QByteArray targetBytes = [&] { QFile t(target); t.open(QIODevice::ReadOnly); return t.readAll(); }();
  // A pipe nobody writes to: opening it for reading must not wait.
  const QString pipe = journal.Folder() + u"/plantet.exam"_s;
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // A whole entry of another clinic, moved into this clinic's journal.
  const CollectedJournal other(u"0123456789abcdef0123456789abcdef"_s);
  ASSERT_TRUE(other.Write({1, u"HANSEN"_s, u"OLE"_s, QDate(1950, 3, 1)}, Exam('D', 2026, 12, 9)));
  const std::vector<CollectedJournal::Entry> foreign = other.Waiting();
  ASSERT_EQ(foreign.size(), 1u);
  ASSERT_TRUE(QFile::rename(other.Folder() + u'/' + foreign[0].name, journal.Folder() + u'/' + foreign[0].name));
  // Patient 2 is gone from the register; under number 3 is someone else now.
  Sql(u"DELETE FROM klinor.pasient_nr WHERE pasientnr1 = 2"_s);
  Sql(u"UPDATE klinor.pasient_nr SET etternavn = 'NILSEN', fornavn = 'PER', fodselsdato = '1990-01-01 00:00:00' "
      u"WHERE pasientnr1 = 3"_s);

  struct Case {
    const char* what;
    QString file;
    QString line;
  };
  const QString damaged = u": skadet eller endret"_s, notAFile = u": ikke en vanlig fil"_s;
  const Case cases[] = {
      {"cut short", entries[1].name, u"pasientnr. 1 (filen %1)"_s.arg(entries[1].name) + damaged},
      {"one byte changed", entries[2].name, u"pasientnr. 1 (filen %1)"_s.arg(entries[2].name) + damaged},
      {"a link", entries[3].name, u"pasientnr. 1 (filen %1)"_s.arg(entries[3].name) + notAFile},
      {"a pipe", u"plantet.exam"_s, u"filen plantet.exam"_s + notAFile},
      {"another clinic's", foreign[0].name,
       u"HANSEN, OLE, født 01-03-1950 (pasientnr. 1), 09-12-2026 10:00, høyre øye: samlet inn for en annen klinikk"_s},
      {"patient unknown", entries[4].name,
       u"BERG, LIV (pasientnr. 2), 07-12-2026 10:00, høyre øye: pasienten finnes ikke i registeret"_s},
      {"identity differs", entries[5].name,
       u"JACOBSEN, ANNE, født 02-06-1964 (pasientnr. 3), 08-12-2026 10:00, venstre øye: pasientens identitet stemmer "
       u"ikke med registeret (registeret: NILSEN, PER, født 01-01-1990)"_s},
  };
  {
    ScriptedResponder responder;
    responder.Expect({});  // the set-aside ones, named
    responder.Expect(StartQuestion(1, u"HANSEN, OLE (pasientnr. 1): 1"_s), MsgAnswer::Yes);
    ASSERT_TRUE(StartUp());
    ASSERT_FALSE(responder.Messages().empty());
    const QString told = responder.Messages()[0].text;
    EXPECT_TRUE(told.startsWith(u"7 innsamlede undersøkelser kan ikke lagres i denne databasen:\n"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(journal.AsideFolder())) << told.toStdString();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_TRUE(told.contains(u'\n' + c.line + u'\n')) << told.toStdString();
      EXPECT_TRUE(QFileInfo(journal.AsideFolder() + u'/' + c.file).exists() ||
                  QFileInfo(journal.AsideFolder() + u'/' + c.file).isSymLink());
      EXPECT_FALSE(QFileInfo(journal.Folder() + u'/' + c.file).exists() ||
                   QFileInfo(journal.Folder() + u'/' + c.file).isSymLink());
    }
    EXPECT_EQ(responder.Notices().value(0), u"1 undersøkelse ble lagret:\nHANSEN, OLE (pasientnr. 1): 1"_s);
  }
  EXPECT_TRUE(QDir(journal.Folder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
  EXPECT_EQ(StoredOn(1), 1);
  EXPECT_EQ(StoredOn(1, 1), 1);
  EXPECT_EQ(StoredOn(2), 0);
  EXPECT_EQ(StoredOn(3), 0);
  // The link was moved, not followed: what it names is as it was.
  EXPECT_TRUE(QFileInfo(journal.AsideFolder() + u'/' + entries[3].name).isSymLink());
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), targetBytes);
  Restart();

  const AdminRun listed = JournalCommand(u"list"_s);
  ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(listed.out.contains(u"lagt til side\t"_s + c.file + u'\t' + c.line + u'\n')) << listed.out.toStdString();
  }
  // The patient registered since; the register's name and birth date corrected.
  AddPatient(2, u"BERG"_s, u"LIV"_s, {});
  AdminRun taken = JournalCommand(u"take"_s, {entries[4].name});
  EXPECT_EQ(taken.exitCode, 0) << taken.err.toStdString();
  EXPECT_TRUE(taken.out.startsWith(u"Lagret %1 for pasient 2 som undersøkelse "_s.arg(entries[4].name)))
      << taken.out.toStdString();
  EXPECT_EQ(StoredOn(2), 1);
  Sql(u"UPDATE klinor.pasient_nr SET etternavn = 'JACOBSEN', fornavn = 'ANNE', fodselsdato = '1964-06-02 00:00:00' "
      u"WHERE pasientnr1 = 3"_s);
  taken = JournalCommand(u"take"_s);  // all: one more passes now, the others are named again
  EXPECT_EQ(taken.exitCode, 1);
  EXPECT_TRUE(taken.out.startsWith(u"Lagret %1 for pasient 3 som undersøkelse "_s.arg(entries[5].name)))
      << taken.out.toStdString();
  for (const Case& c : cases) {
    if (c.file == entries[4].name || c.file == entries[5].name) continue;
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(taken.err.contains(u"lumetra-admin: %1 ikke lagret: %2\n"_s.arg(c.file, c.line))) << taken.err.toStdString();
  }
  EXPECT_EQ(StoredOn(3), 1);
  EXPECT_EQ(StoredOn(1), 1);  // neither the changed nor the linked one
  EXPECT_EQ(JournalCommand(u"take"_s).exitCode, 1);  // nothing is stored twice
  EXPECT_EQ(StoredOn(2), 1);
  EXPECT_EQ(StoredOn(3), 1);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret' AND pasientnr1 IN (2, 3)"_s).toInt(), 2);
  EXPECT_FALSE(QFileInfo::exists(journal.AsideFolder() + u'/' + entries[4].name));

  const AdminRun discarded = JournalCommand(u"discard"_s, {u"plantet.exam"_s, entries[3].name});
  EXPECT_EQ(discarded.exitCode, 0) << discarded.err.toStdString();
  EXPECT_FALSE(QFileInfo(pipe).exists() || QFileInfo(journal.AsideFolder() + u"/plantet.exam"_s).exists());
  EXPECT_FALSE(QFileInfo(journal.AsideFolder() + u'/' + entries[3].name).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(target));  // the link went, not what it named
  EXPECT_EQ(JournalCommand(u"discard"_s, {u"../"_s + entries[0].name}).exitCode, 1);
  EXPECT_EQ(JournalCommand(u"discard"_s, {u"finnes-ikke.exam"_s}).exitCode, 1);
  EXPECT_EQ(QDir(journal.AsideFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

// The menu's list of collected examinations: what was set aside, with why;
// Escape closes it; once the patient is registered again "Lagre" stores it,
// once, and tells it per patient; "Slett" deletes a set-aside one only on Ja,
// Escape on its question deleting nothing.
TEST_F(Journal, TheMenuListsWhatWasSetAsideStoresWhatPassesNowAndDeletesOnlyOnJa) {
  CollectAndKill(2, {Exam('D', 2026, 12, 7)});
  CollectAndKill(1, {Exam('S', 2026, 12, 8)});
  const CollectedJournal journal(ClinicId());
  const std::vector<CollectedJournal::Entry> entries = journal.Waiting();
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(QFile::resize(journal.Folder() + u'/' + entries[0].name, 20));  // patient 1's, cut short
  Sql(u"DELETE FROM klinor.pasient_nr WHERE pasientnr1 = 2"_s);
  {
    ScriptedResponder responder;
    responder.Expect({});
    ASSERT_TRUE(StartUp());
  }
  const QString unknown = u"Lagt til side: BERG, LIV (pasientnr. 2), 07-12-2026 10:00, høyre øye: pasienten finnes ikke i "
                          u"registeret"_s;
  const QString damaged = u"Lagt til side: pasientnr. 1 (filen %1): skadet eller endret"_s.arg(entries[0].name);
  auto escape = [](QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  };
  auto listed = [](CJournalDlg* d) {
    QStringList rows;
    auto* list = qobject_cast<QListWidget*>(d->GetDlgItem(IDC_JOURNAL_LIST));
    for (int k = 0; k < list->count(); ++k) rows << list->item(k)->text();
    return rows;
  };
  auto button = [](CJournalDlg* d, int id) { return qobject_cast<QPushButton*>(d->GetDlgItem(id)); };
  {
    const ModalDriver look(std::type_identity<CJournalDlg>{}, "the journal's list", [&](CJournalDlg* d) {
      EXPECT_EQ(listed(d), (QStringList{unknown, damaged}));
      EXPECT_FALSE(button(d, IDC_JOURNAL_TAKE)->isEnabled());  // nothing passes yet
      qobject_cast<QListWidget*>(d->GetDlgItem(IDC_JOURNAL_LIST))->setCurrentRow(-1);
      EXPECT_FALSE(button(d, IDC_JOURNAL_DISCARD)->isEnabled());  // nothing chosen
      escape(d);
    });
    Main()->ExecuteCommand(ID_INNSAMLING_JOURNAL);
  }
  AddPatient(2, u"BERG"_s, u"LIV"_s, {});
  {
    ScriptedResponder responder;
    const QString question = u"Den innsamlede undersøkelsen pasientnr. 1 (filen %1) slettes for godt og kan ikke hentes "
                             u"tilbake. Slette den?"_s.arg(entries[0].name);
    responder.ExpectEscape(question, MsgAnswer::No);
    responder.Expect(question, MsgAnswer::Yes);
    const ModalDriver drive(std::type_identity<CJournalDlg>{}, "the journal's list", [&](CJournalDlg* d) {
      ASSERT_TRUE(button(d, IDC_JOURNAL_TAKE)->isEnabled());
      button(d, IDC_JOURNAL_TAKE)->click();
      EXPECT_EQ(responder.Notices().value(0), u"1 undersøkelse ble lagret:\nBERG, LIV (pasientnr. 2): 1"_s);
      EXPECT_EQ(listed(d), QStringList{damaged});
      qobject_cast<QListWidget*>(d->GetDlgItem(IDC_JOURNAL_LIST))->setCurrentRow(0);
      ASSERT_TRUE(button(d, IDC_JOURNAL_DISCARD)->isEnabled());
      button(d, IDC_JOURNAL_DISCARD)->click();  // Escape, then Nei: kept
      EXPECT_EQ(listed(d), QStringList{damaged});
      qobject_cast<QListWidget*>(d->GetDlgItem(IDC_JOURNAL_LIST))->setCurrentRow(0);
      button(d, IDC_JOURNAL_DISCARD)->click();  // Ja
      EXPECT_EQ(listed(d), QStringList{u"Ingen innsamlede undersøkelser venter."_s});
      button(d, CDialog::IDCANCEL)->click();
    });
    Main()->ExecuteCommand(ID_INNSAMLING_JOURNAL);
  }
  EXPECT_EQ(StoredOn(2), 1);
  EXPECT_EQ(StoredOn(1), 0);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret' AND pasientnr1 = 2"_s).toInt(), 1);
  EXPECT_TRUE(QDir(journal.AsideFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// At an opening too: an examination kept for later whose patient is someone
// else in the register by now is named and set aside, not offered to the
// patient opened under that number.
TEST_F(Journal, AtAnOpeningWhatNoLongerFitsThePatientIsSetAsideNotOffered) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPerimeter());
  app->OpenPatient(1);
  ASSERT_EQ(Send(Exam('D', 2026, 12, 1)), WireFrame::kAck);
  Doc()->OnCloseDocument();  // as if kept at an earlier close: the document goes, the journal stays
  Sql(u"UPDATE klinor.pasient_nr SET fodselsdato = '1990-05-05 00:00:00' WHERE pasientnr1 = 1"_s);
  const CollectedJournal journal(ClinicId());
  {
    ScriptedResponder responder;
    responder.Expect(u"1 innsamlet undersøkelse kan ikke lagres i denne databasen:\nHANSEN, OLE, født 01-03-1950 "
                     u"(pasientnr. 1), 01-12-2026 10:00, høyre øye: pasientens identitet stemmer ikke med registeret "
                     u"(registeret: HANSEN, OLE, født 05-05-1990)\n\nDe er lagt til side i "_s +
                     journal.AsideFolder() +
                     u", verken lagret eller slettet. «Innsamlede undersøkelser» i menyen Innsamling viser dem og "
                     u"lagrer dem som nå kan lagres."_s);
    app->OpenPatient(1);
  }
  EXPECT_EQ(Doc()->GetController().ItemCount(), 0);
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(journal.ReadAside().size(), 1u);
  EXPECT_EQ(StoredOn(1), 0);
}

// "journal take" stores an examination as it lies: one the perimeter delivered
// under another patient's name waits for the patient to be opened, where it
// joins marked, and is not stored from the command line.
TEST_F(Journal, TakeLeavesAnExaminationCarryingAnotherPatientsNameToTheProgram) {
  ExaminationRecord other = Exam('D', 2026, 12, 1);
  SetRecordText(other.PatientName, "NILSEN, PER");
  CollectAndKill(1, {other});
  ASSERT_EQ(Waiting(1), 1u);
  const AdminRun taken = JournalCommand(u"take"_s);
  EXPECT_EQ(taken.exitCode, 1);
  EXPECT_TRUE(taken.err.contains(u"ikke lagret: undersøkelsen bærer en annen pasients identitet (NILSEN, PER)"_s))
      << taken.err.toStdString();
  EXPECT_EQ(StoredOn(1), 0);
  EXPECT_EQ(Waiting(1), 1u);
}

// A frame of another identity that a kill left in the journal is asked about at
// the next start, naming both: Return keeps it waiting while the others, also
// another patient's, are stored, and the next opening asks again.
TEST_F(Journal, AFrameOfAnotherIdentityLeftByAKillIsAskedAboutAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(CollectAndKill(1, {FrameOfAnotherBirthDate(), Exam('S', 2026, 12, 1, 5)}));
  ASSERT_NO_FATAL_FAILURE(CollectAndKill(2, {Exam('D', 2026, 12, 2)}));
  {
    ScriptedResponder responder;
    responder.Expect(StartQuestion(3, u"HANSEN, OLE (pasientnr. 1): 2\nBERG, LIV (pasientnr. 2): 1"_s), MsgAnswer::Yes);
    responder.ExpectReturn(IdentityQuestionOfHansen());
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(responder.Notices().value(0),
              u"2 undersøkelser ble lagret:\nHANSEN, OLE (pasientnr. 1): 1\nBERG, LIV (pasientnr. 2): 1\n\n"_s +
                  CLUMDoc::UnconfirmedNotice(1));
  }
  EXPECT_EQ(StoredOn(2), 1);
  EXPECT_EQ(StoredOn(1), 1);
  EXPECT_EQ(Waiting(1), 1u);
  ReopenHansenConfirming();
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
}

// A register that cannot be read at the start: what waits is named as not
// checked and stays where it is, neither offered nor set aside; once the
// register can be read it is offered and stored once.
TEST_F(Journal, WhatCannotBeCheckedNowWaitsNamedNeitherOfferedNorSetAside) {
  ASSERT_NO_FATAL_FAILURE(KilledAfterTwoAcks());
  Sql(u"ALTER TABLE klinor.pasient_nr RENAME TO pasient_nr_borte"_s);
  const CollectedJournal journal(ClinicId());
  {
    ScriptedResponder responder;
    responder.Expect({});
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(responder.Messages().size(), 1u);
    const QString told = responder.Messages()[0].text;
    EXPECT_TRUE(told.startsWith(u"2 innsamlede undersøkelser kunne ikke kontrolleres mot registeret nå og venter til "
                                u"neste gang:\nHANSEN, OLE, født 01-03-1950 (pasientnr. 1), 01-12-2026 10:00, høyre "
                                u"øye: kunne ikke kontrolleres ("_s))
        << told.toStdString();
    EXPECT_TRUE(told.contains(u"pasient_nr"_s)) << told.toStdString();  // the database's reason
  }
  EXPECT_EQ(Waiting(1), 2u);
  EXPECT_TRUE(journal.ReadAside().empty());
  Restart();
  Sql(u"ALTER TABLE klinor.pasient_nr_borte RENAME TO pasient_nr"_s);
  ScriptedResponder responder;
  responder.Expect(StartQuestion(2, u"HANSEN, OLE (pasientnr. 1): 2"_s), MsgAnswer::Yes);
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
}

// "journal take" stores a waiting examination with the worklist booking it came
// with, in its own transaction; one without a booking gets no booking row.
TEST_F(Journal, TakeStoresAWaitingExaminationWithTheBookingItCameWith) {
  const CollectedJournal journal(ClinicId());
  const ExaminationOrigin booked{
      ExaminationOrigin::Booking{u"0000001500000001"_s, u"2.25.302251927429436543218376548727364598172"_s}};
  const CollectedJournal::Patient hansen{1, u"HANSEN"_s, u"OLE"_s, QDate(1950, 3, 1)};
  ASSERT_TRUE(journal.Write(hansen, Exam('D', 2026, 12, 1), booked));
  ASSERT_TRUE(journal.Write(hansen, Exam('S', 2026, 12, 1, 5)));
  const AdminRun taken = JournalCommand(u"take"_s);
  EXPECT_EQ(taken.exitCode, 0) << taken.err.toStdString() << taken.out.toStdString();
  EXPECT_EQ(StoredOn(1), 2);
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_bestilling"_s).toInt(), 1);
  EXPECT_EQ(Scalar(u"SELECT i.TestIdfEye FROM klinor.perimetri_bestilling b JOIN klinor.perimetriInfo i ON "
                   u"i.lopenummer = b.lopenummer WHERE b.aksesjonsnummer = '0000001500000001' AND "
                   u"b.studie_uid = '2.25.302251927429436543218376548727364598172'"_s)
                .toInt(),
            int('D'));
}

#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/receivers/serialreceiver.h"
#include "controls/wire/wireframe.h"
#include "exam/collectedjournal.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "platform/database/dbserver.h"
#include "platform/database/sqliteengine.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cview.h"
#include "platform/framework/widgetmessagepresenter.h"
#include "platform/system/clipboardformat.h"
#include "platform/system/messageseam.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/db/pgtestcluster.h"
#include "tests/platform/scriptedresponder.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDialog>
#include <QSerialPort>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QString kKeptOpen = u"\n\nPasienten forblir åpen med dem, så lagringen kan prøves igjen."_s;
QByteArray Bytes(const ExaminationRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }
// The close question once a save found the database unavailable, for patient 1 with three waiting.
QString KeepQuestion(const QString& reason, int waiting = 3) {
  return u"Lagre innsamlet perimetri ?\n\nLagringen mislyktes fordi databasen ikke kunne nås:\n"_s + reason +
         u"\n\nInnsamlede undersøkelser som venter for OLE HANSEN  f.01-03-1950: %1. Ja prøver å lagre dem nå. Nei "
         u"sletter dem. «Behold til neste gang» lar dem ligge på denne maskinen; de tilbys igjen når programmet startes "
         u"neste gang og når pasienten åpnes."_s.arg(waiting);
}
}  // namespace

// What the clinician collected is never lost silently nor stored twice: the save
// question, a save with other commands coming in, failing saves and deliveries
// that nobody takes.
class Collected : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(2);
  }
  void Collect(int count) {
    for (int day = 1; day <= count; ++day) {
      ExaminationRecord r = Exam('D', 2020, 1, day);
      ASSERT_TRUE(Doc()->AddExamination(r, -1));
    }
  }
  int Stored(int patient) {
    return Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = ?"_s, {patient}).toInt();
  }
  int PointRows() { return Scalar(u"SELECT count(*) FROM klinor.perimetriData"_s).toInt(); }
  QSqlDatabase SessionDb() { return app->Session().m_server->Engine()->Database(); }
};

// The real message box: Escape and the close box leave the question open.
TEST_F(Collected, EscapeAndTheCloseBoxDoNotAnswerTheSaveQuestion) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(1);
  WidgetMessagePresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  bool stillOpen = false;
  QTimer::singleShot(50, [&] {
    QDialog* box = presenter.OpenBox();
    ASSERT_NE(box, nullptr);
    QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    box->close();  // the close box
    QTimer::singleShot(50, [&stillOpen, &presenter, box] {
      stillOpen = presenter.OpenBox() == box && box->isVisible();
      if (stillOpen) presenter.Press(MsgAnswer::Yes);
      else if (QDialog* other = presenter.OpenBox()) other->reject();
    });
  });
  QTimer guard;  // whatever happens, no box outlives the test
  QObject::connect(&guard, &QTimer::timeout, [&presenter] { presenter.Press(MsgAnswer::No); });
  guard.start(5000);
  Doc()->Views().front()->GetParentFrame()->close();
  SetMessagePresenter(previous);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Doc(), nullptr);
}

TEST_F(Collected, EscapeOnTheOtherQuestionsIsTheSafeAnswer) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(1);
  Doc()->GetController().SetCurrentEntry(2);
  ScriptedResponder responder;
  responder.ExpectEscape(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);  // escape: nothing removed
  Main()->ExecuteCommand(ID_EDIT_CUT);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 1);
  responder.ExpectEscape(SaveQuestionOfHansen(1), MsgAnswer::Yes);  // the save question waits for its answer
  app->OpenPatient(2);
  EXPECT_EQ(Stored(1), 1);
}

TEST_F(Collected, CommandsDuringTheSaveNeitherStoreTwiceNorCloseTheDocument) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(3);
  ExaminationRecord arriving = Exam('S', 2021, 2, 2);
  std::intptr_t cells[2] = {0, reinterpret_cast<std::intptr_t>(&arriving)};
  int refusedCloses = 0;
  std::intptr_t taken = -1;
  CLUMDoc* saving = Doc();
  // Runs inside the first step of the save, while the progress window pumps messages.
  QTimer::singleShot(0, [&] {
    Main()->close();  // leaving the program
    Doc()->Views().front()->GetParentFrame()->close();  // closing the patient
    app->OpenPatient(2);  // opening the next one
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);  // a second save command
    Main()->Action(ID_INNSAMLING_LAGRE)->trigger();
    Doc()->GetController().SetCurrentEntry(2);
    Main()->ExecuteCommand(ID_EDIT_CUT);  // removing: would shift what the save walks
    taken = Main()->OnRecordReceived(reinterpret_cast<std::uintptr_t>(cells));  // a delivery
    refusedCloses = Main()->isVisible() && Doc() == saving;
  });
  ScriptedResponder responder;
  responder.Expect(SaveQuestionOfHansen(3), MsgAnswer::Yes);  // asked once, by the first close only
  Doc()->Views().front()->GetParentFrame()->close();
  EXPECT_EQ(refusedCloses, 1);
  EXPECT_EQ(taken, 0);  // the closing patient takes no delivery: the perimeter keeps it
  EXPECT_TRUE(responder.Notices().join(u'\n').contains(u"mens pasienten lukkes"_s));
  EXPECT_EQ(Stored(1), 3);  // the three, each once
  EXPECT_EQ(PointRows(), 6);
  EXPECT_EQ(Stored(2), 0);
  EXPECT_EQ(Doc(), nullptr);  // closed once the save was done
  EXPECT_TRUE(Main()->isEnabled());
}

// A save on command is no closing: what arrives meanwhile joins and is stored with it.
TEST_F(Collected, ADeliveryDuringASaveOnCommandIsStoredWithIt) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(3);
  ExaminationRecord arriving = Exam('S', 2021, 2, 2);
  std::intptr_t cells[2] = {0, reinterpret_cast<std::intptr_t>(&arriving)};
  std::intptr_t taken = -1;
  QTimer::singleShot(0, [&] { taken = Main()->OnRecordReceived(reinterpret_cast<std::uintptr_t>(cells)); });
  ScriptedResponder responder;
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(Stored(1), 4);
  EXPECT_EQ(PointRows(), 8);
  EXPECT_FALSE(Doc()->GetController().HasUnstored());
  EXPECT_EQ(responder.Notices().back(), u"4 undersøkelser ble lagret."_s);  // a finished save says how many
}

TEST_F(Collected, AFailedSaveKeepsThePatientOpenAndCanBeRetried) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(3);
  CLUMDoc* first = Doc();
  Sql(u"CREATE TRIGGER klinor.refuse BEFORE INSERT ON perimetriInfo BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
  const QString failed = u"3 av 3 undersøkelser ble ikke lagret:\nrefused"_s;  // one message for the batch
  {
    ScriptedResponder responder;
    responder.Expect(SaveQuestionOfHansen(3), MsgAnswer::Yes);
    responder.Expect(failed + kKeptOpen);
    app->OpenPatient(2);
  }
  EXPECT_EQ(Doc(), first);
  EXPECT_EQ(Doc()->GetController().ListUnstoredItems().size(), 3u);
  {
    ScriptedResponder responder;
    responder.Expect(SaveQuestionOfHansen(3), MsgAnswer::Yes);
    responder.Expect(failed + kKeptOpen);
    Main()->close();  // leaving the program: it stays
  }
  EXPECT_TRUE(Main()->isVisible());
  Sql(u"DROP TRIGGER klinor.refuse"_s);
  ScriptedResponder responder;
  responder.Expect(SaveQuestionOfHansen(3), MsgAnswer::Yes);
  app->OpenPatient(2);
  EXPECT_EQ(Stored(1), 3);
  EXPECT_EQ(Doc()->Patient().pasientnr1, 2);
}

// On a clinic server that stops while examinations wait: the save fails with the
// server's reason and they stay in the document as collected; with the server
// back the next save stores each of them once.
class CollectedOnServer : public Collected {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
};

TEST_F(CollectedOnServer, ASaveWhileTheServerIsDownIsToldAndTheNextStoresEachOnce) {
  const QString clinic = ClinicId();  // read while the server is up
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(3);
  StopServer();
  {
    ScriptedResponder responder;
    responder.Expect({});
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
    ASSERT_EQ(responder.Messages().size(), 1u);
    const QString shown = responder.Messages()[0].text;
    EXPECT_TRUE(shown.startsWith(u"3 av 3 undersøkelser ble ikke lagret:\n"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"Connection refused"_s) || shown.contains(u"No such file"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"\n\nDatabasen kan ikke nås nå. Undersøkelsene er tatt vare på på denne maskinen og "
                               u"kan lagres når databasen kan nås igjen."_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::fromUtf8(Password())));
  }
  const std::vector<int> waiting = Doc()->GetController().ListUnstoredItems();
  ASSERT_EQ(waiting.size(), 3u);
  for (int item : waiting) EXPECT_EQ(Doc()->GetController().ItemAt(item).lopenummer, -1);
  EXPECT_EQ(CollectedJournal(clinic).Waiting(1).size(), 3u);

  StartServerAgain();
  EXPECT_EQ(Stored(1), 0);
  ScriptedResponder responder;
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_EQ(responder.Notices().value(0), u"3 undersøkelser ble lagret."_s);
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_FALSE(Doc()->GetController().HasUnstored());
  EXPECT_EQ(Stored(1), 3);
  EXPECT_EQ(Scalar(u"SELECT count(DISTINCT TestIdfTestDateDay) FROM klinor.perimetriInfo"_s).toInt(), 3);
  EXPECT_EQ(PointRows(), 6);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret' AND pasientnr1 = 1"_s).toInt(), 3);
  EXPECT_TRUE(CollectedJournal(clinic).Waiting(1).empty());
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);  // nothing waits: nothing more is stored
  EXPECT_EQ(Stored(1), 3);
}

// Closing a patient whose save found the server gone: No on the close question
// discards nothing by itself; the confirmation comes first, and its No (or Return)
// goes back to the question. Only a confirmed Yes throws them away.
TEST_F(CollectedOnServer, NoOnTheCloseQuestionAfterALostServerAsksBeforeItDiscards) {
  const QString clinic = ClinicId();
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(3);
  StopServer();
  {
    ScriptedResponder responder;
    responder.Expect({});  // the save fails: the server is gone
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  }
  {
    ScriptedResponder responder;
    responder.Expect({}, MsgAnswer::No);  // the close question, with the server's reason
    responder.Expect(CLUMDoc::DiscardQuestion(3), MsgAnswer::No);
    responder.Expect({}, MsgAnswer::No);  // asked again
    responder.ExpectReturn(CLUMDoc::DiscardQuestion(3));
    responder.Expect({}, MsgAnswer::Keep);
    Doc()->Views().front()->GetParentFrame()->close();
    EXPECT_TRUE(responder.Texts().value(0).startsWith(u"Lagre innsamlet perimetri ?\n\nLagringen mislyktes"_s));
  }
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_EQ(CollectedJournal(clinic).Waiting(1).size(), 3u) << "kept on this machine";

  StartServerAgain();
  {
    ScriptedResponder responder;  // the opening offers them; Nei, then the confirmed discard
    responder.Expect({}, MsgAnswer::No);
    responder.Expect(CLUMDoc::DiscardQuestion(3), MsgAnswer::Yes);
    app->OpenPatient(1);
  }
  EXPECT_TRUE(CollectedJournal(clinic).Waiting(1).empty());
  EXPECT_EQ(Stored(1), 0);
}

TEST_F(Collected, AFullOrLockedDatabaseGivesOneMessageForTheWholeSave) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  for (int day = 1; day <= 3; ++day) {
    ExaminationRecord r = Exam('D', 2020, 1, day);
    r.PtNrMax = 400;  // more rows than the free room of the file's pages
    ASSERT_TRUE(Doc()->AddExamination(r, -1));
  }
  {  // disk full: the file may not grow
    QSqlQuery q(SessionDb());
    ASSERT_TRUE(q.exec(u"PRAGMA klinor.page_count"_s) && q.next());
    const int pages = q.value(0).toInt();
    ASSERT_TRUE(q.exec(u"PRAGMA klinor.max_page_count = %1"_s.arg(pages)));
  }
  {
    ScriptedResponder responder;
    responder.Expect(u"3 av 3 undersøkelser ble ikke lagret:\ndatabase or disk is full\n\nDatabasen kan ikke nås nå. "
                     u"Undersøkelsene er tatt vare på på denne maskinen og kan lagres når databasen kan nås igjen."_s);
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  }
  EXPECT_EQ(Doc()->GetController().ListUnstoredItems().size(), 3u);
  {
    QSqlQuery q(SessionDb());
    ASSERT_TRUE(q.exec(u"PRAGMA klinor.max_page_count = 1000000"_s));
  }
  // Locked: another workstation holds the write lock.
  {
    QSqlQuery lock(QSqlDatabase::database(m_connection, false));
    ASSERT_TRUE(lock.exec(u"BEGIN IMMEDIATE"_s));
    ScriptedResponder responder;
    // The latest save found the database unavailable: the question offers to keep them.
    responder.Expect(KeepQuestion(u"database or disk is full"_s), MsgAnswer::Yes);
    // What waited, in plain words, then the database's reason.
    responder.Expect(KeepQuestion(u"En annen arbeidsstasjon holder databasefilen låst, og ventetiden gikk ut.\n"
                                  u"database is locked"_s),
                     MsgAnswer::Keep);
    // The next patient's opening cannot be logged while the lock is held: refused.
    responder.Expect(QString());
    const int waitsBefore = SqliteEngine::LockWaitsGivenUp();
    app->OpenPatient(2);
    // One wait for the lock for the whole save, not one per examination, and one
    // for the opening's log row.
    EXPECT_EQ(SqliteEngine::LockWaitsGivenUp() - waitsBefore, 2) << "one wait, not one per examination";
    EXPECT_TRUE(responder.Texts().last().contains(u"database is locked"_s)) << responder.Texts().last().toStdString();
    ASSERT_TRUE(lock.exec(u"ROLLBACK"_s));
  }
  EXPECT_EQ(Doc(), nullptr);  // kept for later; the leaving patient is closed
  app->OpenPatient(2);        // the lock is gone: the next patient opens
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->Patient().pasientnr1, 2);
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(CollectedJournal(ClinicId()).Waiting(1).size(), 3u);
}

TEST_F(Collected, DeliveriesNobodyTakesAreRefusedAndTold) {
  PtyPair pty(m_profileDir.path());
  ASSERT_TRUE(pty.Start());
  QSettings(m_receivers, QSettings::IniFormat).setValue(u"HFA7/COM1"_s, pty.Device());
  ASSERT_TRUE(StartUp());
  QSerialPort perimeter(pty.Perimeter());
  ASSERT_TRUE(perimeter.open(QIODevice::ReadWrite));
  auto answer = [&perimeter] {
    WaitFor([&] { return perimeter.bytesAvailable() > 0; }, 10000);
    char c = 0;
    perimeter.getChar(&c);
    return c;
  };
  ScriptedResponder responder;
  const ExaminationRecord r = Exam('D', 2026, 12, 1);
  perimeter.write(WireFrame::Encode("HFA7", Bytes(r)));  // no patient open
  EXPECT_EQ(answer(), WireFrame::kNak);
  ASSERT_EQ(responder.Notices().size(), 1);
  EXPECT_TRUE(responder.Notices()[0].contains(u"ingen pasient er åpen"_s));

  app->OpenPatient(1);
  perimeter.write(WireFrame::Encode("HFA7", Bytes(r)));
  EXPECT_EQ(answer(), WireFrame::kAck);
  perimeter.write(WireFrame::Encode("HFA7", Bytes(r)));  // the same again: the series refuses it
  EXPECT_EQ(answer(), WireFrame::kNak);
  ASSERT_EQ(responder.Notices().size(), 2);
  EXPECT_TRUE(responder.Notices()[1].contains(u"finnes fra før"_s));
  ExaminationRecord bad = Exam('D', 2026, 2, 30);  // 30 February
  perimeter.write(WireFrame::Encode("HFA7", Bytes(bad)));
  EXPECT_EQ(answer(), WireFrame::kNak);
  EXPECT_EQ(responder.Notices().size(), 3);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 1);
  EXPECT_TRUE(responder.Messages().empty());  // no box held the line up
}

TEST_F(Collected, APasteOfManyRefusedRecordsGivesOneMessage) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  Collect(3);
  QByteArray block;
  for (int day = 1; day <= 3; ++day) block += Bytes(Exam('D', 2020, 1, day));  // all present already
  block += Bytes(Exam('D', 2020, 2, 30)) + Bytes(Exam('S', 2020, 3, 3));  // a bad date, one good
  ClipboardFormat(u"VIDERORU: VISUALFIELD 2.0"_s).Set(block);
  ScriptedResponder responder;
  responder.Expect(u"4 av 5 undersøkelser ble ikke lagt til:\n3 finnes fra før\n1 har ugyldig dato eller klokkeslett"_s);
  Main()->ExecuteCommand(ID_EDIT_PASTE);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 4);
}

TEST_F(Collected, AnExaminationThatReadsBackIncompleteIsNamed) {
  ASSERT_TRUE(StartUp());
  std::int32_t good = 0, damaged = 0;
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, Exam('D', 2019, 1, 1), &good));
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, Exam('D', 2019, 2, 2), &damaged));
  Sql(u"UPDATE klinor.perimetriData SET PointBasedB1 = 'x' WHERE lopenummer = ? AND indexno = 1"_s, {damaged});
  ScriptedResponder responder;
  responder.Expect({});
  app->OpenPatient(1);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Texts()[0].startsWith(
      u"Undersøkelse nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke."_s.arg(damaged)))
      << responder.Texts()[0].toStdString();
  EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::Error);
  ASSERT_EQ(Doc()->GetController().ItemCount(), 1);
  EXPECT_EQ(Doc()->GetController().ItemAt(0).lopenummer, good);
}

#include "acquisition/cprogressdlg.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/charts/serieschart.h"
#include "demo/demofield.h"
#include "display/cseriesview.h"
#include "display/updatehint.h"
#include "exam/dicom/dicomexport.h"
#include "exam/dicom/patientinstances.h"
#include "exam/perimetripersistence.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/iodcheck.h"
#include "tests/platform/scriptedresponder.h"
#include "tests/tools/heldrelay.h"
#include "tests/tools/orthancserver.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <random>

using namespace Qt::StringLiterals;

namespace {
const QDate kBorn(1950, 3, 1);

// Runs an action once, inside the event processing of a running command, when
// its progress window shows or moves and the condition holds (checked then).
class AtProgress : public QObject {
 public:
  AtProgress(std::function<bool()> when, std::function<void(CProgressDlg*)> act)
      : m_when(std::move(when)), m_act(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~AtProgress() override { qApp->removeEventFilter(this); }
  bool Acted() const { return m_acted; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<CProgressDlg*>(watched);
    if (dialog && event->type() == QEvent::Show && !m_watched.contains(dialog)) {
      m_watched << dialog;
      connect(dialog->m_progress, &QProgressBar::valueChanged, this, [this, dialog] { Check(dialog); });
      Check(dialog);
    }
    return false;
  }
  void Check(CProgressDlg* dialog) {
    if (m_acted || !m_when()) return;
    m_acted = true;
    m_act(dialog);
  }

 private:
  std::function<bool()> m_when;
  std::function<void(CProgressDlg*)> m_act;
  bool m_acted = false;
  QList<CProgressDlg*> m_watched;
};

// Counts the paint events of what it watches.
class PaintCount : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
  int count = 0;
};
}  // namespace

// Fil → "Hent fra PACS" on the open patient, against a PACS the test starts.
class PacsPullMenu : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    WriteProfile(ConnectId());
    AddPatient(1, u"BRÅTEN"_s, u"ÅSE"_s, u"1950-03-01 00:00:00"_s);
  }
  // A PACS that answers the program's queries and retrievals (it knows its AE title).
  void StartPacs(int port = 104) {
    pacs = std::make_unique<OrthancServer>(QJsonObject{
        {u"DicomModalities"_s, QJsonObject{{u"lumetra"_s, QJsonArray{u"LUMETRA"_s, u"127.0.0.1"_s, port}}}}});
    ASSERT_TRUE(pacs->Error().isEmpty()) << pacs->Error().toStdString();
  }
  void UsePacs() {
    ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                          {{u"PullAETitle"_s, OrthancServer::AeTitle()},
                                           {u"PullHost"_s, u"127.0.0.1"_s},
                                           {u"PullPort"_s, QString::number(pacs->DicomPort())}}));
  }
  // Retrieval by C-MOVE to the receiver's own port and AE title.
  void UseMove(int port) {
    ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                          {{u"Port"_s, QString::number(port)},
                                           {u"AETitle"_s, u"LUMETRA"_s},
                                           {u"Callers"_s, u"PERIMETER"_s},
                                           {u"PullRetrieve"_s, u"move"_s}}));
  }
  static ExaminationRecord Field(char eye, const QDate& day, int hour) {
    std::mt19937 rng(static_cast<unsigned>(day.toJulianDay() + eye + hour));
    return DemoField::Make(1, kBorn, eye, QDateTime(day, QTime(hour, 0)), 0.2, 1, rng);
  }
  // The records as OPV instances of the patient as given, into the PACS.
  void Put(const QString& surname, const QString& first, const QDate& born, const std::vector<ExaminationRecord>& records) {
    DicomPatient patient;
    patient.number = 1;
    patient.surname = surname;
    patient.firstName = first;
    patient.born = born;
    QTemporaryDir folder;
    const DicomExportResult written =
        WriteDicomInstances(PatientInstances::FromRecords(patient, records, DicomSettings{}), folder.path());
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    for (const QString& file : written.written) {
      ASSERT_TRUE(IodErrors(file).isEmpty()) << file.toStdString();
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      ASSERT_FALSE(pacs->Rest(u"/instances"_s, f.readAll()).isEmpty()) << file.toStdString();
    }
  }
  void Put(const std::vector<ExaminationRecord>& records) { Put(u"BRÅTEN"_s, u"ÅSE"_s, kBorn, records); }
  // Logged in, the examination stored as the clinic has it, the patient open.
  void OpenWithStored(const std::vector<ExaminationRecord>& stored = {}) {
    ASSERT_TRUE(StartUp());
    for (ExaminationRecord r : stored) {
      std::int32_t number = -1;
      ASSERT_TRUE(SavePerimetri(app->Session(), 1, r, &number));
    }
    app->OpenPatient(1);
    ASSERT_TRUE(Doc());
  }
  int Stored() { return Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = 1"_s).toInt(); }
  SeriesChart* Strip() {
    for (CView* v : Doc()->Views())
      if (auto* series = dynamic_cast<CSeriesView*>(v)) return dynamic_cast<SeriesChart*>(series->GetControl(IDC_SERIES));
    return nullptr;
  }
  // The cells of the series strip that show an examination, and of them the unsaved.
  std::pair<int, int> Shown() {
    SeriesChart* strip = Strip();
    int filled = 0, unsaved = 0;
    for (int p = 0; strip && p < strip->CellCount(); ++p) {
      filled += strip->Filled(p);
      unsaved += strip->Filled(p) && strip->Unsaved(p);
    }
    return {filled, unsaved};
  }
  // The entry as the user meets it: the File menu opened.
  bool Offered() {
    QMenu* file = Main()->menuBar()->actions().front()->menu();
    file->popup(QPoint(0, 0));
    const bool enabled = Main()->Action(ID_FIL_HENT_PACS)->isEnabled();
    file->hide();
    return enabled;
  }
  // What the PACS holds of the patient: one field the clinic has (the one to
  // store before the opening), two new ones, one of another person under the same
  // number (another birth date) and one whose name is spelled otherwise.
  ExaminationRecord Stock() {
    const ExaminationRecord here = Field('D', QDate(2024, 5, 2), 9);
    Put({here, Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11)});
    Put(u"BRÅTEN"_s, u"ÅSE"_s, QDate(1961, 7, 7), {Field('S', QDate(2022, 1, 4), 10)});
    Put(u"BRAATEN"_s, u"ÅSE"_s, kBorn, {Field('D', QDate(2021, 6, 1), 10)});
    return here;
  }
  // The pull of four new instances through a relay that holds the PACS's answers
  // after the first one is stored; on its timer, while the program waits, the
  // window is looked at, repainted, cancelled, and the relay released.
  void StallMidway(bool move) {
    const int port = move ? PgTestCluster::FreePort() : 104;
    StartPacs(port);
    Put({Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11), Field('D', QDate(2020, 2, 5), 10),
         Field('S', QDate(2020, 2, 5), 11)});
    HeldRelay relay(pacs->DicomPort(), HeldRelay::Start::kPassing);
    ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                          {{u"PullAETitle"_s, OrthancServer::AeTitle()},
                                           {u"PullHost"_s, u"127.0.0.1"_s},
                                           {u"PullPort"_s, QString::number(relay.Port())}}));
    if (move) UseMove(port);
    OpenWithStored();
    // After the first instance the PACS's answers wait in the relay.
    CProgressDlg* dialog = nullptr;
    AtProgress at([&] { return Stored() > 0; }, [&](CProgressDlg* shown) {
      relay.Hold();
      dialog = shown;
    });
    PaintCount painted;
    int step = 0;
    bool visible = false, mainEnabled = true, startedNothing = false;
    QString said;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      // The program has asked and its answer is held: it waits for the PACS.
      if (!dialog || relay.Waiting() == 0) return;
      auto* text = qobject_cast<QLabel*>(dialog->GetDlgItem(IDC_PROGRESS_TEXT));
      if (step == 0) {
        visible = dialog->isVisible();
        mainEnabled = Main()->isEnabled();
        // Nothing the main window offers starts meanwhile: no second pull, send, save or
        // close of the patient (the program's own close waits for the pull, tested apart).
        const int arrived = relay.Arrived();
        for (int id : {int(ID_FIL_HENT_PACS), int(ID_FIL_SEND_PACS), int(ID_FIL_EKSPORTER_DICOM), int(ID_INNSAMLING_LAGRE),
                       int(ID_PASIENT_VELG), int(ID_FILE_CLOSE)})
          Main()->ExecuteCommand(id);
        startedNothing = relay.Arrived() == arrived && Doc() && Main()->isVisible();
        text->installEventFilter(&painted);
        text->update();
        step = 1;
      } else if (step == 1 && painted.count > 0) {
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(CDialog::IDCANCEL)), Qt::LeftButton);
        said = text->text();
        step = 2;
      } else if (step == 2) {
        step = 3;
        relay.Release();
      }
    });
    tick.start(10);
    ScriptedResponder responder;
    responder.Expect({});
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    tick.stop();
    ASSERT_EQ(step, 3);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(startedNothing);
    EXPECT_GT(painted.count, 0);
    EXPECT_EQ(said, u"Avbryter …"_s);
    ASSERT_EQ(responder.Messages().size(), 1u);
    const QString summary = responder.Messages().front().text;
    EXPECT_TRUE(summary.startsWith(u"Funnet i PACS: 4. Nye, lagret: 2. "_s)) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(u" Avbrutt: det som ble hentet før, er lagret."_s)) << summary.toStdString();
    EXPECT_EQ(Stored(), 2);
    EXPECT_EQ(Imported(), 2);
    EXPECT_EQ(Shown(), std::make_pair(2, 0));
    EXPECT_TRUE(Main()->isEnabled());
  }
  int Imported() {
    return Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'importert' AND pasientnr1 = 1"_s).toInt();
  }
  std::unique_ptr<OrthancServer> pacs;
};

TEST_F(PacsPullMenu, TheEntryIsOfferedForAnOpenPatientWithAPacsOnly) {
  StartPacs();
  ASSERT_TRUE(StartUp());
  EXPECT_FALSE(Offered());  // no patient
  app->OpenPatient(1);
  ASSERT_TRUE(Doc());
  EXPECT_FALSE(Offered());  // no PACS in the profile
  {
    ScriptedResponder responder;  // run anyway (a shortcut, a script): nothing happens, nothing is asked
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    EXPECT_TRUE(responder.Messages().empty());
  }
  UsePacs();
  EXPECT_TRUE(Offered());
  ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s, {{u"PullPort"_s, u"0"_s}}));
  EXPECT_FALSE(Offered());  // a PACS without a port is none
  // The send's PACS serves when no other is named for pulling.
  ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                        {{u"PeerAETitle"_s, OrthancServer::AeTitle()},
                                         {u"PeerHost"_s, u"127.0.0.1"_s},
                                         {u"PeerPort"_s, QString::number(pacs->DicomPort())}}));
  EXPECT_TRUE(Offered());
}

namespace {
const QString kStranger =
    u"04-01-2022 10:00:00, venstre øye: fødselsdatoen 07-07-1961 stemmer ikke med registerets 01-03-1950"_s;
const QString kSpellingQuestion =
    u"Én undersøkelse i PACS har navnet skrevet annerledes enn i registeret; fødselsdatoen stemmer:\n"
    u"«BRAATEN, ÅSE» i PACS, «BRÅTEN, ÅSE» i registeret\n\nTa den inn hos BRÅTEN, ÅSE, født 01-03-1950?"_s;
}  // namespace

// The new ones are stored once and shown as stored; the stranger is refused with
// its reason; the spelling is asked about (Nei here); a second pull stores nothing.
TEST_F(PacsPullMenu, APullStoresTheNewOnesOnceAndTheSeriesShowsThem) {
  StartPacs();
  const ExaminationRecord here = Stock();
  UsePacs();
  OpenWithStored({here});
  EXPECT_EQ(Shown(), std::make_pair(1, 0));
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 5. Nye, lagret: 2. Fantes allerede: 1. Avvist: 1. Venter fordi navnet er stavet "
                     u"annerledes: 1.\n\n"_s + kStranger + u"\n\n"_s + kSpellingQuestion,
                     MsgAnswer::No);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages().front().safe, MsgAnswer::No);
  }
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(Imported(), 2);
  EXPECT_EQ(Shown(), std::make_pair(3, 0));  // in the strip, as stored
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 5. Nye, lagret: 0. Fantes allerede: 3. Avvist: 1. Venter fordi navnet er stavet "
                     u"annerledes: 1.\n\n"_s + kStranger + u"\n\n"_s + kSpellingQuestion,
                     MsgAnswer::No);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(Imported(), 2);
  EXPECT_EQ(Shown(), std::make_pair(3, 0));
  EXPECT_TRUE(Main()->Action(ID_FIL_HENT_PACS)->isEnabled());  // offered again once it ended
  // Each pull is logged as a search of the PACS for the patient, each stored field as an import from it.
  const QString pacsText = u"PACS %1@127.0.0.1:%2"_s.arg(OrthancServer::AeTitle()).arg(pacs->DicomPort());
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'pasientsok' AND pasientnr1 = 1 "
                   u"AND detalj = ?"_s, {QVariant(pacsText + u": OPV"_s)}).toInt(), 2);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'importert' AND pasientnr1 = 1 "
                   u"AND detalj = ? AND lopenummer IS NOT NULL"_s, {QVariant(u"fra "_s + pacsText)}).toInt(), 2);
}

// Nei, Escape and Return leave the differently spelt field in the PACS; Ja takes it.
TEST_F(PacsPullMenu, TheSpellingIsTakenOnlyOnJa) {
  StartPacs();
  Stock();
  UsePacs();
  OpenWithStored();
  const QString question = u"Funnet i PACS: 5. Nye, lagret: %1. Fantes allerede: %2. Avvist: 1. Venter fordi navnet er "
                           u"stavet annerledes: 1.\n\n"_s + kStranger + u"\n\n"_s + kSpellingQuestion;
  for (const char* way : {"Nei", "Escape", "Return"}) {
    SCOPED_TRACE(way);
    ScriptedResponder responder;
    const QString text = Stored() == 0 ? question.arg(3).arg(0) : question.arg(0).arg(3);
    if (way == std::string("Nei")) responder.Expect(text, MsgAnswer::No);
    else if (way == std::string("Escape")) responder.ExpectEscape(text, MsgAnswer::No);
    else responder.ExpectReturn(text);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(Shown(), std::make_pair(3, 0));
  }
  {
    ScriptedResponder responder;
    responder.Expect(question.arg(0).arg(3), MsgAnswer::Yes);
    responder.Expect(u"Funnet i PACS: 1. Nye, lagret: 1. Fantes allerede: 0. Avvist: 0."_s);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  EXPECT_EQ(Stored(), 4);
  EXPECT_EQ(Imported(), 4);
  EXPECT_EQ(Shown(), std::make_pair(4, 0));
  {
    ScriptedResponder responder;  // nothing left to ask about
    responder.Expect(u"Funnet i PACS: 5. Nye, lagret: 0. Fantes allerede: 4. Avvist: 1.\n\n"_s + kStranger);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  EXPECT_EQ(Stored(), 4);
}

// The Cancel button, Escape and the close box of the progress window each stop
// the pull after the instance it is at: what was taken stays, stored and shown,
// and the next pull takes the rest. Meanwhile no other DICOM command runs.
TEST_F(PacsPullMenu, ACancelStopsBetweenInstancesAndKeepsWhatWasTaken) {
  StartPacs();
  Put({Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11), Field('D', QDate(2020, 2, 5), 10),
       Field('S', QDate(2020, 2, 5), 11)});
  UsePacs();
  OpenWithStored();
  const std::vector<std::pair<const char*, std::function<void(CProgressDlg*)>>> ways = {
      {"the Cancel button", [](CProgressDlg* d) { qobject_cast<QPushButton*>(d->GetDlgItem(CDialog::IDCANCEL))->click(); }},
      {"Escape",
       [](CProgressDlg* d) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(d, &escape);
       }},
      {"the close box", [](CProgressDlg* d) { d->close(); }},
  };
  for (const auto& [way, cancel] : ways) {
    SCOPED_TRACE(way);
    const int before = Stored();
    bool checked = false;
    AtProgress at([&] { return Stored() > before; }, [&](CProgressDlg* dialog) {
      // While it runs the window and the DICOM commands wait; a second command does nothing.
      EXPECT_FALSE(Main()->isEnabled());
      EXPECT_FALSE(Main()->Action(ID_FIL_HENT_PACS)->isEnabled());
      EXPECT_FALSE(Main()->Action(ID_FIL_SEND_PACS)->isEnabled());
      for (int id : {ID_FIL_HENT_PACS, ID_FIL_SEND_PACS, ID_FIL_EKSPORTER_DICOM}) Main()->ExecuteCommand(id);
      EXPECT_TRUE(qobject_cast<QPushButton*>(dialog->GetDlgItem(CDialog::IDCANCEL))->isVisible());
      EXPECT_EQ(dialog->windowTitle(), u"Hent fra PACS"_s);
      cancel(dialog);
      EXPECT_TRUE(dialog->isVisible());  // open until the pull has stopped, saying so
      EXPECT_EQ(qobject_cast<QLabel*>(dialog->GetDlgItem(IDC_PROGRESS_TEXT))->text(), u"Avbryter …"_s);
      EXPECT_FALSE(dialog->GetDlgItem(CDialog::IDCANCEL)->isEnabled());
      checked = true;
    });
    ScriptedResponder responder;
    responder.Expect({});
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    ASSERT_TRUE(checked);
    ASSERT_EQ(responder.Messages().size(), 1u);
    const QString summary = responder.Messages().front().text;
    EXPECT_TRUE(summary.startsWith(u"Funnet i PACS: 4. Nye, lagret: 1. "_s)) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(u" Avbrutt: det som ble hentet før, er lagret."_s)) << summary.toStdString();
    EXPECT_EQ(Stored(), before + 1);
    EXPECT_EQ(Imported(), before + 1);
    EXPECT_EQ(Shown(), std::make_pair(before + 1, 0));
    EXPECT_TRUE(Main()->isEnabled());
  }
  ScriptedResponder responder;
  responder.Expect(u"Funnet i PACS: 4. Nye, lagret: 1. Fantes allerede: 3. Avvist: 0."_s);
  Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  EXPECT_EQ(Stored(), 4);
  EXPECT_EQ(Shown(), std::make_pair(4, 0));
}

// A PACS that stalls midway, its answer held: meanwhile the program's timers
// run, the window stands and repaints, and its Cancel says "Avbryter …" at
// once; the answer come, the instance it brings is taken whole and the pull
// stops there. By C-GET, and by C-MOVE (the move's response held).
TEST_F(PacsPullMenu, WhileThePacsStallsTheWindowLivesAndACancelStopsAtTheNextInstance) { StallMidway(false); }
TEST_F(PacsPullMenu, WhileThePacsStallsAMoveTheWindowLivesAndACancelStopsAtTheNextInstance) { StallMidway(true); }

// A cancel while the PACS is still being asked which fields it holds: nothing
// is taken, and the window said so from the first moment.
TEST_F(PacsPullMenu, ACancelWhileThePacsIsAskedTakesNothing) {
  StartPacs();
  Put({Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11)});
  UsePacs();
  OpenWithStored();
  QString said;
  // As soon as the window, shown, lets the user's events in.
  AtProgress at([] { return true; }, [&](CProgressDlg* dialog) {
    QTimer::singleShot(0, dialog, [&said, dialog] {
      said = qobject_cast<QLabel*>(dialog->GetDlgItem(IDC_PROGRESS_TEXT))->text();
      qobject_cast<QPushButton*>(dialog->GetDlgItem(CDialog::IDCANCEL))->click();
    });
  });
  {
    ScriptedResponder responder;
    responder.Expect({});
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_TRUE(responder.Messages().front().text.contains(u"Nye, lagret: 0."_s) &&
                responder.Messages().front().text.endsWith(u" Avbrutt: det som ble hentet før, er lagret."_s))
        << responder.Messages().front().text.toStdString();
  }
  ASSERT_TRUE(at.Acted());
  EXPECT_EQ(said, u"Spør PACS …"_s);
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(Shown(), std::make_pair(0, 0));
}

// Closing the main window while the pull runs stops it at the next instance;
// the summary tells what was taken, then the window closes with its patient.
TEST_F(PacsPullMenu, ClosingTheWindowMidwayStopsThePullAndClosesAfterIt) {
  StartPacs();
  Put({Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11), Field('D', QDate(2020, 2, 5), 10)});
  UsePacs();
  OpenWithStored();
  AtProgress at([&] { return Stored() > 0; }, [&](CProgressDlg*) {
    Main()->close();
    EXPECT_TRUE(Doc());  // the patient stays open until the pull has stopped
  });
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 3. Nye, lagret: 1. Fantes allerede: 0. Avvist: 0. Avbrutt: det som ble hentet "
                     u"før, er lagret."_s);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  ASSERT_TRUE(at.Acted());
  EXPECT_FALSE(Main()->isVisible());
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(Imported(), 1);
}

// A field the open patient holds collected, not stored yet, is not stored a
// second time from the PACS: the save stores it, once.
TEST_F(PacsPullMenu, AFieldThePatientHoldsCollectedIsStoredOnceBySaving) {
  StartPacs();
  ExaminationRecord collected = Field('S', QDate(2023, 4, 3), 11);
  Put({Field('D', QDate(2023, 4, 3), 10), collected});
  UsePacs();
  OpenWithStored();
  ASSERT_TRUE(Doc()->AddExamination(collected, -1));
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  EXPECT_EQ(Shown(), std::make_pair(1, 1));
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 2. Nye, lagret: 1. Fantes allerede: 1. Avvist: 0."_s);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(Shown(), std::make_pair(2, 1));
  {
    ScriptedResponder responder;
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
    EXPECT_EQ(responder.Notices(), QStringList{u"1 undersøkelse ble lagret."_s});
  }
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(Shown(), std::make_pair(2, 0));
}

// A PACS that does not answer, or an access log that does not take the pull's
// search: said in one sentence, nothing stored, and the commands come back.
TEST_F(PacsPullMenu, APullThatCannotAskStoresNothingAndSaysWhy) {
  StartPacs();
  Put({Field('D', QDate(2023, 4, 3), 10)});
  UsePacs();
  OpenWithStored();
  const QString pacsText = u"%1@127.0.0.1:%2"_s.arg(OrthancServer::AeTitle()).arg(pacs->DicomPort());
  const QString reason = RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'pasientsok'"_s, u"the log is full"_s);
  {
    ScriptedResponder responder;
    responder.Expect(u"Tilgangsloggen tok ikke søket, og ingenting ble hentet: "_s + reason);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    EXPECT_EQ(responder.Messages().front().icon, MsgIcon::Warning);
  }
  Sql(u"DROP TRIGGER klinor.refuse_tilgangslogg"_s);
  pacs.reset();
  {
    ScriptedResponder responder;
    responder.Expect(pacsText + u" svarte ikke som ventet: TCP Initialization Error: Connection refused"_s);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
    EXPECT_EQ(responder.Messages().front().icon, MsgIcon::Warning);
  }
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(Main()->Action(ID_FIL_HENT_PACS)->isEnabled());
}

// Where the PACS offers only C-MOVE, the instances come to the receiver's port:
// the program's receiver gives it to the pull while it runs and serves again after.
TEST_F(PacsPullMenu, TheMoveModeLendsTheReceiversPortToThePull) {
  const int port = PgTestCluster::FreePort();
  pacs = std::make_unique<OrthancServer>(QJsonObject{
      {u"DicomModalities"_s, QJsonObject{{u"lumetra"_s, QJsonArray{u"LUMETRA"_s, u"127.0.0.1"_s, port}}}}});
  ASSERT_TRUE(pacs->Error().isEmpty()) << pacs->Error().toStdString();
  Put({Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11)});
  UsePacs();
  UseMove(port);
  OpenWithStored();
  ASSERT_TRUE(Main()->m_dicom && Main()->m_dicom->IsRunning());
  AtProgress at([&] { return Stored() > 0; }, [&](CProgressDlg*) { EXPECT_EQ(Main()->m_dicom, nullptr); });
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 2. Nye, lagret: 2. Fantes allerede: 0. Avvist: 0."_s);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  EXPECT_TRUE(at.Acted());
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(Shown(), std::make_pair(2, 0));
  ASSERT_TRUE(Main()->m_dicom && Main()->m_dicom->IsRunning());
}

// The clinic's file taken away while the pull runs: the pull stops at the next
// instance and says why, with no box for each of the rest; the file put back,
// the next pull takes the rest.
TEST_F(PacsPullMenu, TheDatabaseGoneMidwayStopsThePull) {
  StartPacs();
  Put({Field('D', QDate(2023, 4, 3), 10), Field('S', QDate(2023, 4, 3), 11), Field('D', QDate(2020, 2, 5), 10)});
  UsePacs();
  OpenWithStored();
  const auto move = [this](const QString& from, const QString& to) {
    for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
      if (QFile::exists(from + suffix)) ASSERT_TRUE(QFile::rename(from + suffix, to + suffix));
  };
  AtProgress at([&] { return Stored() > 0; }, [&](CProgressDlg*) { move(m_path, m_path + u".borte"_s); });
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 3. Nye, lagret: 1. Fantes allerede: 0. Avvist: 0. Avbrutt: det som ble hentet "
                     u"før, er lagret.\n\nDatabasen kan ikke nås: ORA-03135: connection lost contact: the database "
                     u"file \"%1\" was deleted or replaced after login"_s.arg(m_path));
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  ASSERT_TRUE(at.Acted());
  move(m_path + u".borte"_s, m_path);
  EXPECT_EQ(Stored(), 1);
  {
    ScriptedResponder responder;
    responder.Expect(u"Funnet i PACS: 3. Nye, lagret: 2. Fantes allerede: 1. Avvist: 0."_s);
    Main()->ExecuteCommand(ID_FIL_HENT_PACS);
  }
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(Shown(), std::make_pair(3, 0));
}

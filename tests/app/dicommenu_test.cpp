#include "acquisition/cprogressdlg.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "demo/demofield.h"
#include "platform/framework/widgetmessagepresenter.h"
#include "platform/system/messageseam.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/exam/iodcheck.h"
#include "tests/platform/scriptedresponder.h"
#include "tests/tools/heldrelay.h"
#include "tests/tools/orthancserver.h"

#include <QApplication>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <random>

using namespace Qt::StringLiterals;

// Fil → "Eksporter DICOM…" and "Send til PACS" on the open patient.
class DicomMenu : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    WriteProfile(ConnectId());
    AddPatient(1, u"BRÅTEN"_s, u"ÅSE"_s, u"1950-03-01 00:00:00"_s);
  }
  // Opens the patient with one collected examination of each eye.
  void OpenWithTwo() {
    ASSERT_TRUE(StartUp());
    app->OpenPatient(1);
    ASSERT_TRUE(app->m_pPatientDoc);
    // A fixed seed gives the same two fields in every run.
    std::mt19937 rng(5);
    for (char eye : {'D', 'S'}) {
      // The right eye is examined at 09:00 and the left at 09:10, so the two records differ in
      // both eye and time.
      ExaminationRecord r = DemoField::Make(1, QDate(1950, 3, 1), eye, QDateTime(QDate(2026, 10, 2), QTime(9, eye == 'D' ? 0 : 10)),
                                            0.2, 1, rng);
      ASSERT_TRUE(app->m_pPatientDoc->AddExamination(r, -1));
    }
  }
  // Gives bare file names in name order; a caller has to join them with the folder again before
  // opening one.
  QStringList Written(const QString& folder) { return QDir(folder).entryList({u"*.dcm"_s}, QDir::Files, QDir::Name); }
};

TEST_F(DicomMenu, ExportWritesTheOpenPatientsExaminationsAndChosenPrintouts) {
  OpenWithTwo();
  QTemporaryDir out;
  // Stands in for the folder dialog. The lambda holds a reference to the temporary folder, which
  // therefore has to outlive both commands.
  app->MainFrame()->m_chooseDicomFolder = [&] { return out.path(); };
  {
    ScriptedResponder responder;
    responder.ExpectEscape(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::Cancel);  // Escape: nothing happens
    app->MainFrame()->ExecuteCommand(ID_FIL_EKSPORTER_DICOM);
    EXPECT_TRUE(Written(out.path()).isEmpty());
  }
  {
    ScriptedResponder responder;
    responder.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::Yes);
    responder.Expect(u"5 DICOM-filer ble skrevet til %1."_s.arg(out.path()));
    app->MainFrame()->ExecuteCommand(ID_FIL_EKSPORTER_DICOM);
  }
  const QStringList files = Written(out.path());
  ASSERT_EQ(files.size(), 5) << files.join(u' ').toStdString();  // two fields, their single pages, OD/OS; no trend of one
  for (const QString& f : files) EXPECT_TRUE(IodErrors(QDir(out.path()).filePath(f)).isEmpty()) << f.toStdString();
}

TEST_F(DicomMenu, SendReachesThePacsOrSaysWhatFailed) {
  OpenWithTwo();
  {
    ScriptedResponder responder;  // no PACS in the profile
    responder.Expect(u"Ingen PACS er satt i profilen (seksjon DICOM: PeerAETitle, PeerHost og PeerPort)."_s);
    app->MainFrame()->ExecuteCommand(ID_FIL_SEND_PACS);
  }
  OrthancServer pacs;
  ASSERT_TRUE(pacs.Error().isEmpty()) << pacs.Error().toStdString();
  ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                        {{u"PeerAETitle"_s, OrthancServer::AeTitle()},
                                         {u"PeerHost"_s, u"127.0.0.1"_s},
                                         {u"PeerPort"_s, QString::number(pacs.DicomPort())}}));
  {
    ScriptedResponder responder;
    responder.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
    responder.Expect(u"2 instanser ble sendt til %1@127.0.0.1:%2."_s.arg(OrthancServer::AeTitle()).arg(pacs.DicomPort()));
    app->MainFrame()->ExecuteCommand(ID_FIL_SEND_PACS);
  }
  EXPECT_EQ(QJsonDocument::fromJson(pacs.Rest(u"/instances"_s)).array().size(), 2);

  ASSERT_TRUE(ProfileFile::WriteString(m_profile, u"DICOM"_s, u"PeerAETitle"_s, u"WRONGAET"_s));
  {
    ScriptedResponder responder;  // Orthanc refuses a called title that is not its own
    responder.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
    responder.Expect({});
    app->MainFrame()->ExecuteCommand(ID_FIL_SEND_PACS);
    ASSERT_FALSE(responder.Messages().empty());
    const QString summary = responder.Messages().back().text;
    EXPECT_TRUE(summary.startsWith(u"Ingenting ble sendt til WRONGAET@"_s)) << summary.toStdString();
    // The rejection's reason, as the PACS gave it.
    EXPECT_TRUE(summary.contains(u"Reason: Called AE Title Not Recognized"_s)) << summary.toStdString();
    EXPECT_TRUE(summary.contains(u"_OD.dcm: "_s) && summary.contains(u"_OS.dcm: "_s)) << summary.toStdString();
  }
}

namespace {

// The progress window of a send, where it stands.
CProgressDlg* ShownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dlg = qobject_cast<CProgressDlg*>(w); dlg && dlg->isVisible()) return dlg;
  return nullptr;
}

}  // namespace

// While a send runs its window says so ("Send til PACS"); Escape and its close
// box leave it standing, the main window takes no command and does not close,
// a second send is not started; the send then ends whole and the window goes.
TEST_F(DicomMenu, TheSendsWindowSaysWhatRunsAndStaysUntilTheSendHasEnded) {
  OpenWithTwo();
  OrthancServer pacs;
  ASSERT_TRUE(pacs.Error().isEmpty()) << pacs.Error().toStdString();
  HeldRelay relay(pacs.DicomPort());
  ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                        {{u"PeerAETitle"_s, OrthancServer::AeTitle()},
                                         {u"PeerHost"_s, u"127.0.0.1"_s},
                                         {u"PeerPort"_s, QString::number(relay.Port())}}));
  ScriptedResponder responder;  // a second send's question would fail the test: it is never asked
  responder.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
  responder.Expect(u"2 instanser ble sendt til %1@127.0.0.1:%2."_s.arg(OrthancServer::AeTitle()).arg(relay.Port()));
  QString title;
  bool afterEscape = false, afterCloseBox = false, mainEnabled = true, mainVisible = false, secondStarted = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    CProgressDlg* progress = ShownProgress();
    if (!progress || relay.Arrived() == 0 || !title.isEmpty()) return;  // the association waits at the relay
    title = progress->windowTitle();
    QTest::keyClick(progress, Qt::Key_Escape);
    afterEscape = progress->isVisible();
    progress->close();  // the close box
    afterCloseBox = progress->isVisible();
    mainEnabled = Main()->isEnabled();
    Main()->close();  // the program's close box
    mainVisible = Main()->isVisible();
    Main()->ExecuteCommand(ID_FIL_SEND_PACS);
    secondStarted = relay.Arrived() > 1 || responder.Pending() < 1;
    relay.Release();
  });
  look.start(10);
  Main()->ExecuteCommand(ID_FIL_SEND_PACS);
  look.stop();
  EXPECT_EQ(title, u"Send til PACS"_s);
  EXPECT_TRUE(afterEscape);
  EXPECT_TRUE(afterCloseBox);
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(mainVisible);
  EXPECT_FALSE(secondStarted);
  EXPECT_EQ(QJsonDocument::fromJson(pacs.Rest(u"/instances"_s)).array().size(), 2);
  EXPECT_EQ(ShownProgress(), nullptr);
  EXPECT_TRUE(Main()->isEnabled() && Main()->isVisible());
  ASSERT_NE(app->m_pPatientDoc, nullptr);  // the patient stayed open through it
}

// A PACS that refuses every instance of a long series: the message names the
// first of them, counts the others, and stands whole on a 1024×768 screen with
// its button.
TEST_F(DicomMenu, ASendRefusedForALongSeriesFitsItsMessageOnTheScreen) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  ASSERT_TRUE(app->m_pPatientDoc);
  std::mt19937 rng(5);
  for (int day = 1; day <= 12; ++day)
    for (char eye : {'D', 'S'}) {
      ExaminationRecord r = DemoField::Make(1, QDate(1950, 3, 1), eye, QDateTime(QDate(2026, 10, day), QTime(9, eye == 'D' ? 0 : 10)),
                                            0.2, 1, rng);
      ASSERT_TRUE(app->m_pPatientDoc->AddExamination(r, -1));
    }
  OrthancServer pacs;
  ASSERT_TRUE(pacs.Error().isEmpty()) << pacs.Error().toStdString();
  ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                        {{u"PeerAETitle"_s, u"WRONGAET"_s},
                                         {u"PeerHost"_s, u"127.0.0.1"_s},
                                         {u"PeerPort"_s, QString::number(pacs.DicomPort())}}));
  WidgetMessagePresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  QStringList texts;
  int height = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QDialog* box = presenter.OpenBox();
    if (!box || !box->isVisible()) return;
    texts << presenter.OpenText();
    height = box->frameGeometry().height();
    presenter.Press(texts.size() == 1 ? MsgAnswer::No : MsgAnswer::Ok);
  });
  answer.start(20);
  Main()->ExecuteCommand(ID_FIL_SEND_PACS);
  answer.stop();
  SetMessagePresenter(previous);
  ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
  const QString& summary = texts[1];
  EXPECT_TRUE(summary.startsWith(u"Ingenting ble sendt til WRONGAET@"_s)) << summary.toStdString();
  EXPECT_TRUE(summary.contains(u"20261001_090000_OD.dcm: "_s)) << summary.toStdString();
  EXPECT_TRUE(summary.endsWith(u"… og 14 til"_s)) << summary.toStdString();
  EXPECT_LE(height, 768 - 60) << summary.toStdString();  // room for the main window's title and a panel
}

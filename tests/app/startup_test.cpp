/*
 * Follows the program from InitInstance through the login to the patient selection, and tests what
 * lies around it: centring, serial settings, a second copy and the about box. Tests that reach the
 * login go through StartUp, which answers the dialog; the one refused earlier calls InitInstance
 * directly. The arithmetic, settings and second-copy tests do not run the fixture's application at
 * all.
 */
#include "app/clumapp.h"
#include "app/cmainframe.h"
#include "app/cdummydoc.h"
#include "patients/cvelgpas.h"
#include "platform/framework/cdialog.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/system/singleinstance.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
const QString kInvalid =
    u"Dette er en ugyldig innstallasjon av Perimetri program - Vardex, programmet avsluttes !"_s;
}

class Startup : public ShellFixture {};

TEST_F(Startup, AnIncompleteInstallationIsRefused) {
  for (const char* connectId : {"", "abc"}) {
    SCOPED_TRACE(connectId);
    if (*connectId) WriteProfile(QString::fromLatin1(connectId));  // first round: no profile at all
    ScriptedResponder responder;
    responder.Expect(kInvalid);
    // The refusal comes before a main window is created, so m_pMainWnd is still null. The next
    // round gets a new application object.
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(responder.Messages().at(0).icon, MsgIcon::Error);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    app->ExitInstance();
    app = std::make_unique<CLUMApp>();
  }
}

TEST_F(Startup, FourCharactersPassTheCheckAndReachTheLogin) {
  WriteProfile(u"abcd"_s);
  ScriptedResponder responder;
  // Four characters are enough for the first check, so the login is shown and answered; the
  // failure comes afterwards, when the identifier is looked up.
  responder.Expect(u"Kan ikke finne  Oracle Server. Kontakt Vardex!!\n\n"
                   u"ORA-12154: the connect identifier \"abcd\" names no known database engine"_s);
  EXPECT_FALSE(StartUp());
  ASSERT_NE(app->m_pMainWnd, nullptr);  // the main window stood before the login
  EXPECT_EQ(app->m_pMainWnd->windowTitle(), u"Lumetra - Vardex as"_s);
}

TEST_F(Startup, LoginOpensThePatientSelection) {
  WriteProfile(ConnectId());
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(app->m_user.bruker_no, kUserNumber);
  EXPECT_EQ(app->m_mainClientRect.left, 0);
  EXPECT_EQ(app->m_mainClientRect.Width(), app->MainFrame()->MdiArea()->width());
  EXPECT_GT(app->m_mainClientRect.Height(), 0);
  ASSERT_NE(app->m_pSelectionDoc, nullptr);
  EXPECT_EQ(app->m_pPatientDoc, nullptr);
  CMDIChildWnd* frame = app->MainFrame()->MDIGetActive();
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(dynamic_cast<CVelgPas*>(frame->GetActiveView()), nullptr);
  EXPECT_EQ(frame->windowTitle(), u"VELG PASIENT"_s);
  EXPECT_TRUE(app->m_pMainWnd->isMaximized());
  EXPECT_EQ(app->m_pMainWnd->windowTitle(), u"Lumetra - Vardex as"_s);
}

TEST_F(Startup, CenterInMainClientArithmetic) {
  {
    ScriptedResponder responder;
    responder.Expect(u"No application object"_s);
    // release() empties app, so the delete leaves no dangling pointer in the fixture. The static
    // call then reports the lack of an object and returns 0.
    CLUMApp* saved = app.release();
    delete saved;  // no application object at all now
    EXPECT_EQ(CLUMApp::MainClientWidth(), 0);
    EXPECT_TRUE(responder.Messages().at(0).systemModal);
    app = std::make_unique<CLUMApp>();
  }
  app->m_mainClientRect = {0, 0, 1001, 801};
  // The height alone is reduced: 801 - 75 = 726, with its middle at 363.
  const int h = 801 - 75;  // less the vertical icon spacing (pixel ratio 1 offscreen)
  EXPECT_EQ(CLUMApp::MainClientWidth(), 1001);
  EXPECT_EQ(CLUMApp::MainClientHeight(), h);
  const CRect r = app->CenterInMainClient({0, 0, 301, 201});
  // Half sizes 150 and 100 lie around the middle (500, 363), and the far edges add 1: 350 to 651
  // and 263 to 464, so the size 301 × 201 is kept.
  EXPECT_EQ(r, (CRect{500 - 150, h / 2 - 100, 500 + 150 + 1, h / 2 + 100 + 1}));
  // Size 5 × 4 has the halves 2 and 2, which gives the edges 498 to 503 and 361 to 366. The
  // position passed in has no effect.
  const CRect odd = app->CenterInMainClient({10, 10, 15, 14});  // halves rounded toward zero
  EXPECT_EQ(odd, (CRect{500 - 2, h / 2 - 2, 500 + 3, h / 2 + 3}));
}

TEST_F(Startup, SerialSettingsRoundTripThroughTheProfile) {
  int v[9];
  app->ReadSerialSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  // Settings missing from the profile read as -1, so the -1 written last below reads back just
  // like an absent one.
  for (int x : v) EXPECT_EQ(x, -1);
  app->WriteSerialSettings(1, 1, 78, 9600, 69, 1, 1, 0, -1);
  app->ReadSerialSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  EXPECT_EQ(std::vector<int>(v, v + 9), (std::vector<int>{1, 1, 78, 9600, 69, 1, 1, 0, -1}));
}

TEST_F(Startup, ASecondProcessFindsTheFirstByWindowClass) {
  // This process plays the first copy. It must be registered and have its window set before the
  // second one starts, or there is nothing to find.
  ASSERT_TRUE(SingleInstance::RegisterWindowClass(QString::fromLatin1(CLUMApp::kWindowClass)));
  QWidget window;
  window.showMinimized();
  SingleInstance::SetMainWindow(&window);
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(LUMETRA_PROGRAM), {u"somefile.txt"_s});
  ASSERT_TRUE(second.waitForStarted());
  // Serve the second copy's request while waiting for it to end.
  for (int i = 0; i < 200 && second.state() != QProcess::NotRunning; ++i) {
    // The request is answered from this process's event loop, which therefore has to run between
    // the short waits. 200 rounds of about 75 ms give up after some 15 seconds.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    second.waitForFinished(25);
  }
  EXPECT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not find the first";
  second.kill();
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(window.isMinimized());  // brought forward
  SingleInstance::UnregisterWindowClass();
}

// "Om &Lumetra..." in menu "&Hjelp" shows dialog 100 with the program icon and
// the version of the build.
TEST_F(Startup, TheAboutBoxShowsIconAndVersion) {
  WriteProfile(ConnectId());
  ASSERT_TRUE(StartUp());
  QAction* about = nullptr;
  for (QAction* menu : app->m_pMainWnd->menuBar()->actions())
    if (menu->text() == u"&Hjelp"_s)
      for (QAction* entry : menu->menu()->actions())
        if (entry->text() == u"Om &Lumetra..."_s) about = entry;
  ASSERT_NE(about, nullptr);
  QString caption, version, sources;
  bool iconShown = false;
  // Set up before the trigger, which is held until OK is clicked. The texts are copied out here
  // because the labels belong to the dialog.
  const ModalDriver driver(std::type_identity<CDialog>{}, "the about box", [&](CDialog* box) {
    caption = box->windowTitle();
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text().startsWith(u"Lumetra Version"_s)) version = label->text();
      if (label->text().contains(u"visualFields"_s) && label->isVisibleTo(box)) sources = label->text();
      if (!label->pixmap().isNull() && label->isVisibleTo(box)) iconShown = true;
    }
    qobject_cast<QPushButton*>(box->GetDlgItem(CDialog::IDOK))->click();
  });
  about->trigger();
  EXPECT_EQ(caption, u"About Lumetra"_s);
  EXPECT_EQ(version, u"Lumetra Version %1.%2"_s.arg(LUMETRA_VERSION_MAJOR).arg(LUMETRA_VERSION_MINOR));
  // The line above follows the build's macros; this one pins 1.0 and has to change with the
  // version number.
  EXPECT_EQ(version, u"Lumetra Version 1.0"_s);
  EXPECT_TRUE(iconShown);
  // The source of the normative values and their licence.
  EXPECT_TRUE(sources.contains(u"R-pakken visualFields 1.0.7"_s) && sources.contains(u"Apache"_s)) << sources.toStdString();
}

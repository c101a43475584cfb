#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/charts/chartcontrol.h"
#include "db/cinnlogg.h"
#include "display/cdatashowview.h"
#include "display/cseriesview.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "patients/cvelgpas.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/system/clipboardformat.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Where the keyboard's keys go: the focused widget; where the platform keeps no
// window active (offscreen), the focus widget of the window in front: the modal
// dialog, else the main window.
QWidget* Keyboard() {
  if (QWidget* w = QApplication::focusWidget()) return w;
  QWidget* window = QApplication::activeModalWidget();
  if (!window) window = QApplication::activeWindow();
  if (!window) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && qobject_cast<QMainWindow*>(w)) window = w;
  }
  if (!window) return nullptr;
  QApplication::setActiveWindow(window);
  return window->focusWidget() ? window->focusWidget() : window;
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(Keyboard(), static_cast<Qt::Key>(key), modifiers);
}

void Type(const QString& text) { QTest::keyClicks(Keyboard(), text); }

// The keys for a popup menu the next key opens (the series strip's, the menu
// bar's): as soon as it is up they go to it.
class MenuKeys {
 public:
  explicit MenuKeys(std::vector<int> keys) : m_keys(std::move(keys)) {
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Drive(); });
    m_poll.start(20);
  }
  // A menu of the menu bar stays up without a loop of its own: driven once the key returned.
  bool Done() {
    Drive();
    return m_done;
  }

 private:
  void Drive() {
    if (m_done) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
        m_done = true;
        m_poll.stop();
        for (int key : m_keys) QTest::keyClick(menu, static_cast<Qt::Key>(key));
        return;
      }
  }

  std::vector<int> m_keys;
  QTimer m_poll;
  bool m_done = false;
};

}  // namespace

// A clinic day by the keyboard alone: the examinations of patient 1 of both eyes
// over six visits stored; a perimeter's examination arrives on the clipboard.
class KeyboardDay : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(1);
    OraSession session;
    Login(session);
    for (int year = 2018; year < 2024; ++year)
      for (const char eye : {'S', 'D'}) {
        std::int32_t number = 0;
        ASSERT_TRUE(SavePerimetri(session, 1, Exam(eye, year, 5, 2, eye == 'D' ? 10 : 0), &number));
      }
  }
  QString Active() {
    CMDIChildWnd* frame = Main() ? Main()->MDIGetActive() : nullptr;
    return frame ? frame->windowTitle() : QString();
  }
  CDataShowView* AnalysisView() {
    for (CView* v : Doc()->Views())
      if (auto* a = dynamic_cast<CDataShowView*>(v)) return a;
    return nullptr;
  }
  int Logged(const QString& handling) {
    return Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = ?"_s, {handling}).toInt();
  }
};

TEST_F(KeyboardDay, AWholeClinicDayRunsFromTheKeyboardAlone) {
  ScriptedResponder responder;  // a message nobody expects fails the test
  // The user's documents folder, where a printout goes without a printer: a fresh home.
  QTemporaryDir home;
  const QByteArray previousHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(documents.startsWith(home.path()));

  // Log in: the name, Tab, the password, Return.
  {
    const ModalDriver login(std::type_identity<CInnlogg>{}, "the login dialog", [](CInnlogg*) {
      Type(u"lege"_s);
      Key(Qt::Key_Tab);
      Type(QString::fromUtf8(Password()));
      Key(Qt::Key_Return);
    });
    ASSERT_TRUE(app->InitInstance());
  }
  Main()->show();
  Main()->activateWindow();
  QApplication::setActiveWindow(Main());
  QCoreApplication::processEvents();

  // Search: the patient selection is up with the surname field; the name and
  // Return find the patient; Tab to the list, Down to the row, Return opens.
  ASSERT_EQ(Active(), u"VELG PASIENT"_s);
  Type(u"HANSEN"_s);
  Key(Qt::Key_Return);
  auto* selection = qobject_cast<CVelgPas*>(Main()->MDIGetActive()->widget());
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(selection->List()->count(), 1);
  for (int tabs = 0; QApplication::focusWidget() != selection->List() && tabs < 12; ++tabs) Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), selection->List());
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->GetTitle(), u"OLE HANSEN  f.01-03-1950"_s);
  EXPECT_EQ(Active(), u"Perimetri OLE HANSEN  f.01-03-1950"_s);

  // Each analysis from the series strip: Return asks for both eyes, the Menu
  // key's menu for the single field and the trend; each is printed (Ctrl+P).
  const struct {
    std::vector<int> menu;  // none: Return on the strip
    CDataShowView::Mode mode;
    const char* caption;
  } analyses[] = {{{}, CDataShowView::ModeOdOs, "OdOs analyse "},
                  {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, CDataShowView::ModeSingle, "Single analyse "},
                  {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, CDataShowView::ModeTrend, "Trend analyse "}};
  int printed = 0;
  for (const auto& a : analyses) {
    SCOPED_TRACE(a.caption);
    // Back to the strip: Ctrl+F6 goes round the windows.
    for (int round = 0; !Active().startsWith(u"Perimetri"_s) && round < 4; ++round) Key(Qt::Key_F6, Qt::ControlModifier);
    ASSERT_TRUE(Active().startsWith(u"Perimetri"_s)) << Active().toStdString();
    Key(Qt::Key_End);
    if (a.menu.empty()) {
      Key(Qt::Key_Return);
    } else {
      MenuKeys keys(a.menu);
      Key(Qt::Key_Menu);
      EXPECT_TRUE(keys.Done());
    }
    ASSERT_NE(AnalysisView(), nullptr);
    EXPECT_EQ(AnalysisView()->m_mode, a.mode);
    EXPECT_EQ(Active(), QString::fromLatin1(a.caption) + Doc()->GetTitle());
    responder.Expect({}, MsgAnswer::Ok);  // no printer here: "... lagret i <the PDF>"
    Key(Qt::Key_P, Qt::ControlModifier);
    ++printed;
    EXPECT_EQ(responder.Pending(), 0);
    EXPECT_EQ(QDir(documents).entryList({u"*.pdf"_s}).size(), printed);
  }

  // The print preview from the File menu (Alt+F, down to "Forhåndsvisning"),
  // closed with Escape.
  {
    bool previewed = false;
    const ModalDriver preview(std::type_identity<QDialog>{}, "the print preview", [&](QDialog* d) {
      previewed = d->windowTitle().startsWith(u"Forhåndsvisning: "_s);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    MenuKeys keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    Key(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(keys.Done());
    EXPECT_TRUE(previewed);
  }
  EXPECT_EQ(AnalysisView()->m_mode, CDataShowView::ModeTrend);

  // A perimeter's examination arrives on the clipboard: Ctrl+V takes it, the
  // collection menu's Lagre (Alt+I, L) stores it.
  ExaminationRecord collected = Exam('D', 2024, 6, 3);
  ClipboardFormat(u"VIDERORU: VISUALFIELD 2.0"_s)
      .Set(QByteArray(reinterpret_cast<const char*>(&collected), sizeof collected));
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Doc()->GetController().ItemCount(), 13);
  {
    MenuKeys keys({Qt::Key_L});
    Key(Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(keys.Done());
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = 1"_s).toInt(), 13);

  // Close: Ctrl+F4 closes the analysis window; Ctrl+F6 to the patient's and
  // Ctrl+F4 closes the patient (nothing waits: no question).
  ASSERT_TRUE(Active().startsWith(u"Trend analyse"_s));
  Key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(AnalysisView(), nullptr);
  for (int round = 0; !Active().startsWith(u"Perimetri"_s) && round < 4; ++round) Key(Qt::Key_F6, Qt::ControlModifier);
  ASSERT_TRUE(Active().startsWith(u"Perimetri"_s)) << Active().toStdString();
  Key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(Doc(), nullptr);

  // Log out: File, Avslutt (Alt+F, A) closes the program.
  {
    MenuKeys keys({Qt::Key_A});
    Key(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(keys.Done());
  }
  EXPECT_FALSE(Main()->isVisible());
  app->ExitInstance();
  EXPECT_EQ(Logged(u"innlogging"_s), 1);
  EXPECT_EQ(Logged(u"pasient-apnet"_s), 1);
  EXPECT_GE(Logged(u"pdf"_s) + Logged(u"skrevet-ut"_s), 3);  // a row per examination on each page
  EXPECT_GE(Logged(u"forhandsvist"_s), 1);
  EXPECT_EQ(Logged(u"limt-inn"_s), 1);
  EXPECT_EQ(Logged(u"utlogging"_s), 1);
  EXPECT_TRUE(responder.Messages().size() == 3u);
  qputenv("HOME", previousHome);
}


// The patient list opens the selected patient with Return, Enter and Space, as
// with a double-click; Ctrl+F4 on a patient with a collected examination asks
// first (Escape and the close box do not dismiss the question: the examination
// is stored, then the window closes).
TEST_F(KeyboardDay, TheListOpensByKeyAndCtrlF4AsksBeforeClosing) {
  ASSERT_TRUE(StartUp());
  Main()->show();
  QApplication::setActiveWindow(Main());
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
    SCOPED_TRACE(key);
    Main()->ExecuteCommand(ID_PASIENT_VELG);
    auto* selection = qobject_cast<CVelgPas*>(Main()->MDIGetActive()->widget());
    ASSERT_NE(selection, nullptr);
    Type(u"HANSEN"_s);
    Key(Qt::Key_Return);
    ASSERT_EQ(selection->List()->count(), 1);
    selection->List()->setFocus();
    Key(Qt::Key_Down);
    EXPECT_EQ(Doc(), nullptr);  // Down only selects
    Key(key);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetTitle(), u"OLE HANSEN  f.01-03-1950"_s);
    app->CloseAllDocuments();
  }

  Main()->ExecuteCommand(ID_PASIENT_VELG);
  app->OpenPatient(1);
  ExaminationRecord collected = Exam('S', 2024, 6, 3);
  ASSERT_TRUE(Doc()->AddExamination(collected, -1));
  for (int round = 0; !Active().startsWith(u"Perimetri"_s) && round < 4; ++round) Key(Qt::Key_F6, Qt::ControlModifier);
  ScriptedResponder responder;
  responder.ExpectEscape(SaveQuestionOfHansen(1), MsgAnswer::Yes);
  Key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(responder.Pending(), 0);
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = 1"_s).toInt(), 13);
}

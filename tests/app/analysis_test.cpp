#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "display/updatehint.h"
#include "controls/charts/chartcontrol.h"
#include "controls/charts/serieschart.h"
#include "display/cdatashowview.h"
#include "display/cseriesview.h"
#include "exam/examinationrecord.h"
#include "platform/framework/cmdichildwnd.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/ciskip.h"
#include "tests/platform/scriptedresponder.h"
#include "tests/platform/modaldriver.h"
#include "tests/controls/textrecorder.h"
#include "controls/charts/trendchart.h"
#include "display/ctrendgrunndlg.h"
#include "db/orasession.h"
#include "exam/perimetripersistence.h"

#include "platform/controlhost/dispatchcontrol.h"
#include "platform/system/clipboardformat.h"
#include "platform/system/profilefile.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QMenu>
#include <QPainter>

#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPrinterInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class Analysis : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    WriteProfile(ConnectId());
    AddPatient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
    ASSERT_TRUE(StartUp());
    app->OpenPatient(1);
  }
  CLUMDoc* Doc() { return app->m_pPatientDoc; }
  CSeriesView* Series() { return dynamic_cast<CSeriesView*>(Doc()->Views().front()); }
  CDataShowView* AnalysisView() {
    for (CView* v : Doc()->Views())
      if (auto* a = dynamic_cast<CDataShowView*>(v)) return a;
    return nullptr;
  }
  SeriesChart* Chart() { return dynamic_cast<SeriesChart*>(Series()->GetControl(IDC_SERIES)); }
  void AddSix() {  // six examinations in rows (a, b), (-, c), (d, -), (e, f)
    const int days[][4] = {{2010, 3, 1, 0}, {2010, 3, 1, 20}, {2011, 5, 2, 0}, {2011, 5, 3, 0}, {2011, 5, 3, 30}, {2011, 5, 3, 40}};
    const char eyes[] = {'S', 'D', 'D', 'S', 'S', 'D'};
    for (int i = 0; i < 6; ++i) {
      ExaminationRecord r = Exam(eyes[i], days[i][0], days[i][1], days[i][2], days[i][3]);
      Doc()->AddExamination(r, -1);
    }
    Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  }
};

TEST_F(Analysis, SeriesLoadsTitlesAndPlacesItsFrame) {
  ASSERT_NE(Series(), nullptr);
  CMDIChildWnd* frame = Series()->GetParentFrame();
  EXPECT_EQ(frame->windowTitle(), u"Perimetri OLE HANSEN  f.01-03-1950"_s);
  EXPECT_EQ(frame->x(), 0);
  EXPECT_EQ(frame->width(), 350);
  EXPECT_EQ(frame->height(), app->MainFrame()->MdiArea()->height() - 32);
  EXPECT_TRUE(Series()->m_chartHidden);  // no examinations: collapsed, and said so
  EXPECT_EQ(Doc()->GetController().GetCurrentEntry(), -1);
  EXPECT_TRUE(Series()->m_empty->isVisibleTo(Series()));
  EXPECT_EQ(Series()->m_empty->text(), u"Ingen undersøkelser"_s);
  EXPECT_EQ(Series()->m_empty->geometry(), Series()->rect());
  AddSix();
  EXPECT_FALSE(Series()->m_empty->isVisibleTo(Series()));
  EXPECT_FALSE(Series()->m_chartHidden);
  EXPECT_EQ(Chart()->CellCount(), 8);
  EXPECT_FALSE(Chart()->Filled(2));
  EXPECT_EQ(Chart()->EntryAt(7), 8);
}

// A patient without a registered birth date: the title ends in the name, no "f." without a date.
TEST_F(Analysis, APatientWithoutABirthDateHasNoEmptyBirthDateInTheTitle) {
  AddPatient(2, u"BERG"_s, u"LIV"_s, {});
  app->OpenPatient(2);
  EXPECT_EQ(Doc()->GetTitle(), u"LIV BERG"_s);
  EXPECT_EQ(Series()->GetParentFrame()->windowTitle(), u"Perimetri LIV BERG"_s);
}

TEST_F(Analysis, ChartEventsMakeEntriesCurrentAndRequestAnalyses) {
  AddSix();
  Chart()->Select(3, SeriesChart::kEntrySelected);  // entry 4, no analysis view yet: none is made
  EXPECT_EQ(Doc()->GetController().GetCurrentEntry(), 4);
  EXPECT_EQ(AnalysisView(), nullptr);
  Chart()->Select(4, SeriesChart::kTrendRequested);  // entry 5
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_mode, CDataShowView::ModeTrend);
  auto* trend = dynamic_cast<ChartControl*>(view->GetControl(IDC_TREND));
  ASSERT_EQ(trend->Cells().size(), 6u);  // a, d, e on the left
  EXPECT_TRUE(trend->Cells()[0] && !trend->Cells()[1] && trend->Cells()[4]);
  EXPECT_EQ(view->GetParentFrame()->windowTitle(), u"Trend analyse OLE HANSEN  f.01-03-1950"_s);
  EXPECT_EQ(view->GetParentFrame()->x(), 351);
  EXPECT_TRUE(trend->isVisible());
  EXPECT_FALSE(view->GetControl(IDC_ODOS)->Widget()->isVisible());

  Chart()->Select(1, SeriesChart::kOdOsRequested);  // entry 2: the same analysis view
  EXPECT_EQ(AnalysisView(), view);
  EXPECT_EQ(view->m_mode, CDataShowView::ModeOdOs);
  auto* odos = dynamic_cast<ChartControl*>(view->GetControl(IDC_ODOS));
  ASSERT_EQ(odos->Cells().size(), 2u);
  EXPECT_EQ(odos->Cells()[0]->EntryNumber, 0);
  EXPECT_EQ(odos->Cells()[1]->EntryNumber, 1);

  // The chart keeps its position as the current item across a reload.
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  EXPECT_EQ(Doc()->GetController().GetCurrentEntry(), 2);

  Doc()->GetController().SetCurrentEntry(-1);
  Doc()->UpdateAllViews(nullptr, HintRefreshAnalysis);
  EXPECT_EQ(view->m_mode, CDataShowView::ModeNone);
  EXPECT_EQ(view->GetParentFrame()->windowTitle(), u"analyse OLE HANSEN  f.01-03-1950"_s);
  EXPECT_FALSE(odos->isVisible());
}

TEST_F(Analysis, LayoutTableAndPlacement) {
  AddSix();
  Chart()->Select(3, SeriesChart::kSingleRequested);
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  view->m_mode = CDataShowView::ModeTrend;
  view->LayoutCharts(640, 480);
  EXPECT_EQ(view->GetControl(IDC_TREND)->Widget()->size(), QSize(640, 480));
  EXPECT_EQ(view->GetControl(IDC_SINGLE)->Widget()->size(), QSize(0, 0));
  EXPECT_EQ(view->GetControl(IDC_ODOS)->Widget()->size(), QSize(0, 0));
  view->m_mode = CDataShowView::ModeNone;
  view->m_mode = 7;  // any other mode: no call
  view->LayoutCharts(10, 10);
  EXPECT_EQ(view->GetControl(IDC_TREND)->Widget()->size(), QSize(640, 480));

  app->MainFrame()->MdiArea()->resize(1024, 700);
  view->PlaceFrame();
  EXPECT_EQ(view->GetParentFrame()->geometry(), QRect(351, 0, 672, 668));
}

TEST_F(Analysis, PrintWritesAPdfWhenNoPrinterIsInstalled) {
  if (!QPrinterInfo::defaultPrinter().isNull()) LUMETRA_SKIP_OUTSIDE_CI("a printer is installed here");
  qputenv("HOME", m_profileDir.path().toUtf8());
  AddSix();
  Chart()->Select(3, SeriesChart::kSingleRequested);
  CDataShowView* view = AnalysisView();
  auto* single = dynamic_cast<ChartControl*>(view->GetControl(IDC_SINGLE));
  const QString path = single->PrintChart();
  ASSERT_FALSE(path.isEmpty()) << "no PDF was written";
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_GT(QFileInfo(path).size(), 1000);
  EXPECT_TRUE(path.contains(u"Enkelt analyse"_s));
}

TEST_F(Analysis, RefreshInModeNoneAndAHiddenChartShownByAResize) {
  AddSix();
  Chart()->Select(3, SeriesChart::kEntrySelected);
  Doc()->ShowAnalysisView(true);  // an analysis view in ModeNone
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  const QString caption = view->GetParentFrame()->windowTitle();
  view->GetParentFrame()->setWindowTitle(u"kept"_s);
  Doc()->UpdateAllViews(nullptr, HintRefreshAnalysis);  // a valid entry in ModeNone: nothing at all
  EXPECT_EQ(view->GetParentFrame()->windowTitle(), u"kept"_s);
  EXPECT_EQ(caption, u"analyse OLE HANSEN  f.01-03-1950"_s);

  Chart()->Select(3, SeriesChart::kSingleRequested);  // entry 4: c alone
  auto* single = dynamic_cast<ChartControl*>(view->GetControl(IDC_SINGLE));
  ASSERT_EQ(single->Cells().size(), 1u);
  EXPECT_EQ(std::int16_t(single->Cells()[0]->TestIdfTestDateDay), 2);
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);  // the analysis follows the reload
  EXPECT_EQ(view->m_mode, CDataShowView::ModeSingle);

  // Every examination removed: the load fails, the chart collapses and the entry is −1.
  while (Doc()->GetController().ItemCount() > 0) Doc()->GetController().RemoveEntry(Doc()->GetController().ItemAt(0).record.EntryNumber);
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  EXPECT_TRUE(Series()->m_chartHidden);
  EXPECT_EQ(Doc()->GetController().GetCurrentEntry(), -1);
  EXPECT_EQ(view->m_mode, CDataShowView::ModeNone);
  EXPECT_FALSE(Chart()->isVisible());
  Series()->resize(300, 500);  // a resize shows the empty chart again
  EXPECT_TRUE(Chart()->isVisible());
  EXPECT_EQ(Chart()->size(), QSize(300, 500));
  EXPECT_TRUE(Series()->m_chartHidden);
}

TEST_F(Analysis, ThePrintCommandFollowsTheViews) {
  app->MainFrame()->UpdateCommandStates();
  Series()->GetParentFrame()->ActivateFrame();
  app->MainFrame()->UpdateCommandStates();
  EXPECT_FALSE(app->MainFrame()->Action(ID_FILE_PRINT)->isEnabled());  // a series without entries
  AddSix();
  app->MainFrame()->UpdateCommandStates();
  EXPECT_TRUE(app->MainFrame()->Action(ID_FILE_PRINT)->isEnabled());
  Doc()->ShowAnalysisView(true);
  AnalysisView()->GetParentFrame()->ActivateFrame();
  app->MainFrame()->UpdateCommandStates();
  EXPECT_TRUE(app->MainFrame()->Action(ID_FILE_PRINT)->isEnabled());  // always, ModeNone included
  ScriptedResponder responder;  // any message would fail the test
  AnalysisView()->OnPrintChart();  // ModeNone: nothing printed
  EXPECT_TRUE(responder.Messages().empty());
}

// The current entry belongs to an examination: a paste that renumbers the rows
// keeps it on the same examination, and removing that examination leaves the
// analysis empty instead of showing whatever now holds its old number.
TEST_F(Analysis, TheSelectionStaysOnItsExaminationThroughAPasteAndARemoval) {
  AddSix();
  Chart()->Select(6, SeriesChart::kSingleRequested);  // entry 7: e, 2011-05-03 10:30
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  auto* single = dynamic_cast<ChartControl*>(view->GetControl(IDC_SINGLE));
  const auto shown = [&] { return single->Cells().empty() ? -1 : int(std::int16_t(single->Cells()[0]->TestIdfTestTimeMinute)); };
  ASSERT_EQ(shown(), 30);

  // Two earlier examinations arrive: e moves down two rows.
  const ExaminationRecord early[] = {Exam('S', 2009, 1, 1), Exam('D', 2009, 6, 1)};
  const ClipboardFormat format(u"VIDERORU: VISUALFIELD 2.0"_s);
  format.Set(QByteArray(reinterpret_cast<const char*>(early), sizeof early));
  app->MainFrame()->ExecuteCommand(ID_EDIT_PASTE);
  EXPECT_EQ(Doc()->GetController().GetCurrentEntry(), 11);
  EXPECT_TRUE(Chart()->IsCurrentItem(10));
  EXPECT_EQ(view->m_mode, CDataShowView::ModeSingle);
  EXPECT_EQ(shown(), 30);

  // The user removes it: nothing is current and the analysis is empty.
  ScriptedResponder responder;
  responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
  app->MainFrame()->ExecuteCommand(ID_EDIT_CUT);
  EXPECT_EQ(responder.Pending(), 0);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 7);
  EXPECT_EQ(Doc()->GetController().GetCurrentEntry(), -1);
  EXPECT_EQ(view->m_mode, CDataShowView::ModeNone);
  EXPECT_FALSE(single->isVisible());
  EXPECT_FALSE(app->MainFrame()->Action(ID_EDIT_CUT)->isEnabled());
}

// The printed pages name the clinic of the profile ("Lumetra" when it names
// none) and the user who logged in.
TEST_F(Analysis, ChartsLearnTheClinicAndTheUserFromTheirHost) {
  AddSix();
  DispatchControl* control = Series()->GetControl(IDC_SERIES);
  auto* chart = dynamic_cast<ChartControl*>(control);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->PrintIdentity().clinic, u"Lumetra"_s);
  EXPECT_EQ(chart->PrintIdentity().printedBy, u"LEGE"_s);
  ASSERT_TRUE(ProfileFile::WriteString(m_profile, u"LUM"_s, u"Klinikk"_s, u"Øyeavdelingen, Bodø"_s));
  EXPECT_EQ(chart->PrintIdentity().clinic, u"Øyeavdelingen, Bodø"_s);
  EXPECT_EQ(chart->PrintIdentity().analysis, u"Serie"_s);
}

// The keys work as the menu would: no menu is opened and nothing recomputes the
// states on the test's behalf.
TEST_F(Analysis, CommandKeysFollowTheCurrentEntryTheClipboardAndTheView) {
  CMainFrame* main = app->MainFrame();
  AddSix();
  EXPECT_FALSE(main->Action(ID_EDIT_COPY)->isEnabled());
  Chart()->Select(3, SeriesChart::kEntrySelected);  // the user picks entry 4
  EXPECT_TRUE(main->Action(ID_EDIT_COPY)->isEnabled());
  EXPECT_TRUE(main->Action(ID_EDIT_CUT)->isEnabled());
  ClipboardFormat::EmptyClipboard();
  EXPECT_FALSE(main->Action(ID_EDIT_PASTE)->isEnabled());
  main->Action(ID_EDIT_COPY)->trigger();  // Ctrl+C
  EXPECT_TRUE(ClipboardFormat(u"VIDERORU: VISUALFIELD 2.0"_s).IsAvailable());
  EXPECT_TRUE(main->Action(ID_EDIT_PASTE)->isEnabled());
  ClipboardFormat::EmptyClipboard();  // another program takes the clipboard
  EXPECT_FALSE(main->Action(ID_EDIT_PASTE)->isEnabled());
  ClipboardFormat(u"VIDERORU: VISUALFIELD 2.0"_s).Set(QByteArray(ExaminationRecord::kSize, '\0'));
  EXPECT_TRUE(main->Action(ID_EDIT_PASTE)->isEnabled());

  Chart()->Select(3, SeriesChart::kSingleRequested);  // an analysis that can print
  ASSERT_NE(AnalysisView(), nullptr);
  EXPECT_TRUE(main->Action(ID_FILE_PRINT)->isEnabled());

  ScriptedResponder responder;
  responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
  main->Action(ID_EDIT_CUT)->trigger();  // Ctrl+X: the current examination goes, none is current
  EXPECT_FALSE(main->Action(ID_EDIT_COPY)->isEnabled());
  EXPECT_FALSE(main->Action(ID_EDIT_CUT)->isEnabled());
}

// Moving through the strip keeps the strip the active frame: the analysis
// follows, the keyboard stays where the user is.
TEST_F(Analysis, ASelectionLeavesTheStripActive) {
  AddSix();
  Chart()->Select(0, SeriesChart::kSingleRequested);
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(app->MainFrame()->MdiArea()->activeSubWindow(), view->GetParentFrame());
  Chart()->Select(3, SeriesChart::kEntrySelected);
  EXPECT_EQ(app->MainFrame()->MdiArea()->activeSubWindow(), Series()->GetParentFrame());
  auto* single = dynamic_cast<ChartControl*>(view->GetControl(IDC_SINGLE));
  ASSERT_EQ(single->Cells().size(), 1u);
  EXPECT_EQ(std::int16_t(single->Cells()[0]->TestIdfTestDateDay), 2);  // the analysis followed: c
}

// A printout that cannot be written (the documents folder is not a folder, as
// with a full or read-only disk) is reported and leaves nothing behind; a
// second printout of the same analysis never overwrites the first.
TEST_F(Analysis, APrintoutThatCannotBeWrittenIsReportedAndNoneIsOverwritten) {
  if (!QPrinterInfo::defaultPrinter().isNull()) LUMETRA_SKIP_OUTSIDE_CI("a printer is installed here");
  const QString home = m_profileDir.filePath(u"home"_s);
  QDir().mkpath(home);
  qputenv("HOME", home.toUtf8());
  AddSix();
  Chart()->Select(6, SeriesChart::kTrendRequested);
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  auto* trend = dynamic_cast<ChartControl*>(view->GetControl(IDC_TREND));
  {
    QFile blocker(home + u"/Documents"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  ScriptedResponder responder;
  responder.Expect({}, MsgAnswer::Ok);
  EXPECT_TRUE(trend->PrintChart().isEmpty());
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Texts().value(0).startsWith(u"Utskriften kunne ikke lagres i "_s)) << responder.Texts().value(0).toStdString();

  QFile::remove(home + u"/Documents"_s);
  responder.Expect(u"Ingen skriver er installert. Utskriften er lagret i "_s + home +
                       u"/Documents/HANSEN, OLE - Trend analyse - OS - 2011-05-03.pdf"_s,
                   MsgAnswer::Ok);
  view->OnPrintChart();
  const QString again = trend->PrintChart();
  EXPECT_EQ(QFileInfo(again).fileName(), u"HANSEN, OLE - Trend analyse - OS - 2011-05-03 (2).pdf"_s);
  EXPECT_EQ(QDir(home + u"/Documents"_s).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(responder.Pending(), 0);
}

// A printout names the patient: under any umask it is the user's alone (0600),
// in a documents folder made owner-only (0700) when it was missing; a folder
// that exists keeps its own mode.
TEST_F(Analysis, PrintoutsAreTheUsersAloneWhateverTheUmask) {
  if (!QPrinterInfo::defaultPrinter().isNull()) LUMETRA_SKIP_OUTSIDE_CI("a printer is installed here");
  AddSix();
  Chart()->Select(6, SeriesChart::kTrendRequested);
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  auto* trend = dynamic_cast<ChartControl*>(view->GetControl(IDC_TREND));
  for (const mode_t mask : {mode_t(0000), mode_t(0022)}) {
    SCOPED_TRACE(mask);
    const QString fresh = m_profileDir.filePath(u"fresh-%1"_s.arg(mask));
    const QString shared = m_profileDir.filePath(u"shared-%1"_s.arg(mask));
    ASSERT_TRUE(QDir().mkpath(fresh) && QDir().mkpath(shared + u"/Documents"_s));
    ASSERT_EQ(::chmod(QFile::encodeName(shared + u"/Documents"_s).constData(), 0750), 0);
    const mode_t previous = ::umask(mask);
    qputenv("HOME", fresh.toUtf8());
    const QString made = trend->PrintChart();  // no Documents folder yet
    qputenv("HOME", shared.toUtf8());
    const QString inShared = trend->PrintChart();
    ::umask(previous);
    ASSERT_FALSE(made.isEmpty()) << "no PDF written";
    EXPECT_EQ(ModeOf(made), 0600);
    EXPECT_EQ(ModeOf(fresh + u"/Documents"_s), 0700);
    EXPECT_EQ(ModeOf(inShared), 0600);
    EXPECT_EQ(ModeOf(shared + u"/Documents"_s), 0750);  // left as it was
  }
}

// "Forhåndsvisning" from the menu shows the pages of the series and of each analysis in a
// preview window, which closes again with Escape; without entries it is not offered.
TEST_F(Analysis, PrintPreviewShowsTheSeriesAndEveryAnalysis) {
  CMainFrame* main = app->MainFrame();
  Series()->GetParentFrame()->ActivateFrame();
  main->UpdateCommandStates();
  EXPECT_FALSE(main->Action(ID_FILE_PRINT_PREVIEW)->isEnabled());
  AddSix();
  const auto preview = [&](const QString& view) {
    SCOPED_TRACE(view.toStdString());
    main->UpdateCommandStates();
    ASSERT_TRUE(main->Action(ID_FILE_PRINT_PREVIEW)->isEnabled());
    int pages = -1;
    QString title;
    QTimer poll;  // looks for the preview window until it shows, then presses Escape in it
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QPrintPreviewWidget*>()) dialog = d;
      if (!dialog) return;
      poll.stop();
      title = dialog->windowTitle();
      if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dialog, &escape);
      if (dialog->isVisible()) dialog->reject();
    });
    poll.start(50);
    main->Action(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(title.startsWith(u"Forhåndsvisning: HANSEN"_s)) << title.toStdString();
    EXPECT_TRUE(title.contains(view)) << title.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  };
  preview(u"Serie"_s);
  const struct {
    SeriesChart::Event event;
    QString name;
  } analyses[] = {{SeriesChart::kOdOsRequested, u"OdOs analyse"_s},
                  {SeriesChart::kSingleRequested, u"Enkelt analyse"_s},
                  {SeriesChart::kTrendRequested, u"Trend analyse"_s}};
  for (const auto& a : analyses) {
    Chart()->Select(4, a.event);
    ASSERT_NE(AnalysisView(), nullptr);
    AnalysisView()->GetParentFrame()->ActivateFrame();
    preview(a.name);
  }
}

// Collected examinations are marked unsaved in the strip until the save; after "Lagre" the
// marks are gone and the analysis the clinician was reading is still the window in front.
TEST_F(Analysis, TheStripMarksTheUnsavedAndTheAnalysisStaysInFrontAfterTheSave) {
  AddSix();
  Chart()->Select(4, SeriesChart::kSingleRequested);
  ASSERT_NE(AnalysisView(), nullptr);
  CMainFrame* main = app->MainFrame();
  AnalysisView()->GetParentFrame()->ActivateFrame();
  for (int position : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(Chart()->Unsaved(position)) << position;
  EXPECT_FALSE(Chart()->Unsaved(2));  // an empty side
  main->ExecuteCommand(ID_INNSAMLING_LAGRE);
  for (int position = 0; position < 8; ++position) EXPECT_FALSE(Chart()->Unsaved(position)) << position;
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), AnalysisView()->GetParentFrame());
  // A delivery after the save is marked again, the stored ones are not.
  ExaminationRecord later = Exam('S', 2012, 1, 1);
  Doc()->AddExamination(later, -1);
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  EXPECT_TRUE(Chart()->Unsaved(8));
  EXPECT_FALSE(Chart()->Unsaved(0));
}

namespace {
// A key pressed and released on the widget, as the keyboard sends it (with its text).
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QChar text = {}) {
  const QString typed = text.isNull() ? QString() : QString(text);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
  QCoreApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
  QCoreApplication::sendEvent(to, &release);
}
}  // namespace

// From the keyboard on the trend: the Menu key on a field's map leaves it out of
// the trend with a reason (Escape and the close box on the question leave it
// in), and makes another the baseline; each is stored with who chose, logged,
// and shown on the trend, on screen and after the patient is opened again.
TEST_F(Analysis, TheClinicianShapesTheTrendFromTheKeyboard) {
  {
    OraSession session;
    Login(session);
    for (int year = 2015; year < 2021; ++year) {
      std::int32_t number = 0;
      ASSERT_TRUE(SavePerimetri(session, 1, Exam('D', year, 3, 1), &number));
    }
  }
  app->OpenPatient(1);
  Chart()->Select(1, SeriesChart::kTrendRequested);
  CDataShowView* view = AnalysisView();
  ASSERT_NE(view, nullptr);
  auto* trend = dynamic_cast<TrendChart*>(view->GetControl(IDC_TREND));
  ASSERT_NE(trend, nullptr);
  ASSERT_EQ(trend->Records().size(), 6u);
  const auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(trend, &press);
  };
  // The menu of the selected map, its entry chosen by keys (downs past the first).
  const auto menuEntry = [&](int downs, const QString& expected) {
    QStringList offered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
          poll.stop();
          for (QAction* a : menu->actions()) offered << a->text();
          for (int i = 0; i <= downs; ++i) {  // the first Down makes the first entry active
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
          }
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
          QCoreApplication::sendEvent(menu, &enter);
          return;
        }
    });
    poll.start(20);
    key(Qt::Key_Menu);
    EXPECT_TRUE(offered.contains(expected)) << offered.join(u" | "_s).toStdString();
  };
  const auto stored = [&] { return Scalar(u"SELECT count(*) FROM klinor.perimetri_trend"_s).toInt(); };

  key(Qt::Key_Home);
  key(Qt::Key_Right);  // the second field, 2016
  ASSERT_EQ(trend->SelectedField(), 1);
  const struct {
    const char* how;
    std::function<void(CTrendGrunnDlg*)> answer;
  } refusals[] = {{"Escape", [](CTrendGrunnDlg* d) { SendKey(d->focusWidget(), Qt::Key_Escape); }},
                  {"the close box", [](CTrendGrunnDlg* d) { d->close(); }}};
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.how);
    const ModalDriver ask(std::type_identity<CTrendGrunnDlg>{}, "the reason question", refusal.answer);
    menuEntry(0, u"Utelat fra trenden…"_s);
  }
  EXPECT_EQ(stored(), 0);
  {
    const ModalDriver ask(std::type_identity<CTrendGrunnDlg>{}, "the reason question", [](CTrendGrunnDlg* d) {
      SendKey(d->focusWidget(), Qt::Key_A, Qt::ControlModifier);
      for (const QChar c : u"Trett pasient"_s) SendKey(d->focusWidget(), 0, Qt::NoModifier, c);
      SendKey(d->focusWidget(), Qt::Key_Return);
    });
    menuEntry(0, u"Utelat fra trenden…"_s);
  }
  key(Qt::Key_Right);  // the third field, 2017, becomes the baseline
  ASSERT_EQ(trend->SelectedField(), 2);
  menuEntry(1, u"Sett som grunnlinje"_s);  // leave out, then set as baseline
  // The last field, 2020, left out with the offered reason: Return alone answers.
  key(Qt::Key_End);
  {
    const ModalDriver ask(std::type_identity<CTrendGrunnDlg>{}, "the reason question",
                          [](CTrendGrunnDlg* d) { SendKey(d->focusWidget(), Qt::Key_Return); });
    menuEntry(0, u"Utelat fra trenden…"_s);
  }
  EXPECT_EQ(stored(), 3);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'trend-valg'"_s).toInt(), 3);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_trend WHERE grunn = 'Trett pasient'"_s).toInt(), 1);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_trend WHERE grunn = 'Læringseffekt'"_s).toInt(), 1);

  const QString today = QDate::currentDate().toString(u"dd-MM-yyyy"_s);
  const auto shown = [&] {
    TextRecorder texts(trend->size());
    QPainter painter(&texts);
    painter.setFont(trend->font());
    trend->PaintChart(painter, trend->rect());
    painter.end();
    QStringList all;
    for (const auto& t : texts.Texts()) all << t.text;
    return all.join(u' ');
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as chosen" : "opened again");
    const QString page = shown();
    EXPECT_TRUE(page.contains(u"2 av 6 utelatt av LEGE, "_s + today)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"Grunnlinje 01-03-2017 (1 før den), satt av LEGE, "_s + today)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"Utelatt: Trett pasient"_s));
    EXPECT_TRUE(page.contains(u"Utelatt: Læringseffekt"_s));
    EXPECT_EQ(trend->Progression().Regressed(), 3);
    app->OpenPatient(1);
    Chart()->Select(1, SeriesChart::kTrendRequested);
    trend = dynamic_cast<TrendChart*>(AnalysisView()->GetControl(IDC_TREND));
  }
  // Taken back in from its menu: no question, the row goes.
  trend->SelectField(1);
  menuEntry(0, u"Ta med i trenden"_s);
  EXPECT_EQ(stored(), 2);
}

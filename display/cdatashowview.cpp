/*
 * Shows one of three analyses of the document's current entry by filling a chart control from the
 * controller and giving it the whole view. A hint reaching OnUpdate sets m_mode, loads that chart,
 * then lays out and titles the view; printing, preview and menu state read the same m_mode. The
 * entry is read from the controller, not the hint, so a sender must set it before broadcasting.
 * Choices made in the trend chart arrive in OnControlEvent, go to the document and return to the
 * chart once stored.
 */
#include "display/cdatashowview.h"

#include "display/ctrendgrunndlg.h"
#include "display/seriesdocument.h"
#include "display/updatehint.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/torvadataexporter.h"
#include "platform/framework/cdocument.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cwinapp.h"
#include "platform/system/messageseam.h"
#include "platform/system/systemmetrics.h"
#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QMdiArea>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

CDataShowView::CDataShowView(QWidget* parent) : CFormView(*FindDialogTemplate(IDD_DATASHOWVIEW), parent) {
  m_odos.Attach(GetControl(IDC_ODOS));
  m_single.Attach(GetControl(IDC_SINGLE));
  m_trend.Attach(GetControl(IDC_TREND));
  setMinimumSize(0, 0);
}

namespace {
// Runs build on the document's controller and passes the cells on only when it succeeds; on
// failure, or with no document, the chart gets no call and the result is false. LoadData comes
// before Refresh so that the redraw works on the new cells.
template <typename Build>
bool ShowBlock(SeriesDocument* doc, CChartWrapper& chart, Build build) {
  if (!doc) return false;
  TorvaDataExporter block;
  const bool built = build(doc->GetController(), block);
  if (built) {
    chart.LoadData(TorvaDataExporter::kOwnerTag, nullptr, block.Cells());
    chart.Refresh();
  }
  return built;
}
}  // namespace

bool CDataShowView::ShowOdOs(int entry) {
  return ShowBlock(dynamic_cast<SeriesDocument*>(GetDocument()), m_odos,
                   [entry](CTorvaDataController& c, TorvaDataExporter& b) { return c.BuildOdOsBlock(b, entry); });
}

bool CDataShowView::ShowTrend(int entry) {
  // The clinician's choices first: the chart analyses the series it is given with them.
  if (auto* doc = dynamic_cast<SeriesDocument*>(GetDocument())) m_trend.SetChoices(doc->TrendChoicesText());
  return ShowBlock(dynamic_cast<SeriesDocument*>(GetDocument()), m_trend,
                   [entry](CTorvaDataController& c, TorvaDataExporter& b) { return c.BuildTrendBlock(b, entry); });
}

bool CDataShowView::ShowSingle(int entry) {
  return ShowBlock(dynamic_cast<SeriesDocument*>(GetDocument()), m_single,
                   [entry](CTorvaDataController& c, TorvaDataExporter& b) { return c.BuildSingleBlock(b, entry); });
}

// Each mode places all three charts, so a change of mode also takes the room from the chart shown
// before. In ModeTrend at 800 by 600, the trend gets 0, 0, 800, 600 and the others 0, 0, 0, 0.
void CDataShowView::LayoutCharts(int w, int h) {
  if (!m_odos.Exists() || !m_single.Exists() || !m_trend.Exists()) return;
  switch (m_mode) {
    case ModeNone:
      m_odos.SetBounds(0, 0, 0, 0);
      m_single.SetBounds(0, 0, 0, 0);
      m_trend.SetBounds(0, 0, 0, 0);
      break;
    case ModeOdOs:
      m_trend.SetBounds(0, 0, 0, 0);
      m_single.SetBounds(0, 0, 0, 0);
      m_odos.SetBounds(0, 0, w, h);
      break;
    case ModeTrend:
      m_trend.SetBounds(0, 0, w, h);
      m_single.SetBounds(0, 0, 0, 0);
      m_odos.SetBounds(0, 0, 0, 0);
      break;
    case ModeSingle:
      m_trend.SetBounds(0, 0, 0, 0);
      m_single.SetBounds(0, 0, w, h);
      m_odos.SetBounds(0, 0, 0, 0);
      break;
    default: break;
  }
}

void CDataShowView::Relayout() {
  LayoutCharts(width(), height());
  UpdateTitle();
}

void CDataShowView::OnUpdate(CView*, int hint, void*) {
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (!doc) return;
  const int entry = doc->GetController().GetCurrentEntry();
  switch (hint) {
    case HintShowOdOs:
      // The mode changes before Relayout, which picks the chart and the title by it. The result of
      // the load is not used: the view switches even when no block could be built.
      m_mode = ModeOdOs;
      ShowOdOs(entry);
      Relayout();
      break;
    case HintShowSingle:
      m_mode = ModeSingle;
      ShowSingle(entry);
      Relayout();
      break;
    case HintShowTrend:
      m_mode = ModeTrend;
      ShowTrend(entry);
      Relayout();
      break;
    case HintRefreshAnalysis:
      // With no current entry the view empties. ModeNone then stays through later refreshes, even
      // once an entry is current again, until a show hint picks an analysis.
      if (entry < 0) {
        m_mode = ModeNone;
        Relayout();
      } else if (m_mode == ModeOdOs) {
        ShowOdOs(entry);
      } else if (m_mode == ModeSingle) {
        ShowSingle(entry);
      } else if (m_mode == ModeTrend) {
        ShowTrend(entry);
      }
      break;
    default: break;
  }
}

void CDataShowView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  LayoutCharts(0, 0);
  UpdateTitle();
  PlaceFrame();
}

void CDataShowView::UpdateTitle() {
  // Indexed by Mode, so the order must follow the enum: ModeTrend is 2 and takes the third prefix.
  const QString prefixes[] = {UI_TR("Lumetra", "analyse "), UI_TR("Lumetra", "OdOs analyse "), UI_TR("Lumetra", "Trend analyse "), UI_TR("Lumetra", "Single analyse ")};
  const QString prefix = m_mode >= 0 && m_mode <= 3 ? prefixes[m_mode] : QString();
  if (CMDIChildWnd* frame = GetParentFrame(); frame && GetDocument())
    frame->setWindowTitle(prefix + GetDocument()->GetTitle());
}

void CDataShowView::PlaceFrame() {
  CWinApp* app = AfxGetApp();
  CMDIChildWnd* frame = GetParentFrame();
  if (!app || !app->m_pMainWnd || !frame) return;
  const QSize client = app->m_pMainWnd->MdiArea()->size();
  // Starts just right of the series strip, which CSeriesView::PlaceFrame makes 350 wide, so the
  // two numbers change together. A client 1200 wide gives x 351 and width 848, leaving one free
  // column at the right edge.
  frame->setGeometry(351, 0, client.width() - 352, client.height() - GetSystemMetrics(SM_CYICON));
}

void CDataShowView::resizeEvent(QResizeEvent* event) { LayoutCharts(event->size().width(), event->size().height()); }

void CDataShowView::OnPrintChart() {
  QString path;
  if (m_mode != ModeOdOs && m_mode != ModeTrend && m_mode != ModeSingle) return;
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (doc && !doc->LogPrintout(AnalysisName(), PageOf(m_mode))) return;
  switch (m_mode) {
    case ModeOdOs: path = m_odos.PrintChart(1, false); break;
    case ModeTrend: path = m_trend.PrintChart(1, false); break;
    case ModeSingle: path = m_single.PrintChart(1, false); break;
    default: return;
  }
  if (!path.isEmpty())
    ShowMessage(UI_TR("Lumetra", "Ingen skriver er installert. Utskriften er lagret i %1").arg(path));
}

void CDataShowView::OnPrintPreview() {
  if (m_mode != ModeOdOs && m_mode != ModeTrend && m_mode != ModeSingle) return;
  // What the preview shows is logged as a printout is, before it shows.
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (doc && !doc->LogPrintout(AnalysisName(), PageOf(m_mode), true)) return;
  bool print = false;
  switch (m_mode) {
    case ModeOdOs: print = m_odos.PreviewChart(); break;
    case ModeTrend: print = m_trend.PreviewChart(); break;
    case ModeSingle: print = m_single.PreviewChart(); break;
    default: break;
  }
  // OnPrintChart logs again, so a preview that leads to a printout is logged twice, once as each.
  if (print) OnPrintChart();
}

QString CDataShowView::AnalysisName() const {
  const char* const analyses[] = {"", "OdOs", "Trend", "Single"};
  return m_mode >= 0 && m_mode <= 3 ? QString::fromLatin1(analyses[m_mode]) : QString();
}

// Any mode other than ModeOdOs and ModeTrend gives kSingle, ModeNone too, so callers rule out
// ModeNone first.
CTorvaDataController::Page CDataShowView::PageOf(int mode) {
  return mode == ModeOdOs  ? CTorvaDataController::Page::kOdOs
         : mode == ModeTrend ? CTorvaDataController::Page::kTrend
                             : CTorvaDataController::Page::kSingle;
}

// A non-null ui asks only for the command's state; null carries the command out. Returning true
// reports it as handled, so the base class sees only other ids.
bool CDataShowView::OnCmdMsg(int id, CCmdUI* ui) {
  if (id == ID_FILE_PRINT_PREVIEW) {
    if (ui) ui->Enable(m_mode == ModeOdOs || m_mode == ModeTrend || m_mode == ModeSingle);
    else OnPrintPreview();
    return true;
  }
  if (id != ID_FILE_PRINT) return CFormView::OnCmdMsg(id, ui);
  if (!ui) OnPrintChart();
  return true;
}

void CDataShowView::OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) {
  constexpr int kChoiceRequested = 6;  // the trend chart's event: {action, entry}
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  auto** cells = args.size() == 2 ? std::get_if<std::intptr_t*>(&args[1]) : nullptr;
  if (id != IDC_TREND || dispid != kChoiceRequested || !doc || !cells || !*cells) return;
  const int action = static_cast<int>((*cells)[0]), entry = static_cast<int>((*cells)[1]);
  QString reason;
  // Only leaving out asks for a reason; other actions reach ChooseForTrend with an empty one.
  // Cancelling the dialog, or an entry FindItem does not find, ends the event with nothing
  // changed.
  if (action == SeriesDocument::kLeaveOutOfTrend) {
    const int index = doc->GetController().FindItem(entry);
    if (index < 0) return;
    const ExaminationRecord& r = doc->GetController().ItemAt(index).record;
    CTrendGrunnDlg ask(QString::asprintf("%02d-%02d-%d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                                         int(r.TestIdfTestDateYear)),
                       this);
    if (ask.DoModal() != CDialog::IDOK) return;
    reason = ask.Reason();
  }
  if (!doc->ChooseForTrend(entry, action, reason)) return;
  // Reached only once the choice is stored. The chart already has the series, so new choices and a
  // redraw are enough, with no LoadData.
  m_trend.SetChoices(doc->TrendChoicesText());
  m_trend.Refresh();
}

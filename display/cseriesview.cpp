/*
 * Feeds the series chart of the open patient and turns its events into hints for the document's
 * other views. Changed examinations arrive in OnUpdate, which has LoadSeries reload the chart and
 * settle the current entry, then asks the analysis to refresh; a click arrives in OnControlEvent
 * and goes through Requested. On both paths the controller's current entry is set before the
 * broadcast, because the analysis view reads it from there. Entries count from 1, chart positions
 * from 0.
 */
#include "display/cseriesview.h"

#include "display/seriesdocument.h"
#include "display/updatehint.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/torvadataexporter.h"
#include "platform/controlhost/dispatchcontrol.h"
#include "platform/framework/cdocument.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cwinapp.h"
#include "platform/system/messageseam.h"
#include "platform/system/systemmetrics.h"
#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QLabel>
#include <QMdiArea>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

CSeriesView::CSeriesView(QWidget* parent) : CFormView(*FindDialogTemplate(IDD_SERIESVIEW), parent) {
  m_series.Attach(GetControl(IDC_SERIES));
  setMinimumSize(0, 0);
  // Made here because resizeEvent uses the label without a check.
  m_empty = new QLabel(UI_TR("Lumetra", "Ingen undersøkelser"), this);
  m_empty->setAlignment(Qt::AlignCenter);
  m_empty->hide();
}

void CSeriesView::LoadSeries() {
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (!doc) return;
  CTorvaDataController& c = doc->GetController();
  TorvaDataExporter block;
  if (c.BuildSeriesBlock(block)) {
    m_series.LoadData(TorvaDataExporter::kOwnerTag, nullptr, block.Cells());
    std::vector<int> unsaved;  // collected, not yet stored
    // Entry 3 is position 2 in the chart. FindItem is asked first so that a number without an
    // examination is skipped.
    for (int entry = 1; entry <= c.GetEntryCount(); ++entry)
      if (c.FindItem(entry) >= 0 && c.GetLopenummer(entry) == ExaminationItem::kNotStored) unsaved.push_back(entry - 1);
    // Between LoadData and Refresh, so that the redraw has both the new cells and their marks.
    m_series.MarkUnsaved(unsaved);
    m_series.Refresh();
    // Only a chart collapsed by an earlier empty series needs its room back here; otherwise
    // resizeEvent has set it.
    if (m_chartHidden) {
      m_series.SetBounds(0, 0, width(), height());
      m_chartHidden = false;
    }
    m_empty->hide();
    // The chart keeps its selection on the examination, wherever the reload put
    // it; when the examination is gone, no entry is current, so the analysis
    // never silently shows another examination in its place.
    bool found = false;
    for (int i = 0; i <= c.GetEntryCount() && !found; ++i) {
      if (m_series.IsCurrentItem(i)) {
        c.SetCurrentEntry(i + 1);
        found = true;
      }
    }
    if (!found) c.SetCurrentEntry(-1);
  } else {
    m_series.SetBounds(0, 0, 0, 0);
    m_chartHidden = true;
    // With -1 current, the HintRefreshAnalysis that OnUpdate sends next empties the analysis view
    // as well.
    c.SetCurrentEntry(-1);
    m_empty->setGeometry(rect());
    m_empty->show();
  }
}

// With show, the analysis view is created before the broadcast, since a view made after it would
// miss the hint. The closing call creates nothing and brings an existing view forward, also for a
// mere refresh. The entry parameter is unnamed because the analysis view asks the controller.
void CSeriesView::NotifyAnalysis(int hint, int, bool show) {
  CDocument* document = GetDocument();
  auto* doc = dynamic_cast<SeriesDocument*>(document);
  if (!doc) return;
  if (show) doc->ShowAnalysisView(true);
  document->UpdateAllViews(this, hint, nullptr);
  doc->ShowAnalysisView(false);
}

void CSeriesView::OnUpdate(CView* sender, int hint, void*) {
  if (sender == this || hint != HintExaminationsChanged) return;
  LoadSeries();
  NotifyAnalysis(HintRefreshAnalysis, 0, false);
  UpdateTitle();
}

// Cell 1 of the second block is the entry; the first block is not used by the four callers.
void CSeriesView::Requested(std::intptr_t* second, int hint, bool show) {
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (!doc || !second) return;
  doc->GetController().SetCurrentEntry(static_cast<int>(second[1]));  // a refusal is ignored
  NotifyAnalysis(hint, static_cast<int>(second[1]), show);
  // A selection only brings the analysis forward: the strip stays the active
  // frame with the keyboard, so the user can go on moving through the rows.
  if (hint == HintRefreshAnalysis && !show) {
    // Must come after NotifyAnalysis, which has just brought the analysis forward.
    if (CMDIChildWnd* frame = GetParentFrame()) frame->ActivateFrame();
    if (DispatchControl* chart = m_series.Control(); chart && chart->Widget()) chart->Widget()->setFocus();
  }
}

void CSeriesView::OnOdOsRequested(std::intptr_t*, std::intptr_t* second) { Requested(second, HintShowOdOs, true); }
void CSeriesView::OnSingleRequested(std::intptr_t*, std::intptr_t* second) { Requested(second, HintShowSingle, true); }
void CSeriesView::OnTrendRequested(std::intptr_t*, std::intptr_t* second) { Requested(second, HintShowTrend, true); }
void CSeriesView::OnEntrySelected(std::intptr_t*, std::intptr_t* second) { Requested(second, HintRefreshAnalysis, false); }

// Events 1 to 3 ask for an analysis and may create its view; 4 only moves the selection. Arguments
// of another type or number end the event unread.
void CSeriesView::OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) {
  if (id != IDC_SERIES || args.size() != 2) return;
  auto** first = std::get_if<std::intptr_t*>(&args[0]);
  auto** second = std::get_if<std::intptr_t*>(&args[1]);
  if (!first || !second) return;
  switch (dispid) {
    case 1: OnOdOsRequested(*first, *second); break;
    case 2: OnSingleRequested(*first, *second); break;
    case 3: OnTrendRequested(*first, *second); break;
    case 4: OnEntrySelected(*first, *second); break;
    default: break;
  }
}

void CSeriesView::UpdateTitle() {
  if (CMDIChildWnd* frame = GetParentFrame(); frame && GetDocument())
    frame->setWindowTitle(UI_TR("Lumetra", "Perimetri ") + GetDocument()->GetTitle());
}

void CSeriesView::PlaceFrame() {
  CWinApp* app = AfxGetApp();
  CMDIChildWnd* frame = GetParentFrame();
  if (!app || !app->m_pMainWnd || !frame) return;
  const QSize client = app->m_pMainWnd->MdiArea()->size();
  frame->setGeometry(0, 0, 350, client.height() - GetSystemMetrics(SM_CYICON));
}

void CSeriesView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The strip keeps its place at the left: no maximise button, so that its
  // narrow title bar shows the patient's name and birth date whole.
  if (CMDIChildWnd* frame = GetParentFrame()) {
    // setWindowFlags hides a visible window, so its state is read first and the frame is shown
    // again.
    const bool shown = frame->isVisible();
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (shown) frame->show();
  }
  UpdateTitle();
  PlaceFrame();
}

void CSeriesView::resizeEvent(QResizeEvent* event) {
  m_empty->setGeometry(QRect(QPoint(0, 0), event->size()));
  if (m_series.Exists()) m_series.SetBounds(0, 0, event->size().width(), event->size().height());
}

void CSeriesView::OnPrintChart() {
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  // A refused log entry ends the printout before the chart is asked.
  if (doc && !doc->LogPrintout(u"Serie"_s, CTorvaDataController::Page::kSeries)) return;
  const QString path = m_series.PrintChart(1, false);
  if (!path.isEmpty())
    ShowMessage(UI_TR("Lumetra", "Ingen skriver er installert. Utskriften er lagret i %1").arg(path));
}

void CSeriesView::OnPrintPreview() {
  // What the preview shows is logged as a printout is, before it shows.
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (doc && !doc->LogPrintout(u"Serie"_s, CTorvaDataController::Page::kSeries, true)) return;
  // A printout asked for in the preview goes through OnPrintChart and so gets a log entry of its
  // own.
  if (m_series.PreviewChart()) OnPrintChart();
}

bool CSeriesView::OnCmdMsg(int id, CCmdUI* ui) {
  if (id != ID_FILE_PRINT && id != ID_FILE_PRINT_PREVIEW) return CFormView::OnCmdMsg(id, ui);
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  // Both commands are enabled only for a document with at least one entry; with ui null the
  // command itself runs.
  if (ui) ui->Enable(doc && doc->GetController().GetEntryCount() > 0);
  else if (id == ID_FILE_PRINT) OnPrintChart();
  else OnPrintPreview();
  return true;
}

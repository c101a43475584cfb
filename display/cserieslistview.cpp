/*
 * Refills the two entry lists and the frame title when the examinations change, ignoring other
 * hints, and puts the frame at the top left when the view first opens.
 */
#include "display/cserieslistview.h"

#include "app/hints.h"
#include "platform/cdocument.h"
#include "platform/cmdichildwnd.h"

void CSeriesListView::OnInitialUpdate() {
  CInfoView::OnInitialUpdate();
  if (CMDIChildWnd* frame = GetParentFrame(); frame && GetDocument()) {
    frame->setWindowTitle(GetDocument()->GetTitle());
    frame->move(0, 0);
  }
}

void CSeriesListView::OnUpdate(CView*, int hint, void*) {
  if (hint != HintExaminationsChanged) return;
  FillLists();
  if (CMDIChildWnd* frame = GetParentFrame(); frame && GetDocument()) frame->setWindowTitle(GetDocument()->GetTitle());
}

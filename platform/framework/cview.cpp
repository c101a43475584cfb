/*
 * Ties a widget to at most one document and keeps that document's views in step when the view is
 * attached, moved or destroyed.
 */
#include "platform/framework/cview.h"

#include "platform/framework/cdocument.h"
#include "platform/framework/cmdichildwnd.h"

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::SetDocument(CDocument* document) {
  // Setting the same document again changes nothing, so the view is not added twice.
  if (m_pDocument == document) return;
  if (m_pDocument) m_pDocument->RemoveView(this);
  m_pDocument = document;
  if (m_pDocument) m_pDocument->AddView(this);
}

CMDIChildWnd* CView::GetParentFrame() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<CMDIChildWnd*>(w)) return frame;
  }
  return nullptr;
}

void CView::OnUpdate(CView*, int, void*) { update(); }

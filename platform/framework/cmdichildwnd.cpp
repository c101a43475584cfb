#include "platform/framework/cmdichildwnd.h"

#include "platform/framework/cdocument.h"
#include "platform/framework/cview.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMdiArea>

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The keys of the window menu's entries belong to the main frame's commands
  // (Ctrl+F4 closes the active window): each frame's own would make them ambiguous.
  if (QMenu* menu = systemMenu())
    for (QAction* action : menu->actions()) action->setShortcuts({});
}

void CMDIChildWnd::SetView(CView* view) {
  m_view = view;
  setWidget(view);
}

void CMDIChildWnd::OnUpdateFrameTitle() {
  if (m_addToTitle && m_view && m_view->GetDocument()) setWindowTitle(m_view->GetDocument()->GetTitle());
}

void CMDIChildWnd::ActivateFrame() {
  if (isMinimized() || isMaximized()) showNormal();
  show();
  raise();
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}

void CMDIChildWnd::DestroyWithoutAsking() {
  m_destroying = true;
  // The document is deleted right after its frames are told to go, while this frame lives on until
  // the event loop runs deleteLater. Detaching now keeps the view from holding a dead document.
  if (m_view) m_view->SetDocument(nullptr);
  hide();
  deleteLater();
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
  CDocument* doc = m_view ? m_view->GetDocument() : nullptr;
  if (m_destroying || !doc) {
    QMdiSubWindow::closeEvent(event);
    return;
  }
  int frames = 0;
  for (CView* view : doc->Views()) frames += view->GetParentFrame() != nullptr;
  // With two framed views the first close only detaches its view; the second finds a count of 1
  // and asks the document.
  if (frames > 1) {
    m_view->SetDocument(nullptr);  // the document stays with its other frames
    QMdiSubWindow::closeEvent(event);
    return;
  }
  if (!doc->SaveModified()) {
    event->ignore();
    return;
  }
  event->accept();
  // The document deletes itself in this call, so doc must not be used afterwards.
  doc->OnCloseDocument();  // takes this frame with it
}

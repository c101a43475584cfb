#include "platform/framework/cdocument.h"

#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/framework/cview.h"
#include "platform/framework/cwinapp.h"
#include "platform/framework/cmdiframewnd.h"

#include <algorithm>

CDocument::~CDocument() {
  for (CView* view : m_views) view->SetDocument(nullptr);
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const QString& title) {
  m_strTitle = title;
  for (CView* view : m_views) {
    if (CMDIChildWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle();
  }
}

void CDocument::AddView(CView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CDocument::RemoveView(CView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CDocument::UpdateAllViews(CView* sender, int hint, void* hintObject) {
  const std::vector<CView*> views = m_views;  // a view may open or close others
  for (CView* view : views) {
    if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
      view->OnUpdate(sender, hint, hintObject);
  }
  // Every change of the examinations or of the current entry is broadcast: the
  // commands' enabled states follow it at once, so their keys work without a
  // menu being opened first.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) app->m_pMainWnd->UpdateCommandStates();
}

void CDocument::OnCloseDocument() {
  if (m_closing) return;
  m_closing = true;
  // Frames first: each takes its view with it.
  std::vector<CMDIChildWnd*> frames;
  for (CView* view : m_views) {
    if (CMDIChildWnd* frame = view->GetParentFrame())
      if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  for (CMDIChildWnd* frame : frames) frame->DestroyWithoutAsking();
  delete this;
}

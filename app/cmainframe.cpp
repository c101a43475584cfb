#include "app/cmainframe.h"

#include "app/clumapp.h"
#include "app/cdummydoc.h"
#include "patients/cvelgpas.h"
#include "platform/cmdichildwnd.h"
#include "platform/cmultidoctemplate.h"
#include "res/resource.h"

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent) { setObjectName(QStringLiteral("DeZodeNewClass")); }

bool CMainFrame::OnCmdMsg(int id, CCmdUI* ui) {
  if (id == ID_PASIENT_VELG) {
    if (!ui) ShowPatientSelection();
    return true;
  }
  return CMDIFrameWnd::OnCmdMsg(id, ui);
}

void CMainFrame::ShowPatientSelection() {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  if (!app->m_pSelectionDoc) {
    app->m_pSelectionDoc = static_cast<CDummyDoc*>(app->m_pSelectionTemplate->OpenDocumentFile());
    return;
  }
  for (CView* view : app->m_pSelectionDoc->Views()) {
    if (dynamic_cast<CVelgPas*>(view) && view->GetParentFrame()) {
      view->GetParentFrame()->ActivateFrame();
      return;
    }
  }
  if (CMDIChildWnd* frame = app->m_pSelectionTemplate->CreateNewFrame(app->m_pSelectionDoc))
    app->m_pSelectionTemplate->InitialUpdateFrame(frame, app->m_pSelectionDoc);
}

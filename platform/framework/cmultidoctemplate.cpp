/*
 * Builds a document with its frame and view from three factories and keeps a list of the documents
 * it has opened. OpenDocumentFile registers the document, lets it initialise, then creates the
 * frame and runs the first update; a failure on the way closes the document and gives null. The
 * list does not own its entries: a document takes itself out through RemoveDocument when it is
 * destroyed.
 */
#include "platform/framework/cmultidoctemplate.h"

#include "platform/framework/cdocument.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cview.h"
#include "platform/framework/cwinapp.h"

#include <QStringList>

#include <algorithm>

CMultiDocTemplate::CMultiDocTemplate(const QString& docString, DocumentFactory document,
                                     FrameFactory frame, ViewFactory view)
    : m_docString(docString),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // A document that outlives its template would otherwise call RemoveDocument on a deleted object
  // from its destructor.
  for (CDocument* document : m_documents) document->SetDocTemplate(nullptr);
}

QString CMultiDocTemplate::GetDocString(int index) const {
  // With "A\nB", index 1 gives "B" and index 2 an empty string.
  return m_docString.split(QLatin1Char('\n')).value(index);
}

CDocument* CMultiDocTemplate::OpenDocumentFile() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pMainWnd) return nullptr;
  CDocument* document = m_makeDocument();
  document->SetDocTemplate(this);
  // Listed before OnNewDocument runs, so that the failure paths below can close it like any other
  // document.
  m_documents.push_back(document);
  if (!document->OnNewDocument()) {
    document->OnCloseDocument();
    return nullptr;
  }
  CMDIChildWnd* frame = CreateNewFrame(document);
  if (!frame) {
    document->OnCloseDocument();
    return nullptr;
  }
  InitialUpdateFrame(frame, document);
  return document;
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* document) {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pMainWnd) return nullptr;
  CMDIChildWnd* frame = m_makeFrame();
  CView* view = m_makeView();
  frame->SetView(view);
  view->SetDocument(document);
  app->m_pMainWnd->AddChildFrame(frame);
  return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document) {
  frame->OnUpdateFrameTitle();
  frame->adjustSize();
  frame->show();
  if (CView* view = frame->GetActiveView()) {
    // The first update runs only if the view is still attached to this document.
    if (view->GetDocument() == document) view->OnInitialUpdate();
  }
  frame->ActivateFrame();
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) app->m_pMainWnd->UpdateCommandStates();
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
  m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
}

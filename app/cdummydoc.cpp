/*
 * Clears the application's pointer to the selection document before that document closes.
 */
#include "app/cdummydoc.h"

#include "app/clumapp.h"

void CDummyDoc::OnCloseDocument() {
  if (CLUMApp* app = CLUMApp::Current(); app && app->m_pSelectionDoc == this) app->m_pSelectionDoc = nullptr;
  CDocument::OnCloseDocument();
}

/*
 * Holds the process-wide application pointer and the document templates, and answers the new, open
 * and page setup commands. The constructor sets the pointer and the destructor clears it, so
 * AfxGetApp gives null outside that span. Leaving the program takes two calls in order:
 * SaveAllModified asks the documents until one refuses, and CloseAllDocuments then closes them
 * without asking itself. A new document goes through the type list to its template's
 * OpenDocumentFile, or straight there when only one template exists.
 */
#include "platform/framework/cwinapp.h"

#include "platform/framework/cdocument.h"
#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/framework/filemodelguard.h"
#include "platform/system/uitext.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWinApp::CWinApp() {
  g_app = this;
  // No dialog of the process opens the files it lists (the clinic file's among them).
  FileModelGuard::Install();
}

CWinApp::~CWinApp() {
  // Clears the pointer only if it is still this object's; one set by a later application object
  // stays.
  if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CMultiDocTemplate* docTemplate) { m_templates.emplace_back(docTemplate); }

bool CWinApp::SaveAllModified() {
  for (const auto& t : m_templates) {
    // Works on a copy, so the loop stays valid if a question changes the template's list.
    const std::vector<CDocument*> documents = t->Documents();
    for (CDocument* doc : documents) {
      if (!doc->SaveModified()) return false;
    }
  }
  return true;
}

void CWinApp::CloseAllDocuments() {
  // Closing a document deletes it, and its destructor takes it off the template's list. The front
  // is therefore a different document each turn, and the loop ends when the list is empty.
  for (const auto& t : m_templates) {
    while (!t->Documents().empty()) t->Documents().front()->OnCloseDocument();
  }
}

void CWinApp::OpenNewOfType(int templateIndex) {
  // Also catches the -1 that the type list gives when no row is current, as with no templates at
  // all.
  if (templateIndex < 0 || templateIndex >= static_cast<int>(m_templates.size())) return;
  m_templates[static_cast<std::size_t>(templateIndex)]->OpenDocumentFile();
}

void CWinApp::OnFileNew() {
  if (m_templates.size() == 1) {
    OpenNewOfType(0);
    return;
  }
  // The type list: one line per template, with its document name.
  QDialog dialog(m_pMainWnd);
  dialog.setObjectName(u"newTypeList"_s);
  dialog.setWindowTitle(UI_TR("Lumetra", "Ny"));
  auto* list = new QListWidget(&dialog);
  for (const auto& t : m_templates) list->addItem(t->GetDocString(1));
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  // The rows were added in template order, so the row number is the template index.
  if (dialog.exec() == QDialog::Accepted) OpenNewOfType(list->currentRow());
}

bool CWinApp::OnCmdMsg(int id, CCmdUI* ui) {
  switch (id) {
    case ID_FILE_NEW:
      if (!ui) OnFileNew();
      return true;
    case ID_FILE_OPEN:
      // The program's documents read nothing from files: the dialog opens nothing.
      if (!ui) QFileDialog::getOpenFileName(m_pMainWnd);
      return true;
    case ID_FILE_PRINT_SETUP:
      if (!ui) {
        QPrinter printer;
        QPageSetupDialog setup(&printer, m_pMainWnd);
        setup.exec();
      }
      return true;
    default: return false;
  }
}

#pragma once

#include "platform/framework/ccmdtarget.h"

#include <QString>

#include <memory>
#include <vector>

class CMDIFrameWnd;
class CMultiDocTemplate;

// The application object: its document templates in order (their order is the
// new-document type list), the main window and the framework's own commands.
class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return 0; }

  void AddDocTemplate(CMultiDocTemplate* docTemplate);  // takes ownership
  const std::vector<std::unique_ptr<CMultiDocTemplate>>& Templates() const { return m_templates; }

  // Asks every document whether it may close; false when one refuses.
  bool SaveAllModified();
  void CloseAllDocuments();

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  void OnFileNew();
  // Opens the chosen template's document; the type list calls it.
  void OpenNewOfType(int templateIndex);

  CMDIFrameWnd* m_pMainWnd = nullptr;
  QString m_pszProfileName;

 private:
  std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
};

// The running application object, or none.
CWinApp* AfxGetApp();

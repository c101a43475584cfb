#pragma once

#include "platform/controlhost/dispvariant.h"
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

  // Asks every document whether it may close; false when one refuses.
  bool SaveAllModified();
  void CloseAllDocuments();

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  void OnFileNew();
  // Opens the chosen template's document; the type list calls it.
  void OpenNewOfType(int templateIndex);
  // The ambient properties of hosted controls: false for one the application
  // does not know.
  virtual bool OnAmbientProperty(int dispid, DispVariant& value) { (void)dispid; (void)value; return false; }

  CMDIFrameWnd* m_pMainWnd = nullptr;
  QString m_pszProfileName;

 private:
  std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
};

// The running application object, or none.
CWinApp* AfxGetApp();

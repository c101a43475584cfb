#pragma once

#include "platform/framework/ccmdtarget.h"

#include <QWidget>

class CDocument;
class CMDIChildWnd;

// A view of a document inside a child frame.
class CView : public QWidget, public CCmdTarget {
  Q_OBJECT

 public:
  explicit CView(QWidget* parent = nullptr);
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // Attaches the view to its document (the template does this once).
  void SetDocument(CDocument* document);
  CMDIChildWnd* GetParentFrame() const;

  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnUpdate(CView* sender, int hint, void* hintObject);

 private:
  CDocument* m_pDocument = nullptr;
};

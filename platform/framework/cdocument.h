#pragma once

#include "platform/framework/ccmdtarget.h"

#include <QString>

#include <vector>

class CMultiDocTemplate;
class CView;

// A document with its views, a title and the update broadcast.
class CDocument : public CCmdTarget {
 public:
  CDocument() = default;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;
  ~CDocument() override;

  virtual void SetTitle(const QString& title);
  const QString& GetTitle() const { return m_strTitle; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_views; }

  // Tells every view but the sender about a change.
  void UpdateAllViews(CView* sender, int hint = 0, void* hintObject = nullptr);

  // The question before the document closes: true when it may close.
  virtual bool SaveModified() { return true; }
  // Closes every frame of the document and deletes it.
  virtual void OnCloseDocument();
  virtual bool OnNewDocument() { return true; }

  void SetDocTemplate(CMultiDocTemplate* t) { m_pDocTemplate = t; }

 private:
  QString m_strTitle;
  std::vector<CView*> m_views;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
  bool m_closing = false;
};

#pragma once

#include <QString>

#include <functional>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CView;

// Makes a document, a child frame and a view on demand, and adds further frames
// to an existing document.
class CMultiDocTemplate {
 public:
  using DocumentFactory = std::function<CDocument*()>;
  using FrameFactory = std::function<CMDIChildWnd*()>;
  using ViewFactory = std::function<CView*()>;

  CMultiDocTemplate(const QString& docString, DocumentFactory document, FrameFactory frame,
                    ViewFactory view);
  ~CMultiDocTemplate();
  CMultiDocTemplate(const CMultiDocTemplate&) = delete;
  CMultiDocTemplate& operator=(const CMultiDocTemplate&) = delete;

  // A new, empty document in a new frame, shown with its view's first update.
  // None when the main window is missing.
  CDocument* OpenDocumentFile();
  CMDIChildWnd* CreateNewFrame(CDocument* document);
  void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document);

  void RemoveDocument(CDocument* document);
  const std::vector<CDocument*>& Documents() const { return m_documents; }
  // Part k of the document string ("\n"-separated): 1 is the document name.
  QString GetDocString(int index) const;

 private:
  QString m_docString;
  DocumentFactory m_makeDocument;
  FrameFactory m_makeFrame;
  ViewFactory m_makeView;
  std::vector<CDocument*> m_documents;
};

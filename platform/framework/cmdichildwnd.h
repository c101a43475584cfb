#pragma once

#include "platform/framework/ccmdtarget.h"

#include <QMdiSubWindow>

class CView;

// A child frame in the main window holding one view. Closing the last frame of
// a document asks the document first and then closes it.
class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
  Q_OBJECT

 public:
  explicit CMDIChildWnd(QWidget* parent = nullptr);

  void SetView(CView* view);
  CView* GetActiveView() const { return m_view; }

  // Shows the document title in the caption unless the frame leaves that to its views.
  virtual void OnUpdateFrameTitle();
  // Shows the frame normally and brings it to the front.
  void ActivateFrame();
  // Removes the frame without asking its document (the document is closing).
  void DestroyWithoutAsking();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool m_addToTitle = true;

 private:
  CView* m_view = nullptr;
  bool m_destroying = false;
};

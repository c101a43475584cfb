#pragma once

#include "platform/framework/cmdichildwnd.h"

// The child frame of every view; its caption is left to the view.
class CChildFrame : public CMDIChildWnd {
  Q_OBJECT

 public:
  explicit CChildFrame(QWidget* parent = nullptr) : CMDIChildWnd(parent) { m_addToTitle = false; }
};

#pragma once

#include "platform/cmdiframewnd.h"

// The main window with menu 129 and the commands not tied to one view.
class CMainFrame : public CMDIFrameWnd {
  Q_OBJECT

 public:
  explicit CMainFrame(QWidget* parent = nullptr);

  // Prepares the instrument input after a good login; the receivers are not
  // part of this build yet.
  int InitInstrument() { return 1; }
  void ShowPatientSelection();

  bool OnCmdMsg(int id, CCmdUI* ui) override;
};

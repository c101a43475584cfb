#pragma once

#include "acquisition/videroruinputwrapper.h"
#include "platform/framework/cmdiframewnd.h"

struct ExaminationRecord;

// The main window with menu 129 and the commands not tied to one view: the
// clipboard exchange of examinations, the instrument input and setup, the
// patient selection, and the examinations a perimeter delivers.
class CMainFrame : public CMDIFrameWnd {
  Q_OBJECT

 public:
  static constexpr const char* kClipboardFormat = "VIDERORU: VISUALFIELD 2.0";

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  int InitInstrument();
  void PutOnClipboard(const ExaminationRecord& record);
  void ShowPatientSelection();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnInstrumentSetup();
  // WM_USER from the input dialog: wParam points at the two cells of the event.
  std::intptr_t OnRecordReceived(std::uintptr_t wParam);

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  VideroruInputWrapper m_input;

 protected:
  bool event(QEvent* e) override;
};

#pragma once

#include "acquisition/creceiverwrapper.h"
#include "platform/framework/cdialog.h"

// The hidden host of the three receivers: every delivery goes to the parent
// window (the main frame) as a synchronous WM_USER.
class CDataInpDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CDataInpDlg(QWidget* parent = nullptr);

  bool OnRecordReady(std::intptr_t* first, std::intptr_t* second);

  CHfaRx m_hfaRx;
  COc123Rx m_oc123Rx;
  COc500Rx m_oc500Rx;

 protected:
  void OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) override;
};

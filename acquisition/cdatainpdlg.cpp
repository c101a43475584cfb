#include "acquisition/cdatainpdlg.h"

#include "platform/system/windowmessage.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

CDataInpDlg::CDataInpDlg(QWidget* parent) : CDialog(*FindDialogTemplate(IDD_DATAINP), parent) {
  m_hfaRx.Attach(GetControl(IDC_HFARX));
  m_oc123Rx.Attach(GetControl(IDC_OC123RX));
  m_oc500Rx.Attach(GetControl(IDC_OC500RX));
}

void CDataInpDlg::OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) {
  if ((id == IDC_HFARX || id == IDC_OC123RX || id == IDC_OC500RX) && dispid == ReceiverFamily::kRecordReady &&
      args.size() == 2) {
    auto** first = std::get_if<std::intptr_t*>(&args[0]);
    auto** second = std::get_if<std::intptr_t*>(&args[1]);
    if (first && second) OnRecordReady(*first, *second);
  }
}

bool CDataInpDlg::OnRecordReady(std::intptr_t*, std::intptr_t* second) {
  QWidget* owner = parentWidget();
  if (!owner) return false;
  return SendWindowMessage(owner, WM_USER, reinterpret_cast<std::uintptr_t>(second), 0) != 0;
}

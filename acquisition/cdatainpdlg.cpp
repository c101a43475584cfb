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

bool CDataInpDlg::OnRecordReady(std::intptr_t* first, std::intptr_t* second) {
  // The first cell tells the receiver whether the record was taken (1) or stays
  // with the perimeter (0), so that it answers ACK or NAK.
  if (first) *first = 0;
  QWidget* owner = parentWidget();
  if (!owner) return false;
  const std::intptr_t taken = SendWindowMessage(owner, WM_USER, reinterpret_cast<std::uintptr_t>(second), 0);
  if (first) *first = taken != 0 ? 1 : 0;
  return taken != 0;
}

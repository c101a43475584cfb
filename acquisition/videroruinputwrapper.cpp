/*
 * Owns the hidden dialog with the three receivers and passes port, serial and setup calls to the
 * one that matches the instrument type. OpenInput builds the dialog and sets a single receiver
 * pointer, which Active then finds. Without an active receiver the setters do nothing and the
 * getters leave their arguments alone.
 */
#include "acquisition/videroruinputwrapper.h"

#include "acquisition/cdatainpdlg.h"

#include <QRect>

VideroruInputWrapper::VideroruInputWrapper() = default;

VideroruInputWrapper::~VideroruInputWrapper() { CloseInput(); }

// At most one pointer is set, because OpenInput clears all three before it sets one; the result is
// null when none is.
CReceiverWrapper* VideroruInputWrapper::Active() const {
  if (m_pHfaRx) return m_pHfaRx;
  if (m_pOc123Rx) return m_pOc123Rx;
  return m_pOc500Rx;
}

bool VideroruInputWrapper::OpenInput(QWidget* parent, int instType) {
  CloseInput();  // no pointer may outlive the dialog it points into
  // Stored even for an unknown type, so GetInstType can report a type for which Active returns
  // null. CloseInput does not reset it.
  m_instType = instType;
  m_pInputDlg = std::make_unique<CDataInpDlg>(parent);  // never shown
  switch (instType) {
    case 1: m_pHfaRx = &m_pInputDlg->m_hfaRx; break;
    case 2: m_pOc123Rx = &m_pInputDlg->m_oc123Rx; break;
    case 3: m_pOc500Rx = &m_pInputDlg->m_oc500Rx; break;
    default: return false;
  }
  return true;
}

int VideroruInputWrapper::CloseInput() {
  m_pHfaRx = nullptr;
  m_pOc123Rx = nullptr;
  m_pOc500Rx = nullptr;
  m_pInputDlg.reset();
  return 1;
}

int VideroruInputWrapper::SetComPort(int port) {
  if (CReceiverWrapper* rx = Active()) rx->SetRsPort(port);
  return 1;
}

// Returns 1 even when port was not written, so callers fill in a default first, as LiveSettings
// does.
int VideroruInputWrapper::GetComPort(int& port) const {
  if (CReceiverWrapper* rx = Active()) port = rx->GetRsPort();
  return 1;
}

int VideroruInputWrapper::SetSerialParams(int handshake, int baudrate, int parity, int dataBits, int stopBits,
                                          int timeout, int dataFormatLang) {
  CReceiverWrapper* rx = Active();
  if (!rx) return 1;
  rx->SetBaudrate(baudrate);
  rx->SetHandshake(handshake);
  rx->SetParitaet(parity);
  rx->SetDataBits(dataBits);
  rx->SetStopBits(stopBits);
  rx->SetTimeout(timeout);
  // A negative value, such as the default -1, leaves the receiver's own setting in place.
  if (dataFormatLang >= 0) rx->SetDataFormatLang(dataFormatLang);
  return 1;
}

int VideroruInputWrapper::GetSerialParams(int& handshake, int& baudrate, int& parity, int& dataBits,
                                          int& stopBits, int& timeout, int& dataFormatLang) const {
  CReceiverWrapper* rx = Active();
  if (!rx) return 1;
  baudrate = rx->GetBaudrate();
  handshake = rx->GetHandshake();
  parity = rx->GetParitaet();
  dataBits = rx->GetDataBits();
  stopBits = rx->GetStopBits();
  timeout = rx->GetTimeout();
  dataFormatLang = rx->GetDataFormatLang();
  return 1;
}

int VideroruInputWrapper::TestPort() {
  CReceiverWrapper* rx = Active();
  // No active receiver counts as a failed test. The result is kept for IsPortOk until the next
  // test.
  m_portOk = rx && rx->CheckPort() ? 1 : 0;
  return m_portOk;
}

int VideroruInputWrapper::ShowInstrumentSetup(QWidget* owner) {
  if (CReceiverWrapper* rx = Active()) {
    rx->PrepareSetup();
    rx->ShowProperties(owner, QRect(0, 0, 250, 110));
  }
  return 1;
}

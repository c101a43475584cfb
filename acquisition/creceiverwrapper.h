/*
 * Gives typed access to a receiver control: each property call looks up its DISPID in the family's
 * table and goes through CControlWrapper. The derived classes only choose the table, so code that
 * holds a CReceiverWrapper pointer handles the three kinds alike. CDataInpDlg attaches each
 * wrapper to its control in its constructor, before the wrappers are used.
 */
#pragma once

#include "controls/receivers/receiverfamily.h"
#include "platform/controlhost/ccontrolwrapper.h"

#include <cstdint>

// The dispatch calls of a receiver control, with its family's DISPIDs.
class CReceiverWrapper : public CControlWrapper {
 public:
  // The family is kept by reference and not copied, so it has to outlive the wrapper.
  explicit CReceiverWrapper(const ReceiverFamily& family) : m_family(family) {}

  std::int32_t GetHandshake() const { return GetIntProperty(m_family.handshake); }
  // The setters pass the value on unchanged, with no range check at this level.
  void SetHandshake(std::int32_t v) { SetIntProperty(m_family.handshake, v); }
  std::int32_t GetBaudrate() const { return GetIntProperty(m_family.baudrate); }
  void SetBaudrate(std::int32_t v) { SetIntProperty(m_family.baudrate, v); }
  std::int32_t GetParitaet() const { return GetIntProperty(m_family.paritaet); }
  void SetParitaet(std::int32_t v) { SetIntProperty(m_family.paritaet, v); }
  std::int32_t GetDataBits() const { return GetIntProperty(m_family.dataBits); }
  void SetDataBits(std::int32_t v) { SetIntProperty(m_family.dataBits, v); }
  std::int32_t GetStopBits() const { return GetIntProperty(m_family.stopBits); }
  void SetStopBits(std::int32_t v) { SetIntProperty(m_family.stopBits, v); }
  std::int32_t GetTimeout() const { return GetIntProperty(m_family.timeout); }
  void SetTimeout(std::int32_t v) { SetIntProperty(m_family.timeout, v); }
  std::int32_t GetRsPort() const { return GetIntProperty(m_family.rsPort); }
  void SetRsPort(std::int32_t v) { SetIntProperty(m_family.rsPort, v); }
  std::int32_t GetDataFormatLang() const { return GetIntProperty(m_family.dataFormatLang); }
  void SetDataFormatLang(std::int32_t v) { SetIntProperty(m_family.dataFormatLang, v); }
  bool CheckPort() { return InvokeBool(m_family.checkPort); }
  bool PrepareSetup() { return InvokeBool(m_family.prepareSetup); }
  // Goes through a verb of the control and not a DISPID, so the family plays no part here.
  // VideroruInputWrapper calls PrepareSetup first.
  bool ShowProperties(QWidget* parent, const QRect& rect) { return DoVerb(-7, parent, rect); }

 private:
  const ReceiverFamily& m_family;
};

class CHfaRx : public CReceiverWrapper {
 public:
  CHfaRx() : CReceiverWrapper(ReceiverFamily::Hfa()) {}
};

class COc123Rx : public CReceiverWrapper {
 public:
  COc123Rx() : CReceiverWrapper(ReceiverFamily::Oc123()) {}
};

class COc500Rx : public CReceiverWrapper {
 public:
  COc500Rx() : CReceiverWrapper(ReceiverFamily::Oc500()) {}
};

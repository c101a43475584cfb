#pragma once

#include <array>
#include <memory>

class CDataInpDlg;
class CReceiverWrapper;
class CHfaRx;
class COc123Rx;
class COc500Rx;
class QWidget;

// The instrument input of the main frame: the hidden input dialog with the
// receivers, the active instrument type, the port and the serial settings.
class VideroruInputWrapper {
 public:
  // The nine instrument settings where nothing usable is known, in profile order:
  // type, port, Handshake, Baudrate, Paritaet, DataBits, StopBits, Timeout,
  // DataFormatLang.
  static constexpr std::array<int, 9> kDefaultSettings = {1, 1, 78, 9600, 69, 1, 1, 0, -1};

  VideroruInputWrapper();
  virtual ~VideroruInputWrapper();

  bool OpenInput(QWidget* parent, int instType);
  int CloseInput();
  int GetInstType() const { return m_instType; }
  int SetComPort(int port);
  int GetComPort(int& port) const;
  int SetSerialParams(int handshake, int baudrate, int parity, int dataBits, int stopBits, int timeout,
                      int dataFormatLang);
  int GetSerialParams(int& handshake, int& baudrate, int& parity, int& dataBits, int& stopBits, int& timeout,
                      int& dataFormatLang) const;
  int TestPort();
  int IsPortOk() const { return m_portOk; }
  int ShowInstrumentSetup(QWidget* owner);

  CDataInpDlg* InputDialog() const { return m_pInputDlg.get(); }

 private:
  CReceiverWrapper* Active() const;

  CHfaRx* m_pHfaRx = nullptr;
  COc123Rx* m_pOc123Rx = nullptr;
  COc500Rx* m_pOc500Rx = nullptr;
  int m_instType = 0;
  int m_portOk = 0;
  std::unique_ptr<CDataInpDlg> m_pInputDlg;
};

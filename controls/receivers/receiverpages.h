#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QSpinBox;
class SerialReceiver;

// The receiver's property pages: the serial settings and the devices behind COM1 to COM5.
class ReceiverPages : public QDialog {
  Q_OBJECT

 public:
  ReceiverPages(SerialReceiver& receiver, std::int32_t handshake, std::int32_t baudrate, std::int32_t paritaet,
                std::int32_t dataBits, std::int32_t stopBits, std::int32_t timeout, std::int32_t rsPort,
                QWidget* parent);
  // The values chosen; the devices are stored when the pages are accepted.
  void Read(std::int32_t& handshake, std::int32_t& baudrate, std::int32_t& paritaet, std::int32_t& dataBits,
            std::int32_t& stopBits, std::int32_t& timeout, std::int32_t& rsPort) const;

 private:
  void accept() override;

  SerialReceiver& m_receiver;
  QComboBox* m_handshake;
  QComboBox* m_baudrate;
  QComboBox* m_parity;
  QComboBox* m_dataBits;
  QComboBox* m_stopBits;
  QSpinBox* m_timeout;
  QComboBox* m_port;
  std::array<QLineEdit*, 5> m_devices{};
};

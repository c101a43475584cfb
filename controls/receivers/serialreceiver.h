#pragma once

#include "controls/receivers/receiverfamily.h"
#include "exam/examinationrecord.h"
#include "platform/controlhost/dispatchcontrol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <array>
#include <cstdint>

// A perimeter receiver on a serial port: takes framed examination records of
// its family, answers ACK or NAK, and raises RecordReady for each good one.
//
// Settings (properties, 32-bit codes):
//   Handshake       78 'N' none, 72 'H' RTS/CTS, 88 'X' XON/XOFF
//   Baudrate        bits per second
//   Paritaet        78 'N' none, 69 'E' even, 79 'O' odd, 77 'M' mark, 83 'S' space
//   DataBits        0: 7 bits, 1: 8 bits, 5 to 8: that many bits
//   StopBits        0 or 1: one, 2: two, 3: one and a half
//   Timeout         silence that drops a partial frame, in tenths of a second; 0: 2 s
//   RsPort          1 to 5: COM1 to COM5, whose devices the property pages set
//   DataFormatLang  the frame format version; 0 (the only one) and anything else read as 0
// A port that fails (device unplugged) is closed at once and tried again every
// second until it opens.
//
// RecordReady's first argument is a cell the handler sets to 1 when it took the
// record; the answer is ACK only then, NAK otherwise (the perimeter keeps it).
// After a bad frame the receiver looks for the next STX at once, so a good frame
// right behind it is delivered.
class SerialReceiver : public QObject, public DispatchControl {
  Q_OBJECT

 public:
  explicit SerialReceiver(const ReceiverFamily& family, QObject* parent = nullptr);
  ~SerialReceiver() override;

  bool GetProperty(int dispid, DispVariant& value) override;
  bool PutProperty(int dispid, const DispVariant& value) override;
  bool Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) override;
  bool DoVerb(int verb, QWidget* parent, const QRect& rect) override;

  // The device of COM1 to COM5 (the receiver's own settings file).
  QString DeviceOf(int port) const;
  void SetDevice(int port, const QString& device);
  bool IsOpen() const { return m_port.isOpen(); }
  int ErrorCount() const { return m_errors; }
  // Bytes read from the line, or waiting in the port, that are not yet a frame.
  qint64 PendingBytes() const { return m_buffer.size() + (m_port.isOpen() ? m_port.bytesAvailable() : 0); }
  int SilenceMs() const;
  // Monotonic nanoseconds when the bytes that completed the last frame were read.
  std::int64_t LastArrivalNs() const { return m_lastArrivalNs; }
  // Takes bytes as if the port had read them: frames complete, are delivered and
  // answered (while the port is open).
  void Receive(const QByteArray& bytes);
  // The control's buffer of the last delivered record.
  const ExaminationRecord& LastRecord() const { return m_record; }

  static void RegisterAll();
  // The receivers' settings file: LUMETRA_RECEIVER_SETTINGS, else receivers.ini
  // in the user's configuration folder.
  static QString SettingsPath();

 private:
  // The property with the DISPID, or none.
  std::int32_t* Field(int dispid);
  bool Open();
  void Close();
  void Reopen();
  void OnReadyRead();
  // Reads what the port holds and handles every frame in it, again as long as
  // bytes came in while a delivery was being handled.
  void Drain();
  // A partial frame waits for the rest until the line stays silent.
  void WaitForMore();
  // ACK or NAK to the perimeter, while the port is open.
  void Answer(char byte);
  void OnError(QSerialPort::SerialPortError error);
  void Parse();
  void Apply();

  const ReceiverFamily& m_family;
  std::int32_t m_handshake = 78, m_baudrate = 9600, m_paritaet = 69, m_dataBits = 1, m_stopBits = 1,
               m_timeout = 0, m_rsPort = 0, m_dataFormatLang = 0;
  QSerialPort m_port;
  QByteArray m_buffer;
  QTimer m_silence;
  QTimer m_retry;
  QTimer m_applyLater;
  int m_errors = 0;
  QElapsedTimer m_errorClock;
  int m_burst = 0;
  ExaminationRecord m_record{};
  std::array<std::intptr_t, 2> m_cells{};
  std::intptr_t m_taken = 0;  // the event's first cell: 1 when the handler took the record
  bool m_draining = false;
  std::int64_t m_lastArrivalNs = 0;
};

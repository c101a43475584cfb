/*
 * Turns the bytes of a serial port into whole examination records and raises an event for each.
 * Property writes and the property pages end in Apply, which closes the port and opens it with the
 * new settings, leaving m_retry to try again when that fails. Incoming bytes gather in m_buffer;
 * Parse cuts frames from its front, raises the event and answers, while m_silence drops a partial
 * frame. Close empties the buffer, so bytes from before a reopening are not joined to later ones.
 */
#include "controls/receivers/serialreceiver.h"

#include "controls/receivers/receiverpages.h"
#include "controls/wire/wireframe.h"
#include "platform/controlhost/controlregistry.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRecordSize = ExaminationRecord::kSize;
// Fixed size: 9 header bytes, the record and 5 trailer bytes, so Parse can tell by count alone
// when a frame is complete.
constexpr int kFrameSize = WireFrame::kHeader + kRecordSize + WireFrame::kTrailer;
// Tags accepted as the start of a frame. A whole frame with another family's tag is skipped in one
// step, while an unlisted tag costs only its STX.
const QByteArray kFamilies[] = {"HFA7", "OC12", "OC50"};
}  // namespace

SerialReceiver::SerialReceiver(const ReceiverFamily& family, QObject* parent)
    : QObject(parent), m_family(family) {
  m_silence.setSingleShot(true);
  connect(&m_silence, &QTimer::timeout, this, [this] { m_buffer.clear(); });  // a frame cut by silence
  m_retry.setInterval(1000);
  connect(&m_retry, &QTimer::timeout, this, [this] {
    if (Open()) m_retry.stop();
  });
  m_applyLater.setSingleShot(true);
  connect(&m_applyLater, &QTimer::timeout, this, &SerialReceiver::Apply);
  connect(&m_port, &QSerialPort::readyRead, this, &SerialReceiver::OnReadyRead);
  connect(&m_port, &QSerialPort::errorOccurred, this, &SerialReceiver::OnError);
}

SerialReceiver::~SerialReceiver() { Close(); }

QString SerialReceiver::SettingsPath() {
  const QString env = qEnvironmentVariable("LUMETRA_RECEIVER_SETTINGS");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Lumetra/receivers.ini"_s;
}

// The family's tag is the settings group, so the same port number can mean another device for
// another family. Ports count from 1 and ttyS devices from 0: port 1 falls back to /dev/ttyS0.
QString SerialReceiver::DeviceOf(int port) const {
#ifdef Q_OS_WIN
  const QString fallback = u"COM%1"_s.arg(port);
#else
  const QString fallback = u"/dev/ttyS%1"_s.arg(port - 1);
#endif
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QString::fromLatin1(m_family.tag) + u"/COM"_s + QString::number(port), fallback).toString();
}

void SerialReceiver::SetDevice(int port, const QString& device) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QString::fromLatin1(m_family.tag) + u"/COM"_s + QString::number(port), device);
}

// Tenths of a second to milliseconds: 5 gives 500; zero and negative values give 2000.
int SerialReceiver::SilenceMs() const { return m_timeout > 0 ? m_timeout * 100 : 2000; }

// DISPIDs differ by family, so the table is built from m_family. Both property accessors go
// through it; null means that the DISPID is not a setting.
std::int32_t* SerialReceiver::Field(int dispid) {
  const ReceiverFamily& f = m_family;
  const std::pair<int, std::int32_t*> fields[] = {
      {f.handshake, &m_handshake}, {f.baudrate, &m_baudrate}, {f.paritaet, &m_paritaet},
      {f.dataBits, &m_dataBits},   {f.stopBits, &m_stopBits}, {f.timeout, &m_timeout},
      {f.rsPort, &m_rsPort},       {f.dataFormatLang, &m_dataFormatLang}};
  for (const auto& [id, field] : fields) {
    if (id == dispid) return field;
  }
  return nullptr;
}

bool SerialReceiver::GetProperty(int dispid, DispVariant& value) {
  const std::int32_t* field = Field(dispid);
  if (field) value = *field;
  return field != nullptr;
}

bool SerialReceiver::PutProperty(int dispid, const DispVariant& value) {
  std::int32_t* field = Field(dispid);
  if (!field) return false;
  *field = DispInt(value);
  m_applyLater.start(0);  // a batch of writes reopens the port once
  return true;
}

bool SerialReceiver::Invoke(int dispid, std::vector<DispVariant>&, DispVariant& result) {
  if (dispid == m_family.checkPort) {
    // Settings just written may still be waiting for the event loop; they are applied now so that
    // the answer is about them and not about the old port.
    if (m_applyLater.isActive()) {
      m_applyLater.stop();
      Apply();
    }
    result = m_port.isOpen() || Open();
    return true;
  }
  if (dispid == m_family.prepareSetup) {
    result = true;
    return true;
  }
  return false;
}

bool SerialReceiver::DoVerb(int verb, QWidget* parent, const QRect& rect) {
  if (verb != kVerbProperties) return false;
  ReceiverPages pages(*this, m_handshake, m_baudrate, m_paritaet, m_dataBits, m_stopBits, m_timeout, m_rsPort,
                      parent);
  pages.move(parent ? parent->mapToGlobal(rect.topLeft()) : rect.topLeft());
  if (pages.exec() == QDialog::Accepted) {
    pages.Read(m_handshake, m_baudrate, m_paritaet, m_dataBits, m_stopBits, m_timeout, m_rsPort);
    Apply();
  }
  return true;
}

void SerialReceiver::Apply() {
  Close();
  // With a port number outside 1 to 5 the receiver stays closed and no timer keeps trying.
  if (m_rsPort >= 1 && m_rsPort <= 5 && !Open()) m_retry.start();
}

bool SerialReceiver::Open() {
  if (m_port.isOpen()) return true;
  if (m_rsPort < 1 || m_rsPort > 5) return false;
  m_port.setPortName(DeviceOf(m_rsPort));
  if (!m_port.open(QIODevice::ReadWrite)) return false;
  m_port.setBaudRate(m_baudrate > 0 ? m_baudrate : 9600);
  // 0 is the code for 7 bits; 5 to 8 can be cast because Qt's enum values are the bit counts.
  // Anything else, the code 1 included, ends at Data8.
  m_port.setDataBits(m_dataBits == 0 ? QSerialPort::Data7
                     : m_dataBits >= 5 && m_dataBits <= 8 ? static_cast<QSerialPort::DataBits>(m_dataBits)
                                                         : QSerialPort::Data8);
  m_port.setParity(m_paritaet == 'E'   ? QSerialPort::EvenParity
                   : m_paritaet == 'O' ? QSerialPort::OddParity
                   : m_paritaet == 'M' ? QSerialPort::MarkParity
                   : m_paritaet == 'S' ? QSerialPort::SpaceParity
                                       : QSerialPort::NoParity);
  m_port.setStopBits(m_stopBits == 2 ? QSerialPort::TwoStop
                     : m_stopBits == 3 ? QSerialPort::OneAndHalfStop
                                       : QSerialPort::OneStop);
  m_port.setFlowControl(m_handshake == 'H'   ? QSerialPort::HardwareControl
                        : m_handshake == 'X' ? QSerialPort::SoftwareControl
                                             : QSerialPort::NoFlowControl);
  m_buffer.clear();
  return true;
}

void SerialReceiver::Close() {
  m_retry.stop();
  m_silence.stop();
  if (m_port.isOpen()) m_port.close();
  m_buffer.clear();
}

void SerialReceiver::Reopen() {
  Close();
  m_retry.start();
}

void SerialReceiver::OnError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
  ++m_errors;
  m_port.clearError();
  if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
    return;  // a setting the device does not support leaves the port as it is
  // A device that went away (unplugged, its node gone) or one that fails again
  // and again: QSerialPort would repeat the error without end, so close at once
  // and try again later, quietly. A single transient failure (EAGAIN under load)
  // leaves the port open.
  if (!m_errorClock.isValid() || m_errorClock.elapsed() > 200) {  // a new burst
    // The clock runs from the first error of a burst, not the latest: errors at 0, 50, 100, 150
    // and 200 ms make five and close the port, while one at 201 ms starts a new burst.
    m_errorClock.start();
    m_burst = 0;
  }
  ++m_burst;
  const bool gone = !QFileInfo::exists(m_port.portName().startsWith(u'/') ? m_port.portName()
                                                                          : DeviceOf(m_rsPort)) ||
                    m_burst >= 5;
  // Left to the event loop, because closing here would take the port down inside its own error
  // signal.
  if (gone && m_port.isOpen()) QTimer::singleShot(0, this, &SerialReceiver::Reopen);
}

void SerialReceiver::OnReadyRead() { Drain(); }

void SerialReceiver::Drain() {
  // A delivery's handler may run the event loop (a message box): bytes that come
  // meanwhile are read here once it returns, not when the next byte arrives.
  if (m_draining) return;
  // A nested call returns above without touching the silence timer; the outer loop reads its bytes
  // and sets the timer once at the end.
  m_draining = true;
  while (m_port.isOpen() && m_port.bytesAvailable() > 0) {
    m_buffer += m_port.readAll();
    m_lastArrivalNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    Parse();
  }
  m_draining = false;
  WaitForMore();
}

void SerialReceiver::Receive(const QByteArray& bytes) {
  m_buffer += bytes;
  Parse();
  WaitForMore();
}

void SerialReceiver::WaitForMore() {
  // The timer restarts after each arrival, so it limits the gap between bytes and not the time a
  // whole frame takes.
  if (m_buffer.isEmpty()) m_silence.stop();
  else m_silence.start(SilenceMs());
}

void SerialReceiver::Answer(char byte) {
  if (m_port.isOpen()) m_port.write(&byte, 1);
}

void SerialReceiver::Parse() {
  for (;;) {
    const qsizetype stx = m_buffer.indexOf(WireFrame::kStx);
    if (stx < 0) {
      m_buffer.clear();  // bytes outside a frame
      return;
    }
    m_buffer.remove(0, stx);
    if (m_buffer.size() < WireFrame::kHeader) return;
    const QByteArray tag = m_buffer.mid(1, 4);
    const bool known = std::find(std::begin(kFamilies), std::end(kFamilies), tag) != std::end(kFamilies);
    if (!known) {
      m_buffer.remove(0, 1);  // an STX among other bytes: look for the next
      continue;
    }
    // The length is checked as soon as the header is there, so a damaged one is refused at once
    // instead of holding up the buffer for bytes that may not come.
    if (WireFrame::ReadU32(m_buffer.constData() + 5) != static_cast<std::uint32_t>(kRecordSize)) {
      Answer(WireFrame::kNak);  // a frame with a wrong length
      m_buffer.remove(0, 1);
      continue;
    }
    if (m_buffer.size() < kFrameSize) return;
    const char* frame = m_buffer.constData();
    // The CRC covers tag, length and record, 4 + 4 + kRecordSize bytes from the one after STX. The
    // sent CRC follows the record, and ETX is the last byte.
    const bool intact = frame[kFrameSize - 1] == WireFrame::kEtx &&
                        WireFrame::ReadU32(frame + WireFrame::kHeader + kRecordSize) ==
                            WireFrame::Crc(frame + 1, 8 + kRecordSize);
    if (!intact) {
      // Cut short or damaged: the next frame may start anywhere inside it.
      Answer(WireFrame::kNak);
      m_buffer.remove(0, 1);
      continue;
    }
    if (tag != m_family.tag) {  // another family's frame, whole: not ours to take
      Answer(WireFrame::kNak);
      m_buffer.remove(0, kFrameSize);
      continue;
    }
    // The frame pointer looks into m_buffer, so the record is copied out before the buffer
    // changes. The frame is removed before the event, so that parsing during the handler starts at
    // the next frame.
    std::memcpy(&m_record, frame + WireFrame::kHeader, kRecordSize);
    m_buffer.remove(0, kFrameSize);
    m_cells = {0, reinterpret_cast<std::intptr_t>(&m_record)};
    // Cleared for each frame: a handler that does nothing gives NAK, not the answer of the frame
    // before.
    m_taken = 0;
    std::vector<DispVariant> args = {&m_taken, m_cells.data()};
    RaiseEvent(ReceiverFamily::kRecordReady, args);
    if (!m_port.isOpen()) return;  // closed while the delivery was handled
    Answer(m_taken ? WireFrame::kAck : WireFrame::kNak);
  }
}

void SerialReceiver::RegisterAll() {
  for (const ReceiverFamily* f : {&ReceiverFamily::Hfa(), &ReceiverFamily::Oc123(), &ReceiverFamily::Oc500()}) {
    // The factory keeps the family's address and the receiver a reference to it, so the families
    // must outlive both.
    ControlRegistry::Register(f->clsid, [f](QWidget*) { return std::make_unique<SerialReceiver>(*f); });
  }
}

#include "controls/receivers/receiverfamily.h"
#include "controls/receivers/serialreceiver.h"
#include "controls/wire/wireframe.h"
#include "exam/examinationrecord.h"
#include "tests/controls/ptypair.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Starts from r{}, so calls with the same arguments agree in the fields and a test can compare a
// delivery with a fresh Record(n). The day is the tag that tells one record from another.
QByteArray Record(int day, int transferFlag = 7) {
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfTestDateYear = 2026;
  r.TestIdfTestDateMonth = 12;
  r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
  r.TransferFlag = transferFlag;
  r.PtNrMax = 54;
  return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace

class Receiver : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("LUMETRA_RECEIVER_SETTINGS", dir.filePath(u"receivers.ini"_s).toUtf8());
    pty = std::make_unique<PtyPair>(dir.path());
    ASSERT_TRUE(pty->Start());
    rx = std::make_unique<SerialReceiver>(ReceiverFamily::Hfa());
    rx->SetDevice(1, pty->Device());
    // args[0] points to the cell for the host's answer; args[1] points to cells of which the
    // second holds the record's address. The bytes are copied, so later checks don't depend on how
    // long that address stays valid.
    rx->SetEventSink([this](int dispid, std::vector<DispVariant>& args) {
      ASSERT_EQ(dispid, ReceiverFamily::kRecordReady);
      auto* cells = std::get<std::intptr_t*>(args[1]);
      const auto* record = reinterpret_cast<const ExaminationRecord*>(cells[1]);
      delivered.push_back(QByteArray(reinterpret_cast<const char*>(record), sizeof *record));
      if (onDelivery) onDelivery();
      *std::get<std::intptr_t*>(args[0]) = take ? 1 : 0;  // the host took the record, or not
    });
    const ReceiverFamily& f = ReceiverFamily::Hfa();
    rx->PutProperty(f.timeout, 3);  // 0.3 s of silence drops a partial frame
    rx->PutProperty(f.rsPort, 1);
    std::vector<DispVariant> none;
    DispVariant ok;
    // Needs the pty link to exist already, which Start has waited for.
    rx->Invoke(f.checkPort, none, ok);
    ASSERT_TRUE(DispBool(ok));
    perimeter.setPortName(pty->Perimeter());
    ASSERT_TRUE(perimeter.open(QIODevice::ReadWrite));
  }
  // Both ports close before the pair goes. The variable belongs to the whole process, so it is
  // cleared to keep it from reaching later tests.
  void TearDown() override {
    perimeter.close();
    rx.reset();
    pty.reset();
    qunsetenv("LUMETRA_RECEIVER_SETTINGS");
  }
  void Send(const QByteArray& bytes) {
    perimeter.write(bytes);
    perimeter.waitForBytesWritten(2000);
  }
  // The next answer byte from the receiver, or 0.
  char Answer() {
    // Takes one byte only: a test that expects two answers calls this twice, and a surplus answer
    // stays readable for a later check.
    WaitFor([this] { return perimeter.bytesAvailable() > 0; }, 10000);
    char c = 0;
    perimeter.getChar(&c);
    return c;
  }
  // Declared before pty, so destroyed after it: the links lie in this folder.
  QTemporaryDir dir;
  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<SerialReceiver> rx;
  QSerialPort perimeter;
  std::vector<QByteArray> delivered;
  bool take = true;
  // Runs inside the sink, after the record is stored and before the host's answer is written.
  std::function<void()> onDelivery;
};

TEST_F(Receiver, GoodFramesAreAcknowledgedAndDelivered) {
  const QByteArray record = Record(1);
  Send(QByteArray("noise \x02\x01 more noise") + WireFrame::Encode("HFA7", record));  // garbage first
  EXPECT_EQ(Answer(), WireFrame::kAck);
  // The answer depends on what the sink returned, so once it is here the delivery is over and
  // needs no further wait.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], record);
}

TEST_F(Receiver, BadFramesAreRefused) {
  QByteArray bad = WireFrame::Encode("HFA7", Record(2));
  bad[100] = static_cast<char>(bad[100] ^ 1);  // the CRC no longer fits
  Send(bad);
  EXPECT_EQ(Answer(), WireFrame::kNak);
  Send(WireFrame::Encode("OC12", Record(3)));  // another family's frame
  EXPECT_EQ(Answer(), WireFrame::kNak);
  // A frame is delivered before it is answered: after both answers nothing came.
  EXPECT_TRUE(delivered.empty()) << "a refused frame was delivered";
}

TEST_F(Receiver, AFrameCutBySilenceIsDropped) {
  const QByteArray frame = WireFrame::Encode("HFA7", Record(4));
  Send(frame.left(5000));
  ASSERT_TRUE(WaitFor([this] { return rx->PendingBytes() == 5000; }, 10000));
  ASSERT_TRUE(WaitFor([this] { return rx->PendingBytes() == 0; }, 10000));  // dropped after 0.3 s of silence
  Send(WireFrame::Encode("HFA7", Record(5)));
  EXPECT_EQ(Answer(), WireFrame::kAck);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], Record(5));
  EXPECT_EQ(perimeter.bytesAvailable(), 0);
}

TEST_F(Receiver, AVanishingDeviceClosesThePortQuietlyAndItComesBack) {
  Send(WireFrame::Encode("HFA7", Record(6)).left(8000));  // mid-frame ...
  perimeter.close();
  pty->Kill();  // ... the device goes away
  ASSERT_TRUE(WaitFor([this] { return !rx->IsOpen(); }, 10000));
  // While the device is gone the port is tried once a second, each try one error:
  // three more errors take two seconds at least. Errors that flood come faster.
  const int before = rx->ErrorCount();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitFor([&] { return rx->ErrorCount() - before >= 3; }, 20000));
  EXPECT_GE(clock.elapsed(), 1900) << rx->ErrorCount() - before << " errors: they flood";
  ASSERT_TRUE(pty->Start());
  ASSERT_TRUE(WaitFor([this] { return rx->IsOpen(); }, 10000));
  perimeter.setPortName(pty->Perimeter());
  ASSERT_TRUE(perimeter.open(QIODevice::ReadWrite));
  Send(WireFrame::Encode("HFA7", Record(7)));
  EXPECT_EQ(Answer(), WireFrame::kAck);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], Record(7));
}

TEST_F(Receiver, PerimeterSimSendsDemoFieldsAndResendsAfterNak) {
  perimeter.close();
  QProcess sim;
  sim.start(QStringLiteral(PERIMETER_SIM), {u"--device"_s, pty->Perimeter(), u"--demo"_s, u"3"_s, u"--corrupt"_s});
  ASSERT_TRUE(WaitFor([&] { return sim.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
  const QString out = QString::fromUtf8(sim.readAllStandardOutput());
  EXPECT_TRUE(out.contains(u"ramme 1 (ødelagt): NAK"_s)) << out.toStdString();
  ASSERT_EQ(delivered.size(), 3u);
  ExaminationRecord first;
  std::memcpy(&first, delivered[0].constData(), sizeof first);
  EXPECT_EQ(std::int16_t(first.PtNrMax), 54);
}

TEST_F(Receiver, AFrameThatCameWhileTheHandlerRanIsAnsweredWhenItReturns) {
  // The first delivery's handler runs the event loop, as a message box does,
  // while the second frame arrives whole; no byte follows it.
  onDelivery = [this] {
    onDelivery = nullptr;
    const QByteArray second = WireFrame::Encode("HFA7", Record(9));
    Send(second);
    ASSERT_TRUE(WaitFor([&] { return rx->PendingBytes() == second.size(); }, 10000)) << rx->PendingBytes();
  };
  Send(WireFrame::Encode("HFA7", Record(8)));
  EXPECT_EQ(Answer(), WireFrame::kAck);
  EXPECT_EQ(Answer(), WireFrame::kAck);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1], Record(9));
}

TEST_F(Receiver, AGoodFrameRightBehindABadOneIsDelivered) {
  const QByteArray good = WireFrame::Encode("HFA7", Record(11));
  QByteArray crc = WireFrame::Encode("HFA7", Record(10));
  crc[200] = static_cast<char>(crc[200] ^ 1);
  QByteArray length = WireFrame::Encode("HFA7", Record(10));
  length[5] = 0x10;  // a length that is not a record's
  const QByteArray cut = WireFrame::Encode("HFA7", Record(10)).left(9000);  // the cable pulled mid-frame
  QByteArray etx = WireFrame::Encode("HFA7", Record(10));
  etx[etx.size() - 1] = 0x04;
  // All four cases use one connection, so state left over from one bad frame would spoil the next.
  // The cut case is the hardest: of a 15214-byte frame 9000 bytes are sent, so the first 6214
  // bytes of the good frame fill up the missing length, and its start lies within the refused
  // stretch.
  for (const QByteArray& bad : {crc, length, cut, etx}) {
    delivered.clear();
    Send(bad + good);  // at once, no pause between them
    EXPECT_EQ(Answer(), WireFrame::kNak);
    EXPECT_EQ(Answer(), WireFrame::kAck);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Record(11));
    // Gives a surplus answer 300 ms to arrive before the count below.
    WaitFor([this] { return perimeter.bytesAvailable() > 0; }, 300);
    EXPECT_EQ(perimeter.bytesAvailable(), 0) << "one answer per frame";
  }
}

TEST_F(Receiver, ARecordTheHostDoesNotTakeIsAnsweredNak) {
  take = false;
  Send(WireFrame::Encode("HFA7", Record(12)));
  EXPECT_EQ(Answer(), WireFrame::kNak);
  // The record did reach the sink; the NAK comes from the 0 it wrote.
  EXPECT_EQ(delivered.size(), 1u);
  rx->SetEventSink(nullptr);  // nobody listening at all
  Send(WireFrame::Encode("HFA7", Record(13)));
  EXPECT_EQ(Answer(), WireFrame::kNak);
}

TEST(PerimeterSimLine, WaitsForTheFrameTimeAndIgnoresStaleAnswers) {
  QTemporaryDir dir;
  PtyPair pty(dir.path());
  ASSERT_TRUE(pty.Start());
  QSerialPort receiver(pty.Device());
  ASSERT_TRUE(receiver.open(QIODevice::ReadWrite));
  receiver.write(QByteArray(1, WireFrame::kNak));  // an answer left on the line from before
  receiver.waitForBytesWritten(2000);
  // socat relays it to the perimeter's end: wait until it waits there, so it is
  // stale when the simulator starts. The descriptor stays open to the end, so
  // the pty is never closed by its last user in between.
  const int line = ::open(pty.Perimeter().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(line, 0);
  // A failed ASSERT returns from the test early, so the descriptor is closed by a destructor.
  struct CloseLine {
    int fd;
    ~CloseLine() { ::close(fd); }
  } closeLine{line};
  // FIONREAD counts the waiting bytes without reading them, so the stale NAK stays there for the
  // simulator.
  ASSERT_TRUE(WaitFor([line] {
    int pending = 0;
    return ::ioctl(line, FIONREAD, &pending) == 0 && pending > 0;
  }, 5000));
  QProcess sim;
  sim.start(QStringLiteral(PERIMETER_SIM), {u"--device"_s, pty.Perimeter(), u"--demo"_s, u"1"_s, u"--parity"_s,
                                            u"E"_s, u"--data-bits"_s, u"8"_s, u"--stop-bits"_s, u"1"_s});
  ASSERT_TRUE(sim.waitForStarted(5000));
  // A slow receiver: it answers 6 s after the frame, within what 9600 baud needs.
  // The wait is the case itself: the simulator tells nothing while it waits, so
  // only an answer that late shows it did not give up and send again.
  QByteArray got;
  ASSERT_TRUE(WaitFor([&] {
    got += receiver.readAll();
    return got.size() >= 15214;
  }, 20000));
  // With start, 8 data, parity and stop bit a byte takes 11 bits, so the frame needs 15214 * 11 /
  // 9600, about 17.4 s, on a real line. Six seconds of silence are no reason to send again.
  EXPECT_FALSE(WaitFor([&] {
    got += receiver.readAll();
    return got.size() > 15214;
  }, 6000)) << "sent again before the answer";
  receiver.write(QByteArray(1, WireFrame::kAck));
  receiver.waitForBytesWritten(2000);
  ASSERT_TRUE(WaitFor([&] { return sim.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardOutput().toStdString();
  EXPECT_EQ(got.size(), 15214) << "one frame, not sent again";

  QProcess bad;
  bad.start(QStringLiteral(PERIMETER_SIM), {u"--device"_s, pty.Perimeter(), u"--demo"_s, u"1"_s, u"--parity"_s, u"Q"_s});
  ASSERT_TRUE(bad.waitForFinished(10000));
  EXPECT_EQ(bad.exitCode(), 2);
}

TEST(ReceiverSettings, PortCheckFailsForAMissingDevice) {
  QTemporaryDir dir;
  qputenv("LUMETRA_RECEIVER_SETTINGS", dir.filePath(u"receivers.ini"_s).toUtf8());
  SerialReceiver rx(ReceiverFamily::Oc500());
  rx.SetDevice(2, dir.filePath(u"none"_s));
  const ReceiverFamily& f = ReceiverFamily::Oc500();
  rx.PutProperty(f.rsPort, 2);
  rx.PutProperty(f.baudrate, 19200);
  std::vector<DispVariant> none;
  // Starts as true, so the check below passes only if Invoke stores false.
  DispVariant ok = true;
  rx.Invoke(f.checkPort, none, ok);
  EXPECT_FALSE(DispBool(ok));
  DispVariant baud;
  rx.GetProperty(f.baudrate, baud);
  EXPECT_EQ(DispInt(baud), 19200);
  DispVariant unknown;
  EXPECT_FALSE(rx.GetProperty(99, unknown));
  qunsetenv("LUMETRA_RECEIVER_SETTINGS");
}

TEST(ReceiverPages, ThePagesSetTheSettingsAndTheDevices) {
  QTemporaryDir dir;
  qputenv("LUMETRA_RECEIVER_SETTINGS", dir.filePath(u"receivers.ini"_s).toUtf8());
  SerialReceiver rx(ReceiverFamily::Oc123());
  const ReceiverFamily& f = ReceiverFamily::Oc123();
  // Queued before DoVerb, which blocks while the modal pages are open; the lambda then runs in
  // their event loop.
  QTimer::singleShot(0, [&dir] {
    auto* pages = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(pages, nullptr);
    // A failed ASSERT only leaves the lambda, and open pages would keep DoVerb from returning.
    // After accept they are hidden, so the destructor does nothing.
    struct Close {  // the pages close whatever the checks say
      QDialog* d;
      ~Close() { d->isVisible() ? d->reject() : void(); }
    } close{pages};
    // Boxes and line edits are picked by position, so reordering the pages' widgets breaks these
    // indexes.
    const auto boxes = pages->findChildren<QComboBox*>();
    ASSERT_GE(boxes.size(), 2);
    boxes[0]->setCurrentIndex(2);  // port: COM3
    boxes[1]->setCurrentIndex(boxes[1]->findData(19200));
    QList<QLineEdit*> devices;
    // A spin box has an inner line edit whose parent is the spin box; those are left out, so that
    // index 2 is the device of port 3.
    for (QLineEdit* e : pages->findChildren<QLineEdit*>())
      if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget())) devices << e;
    ASSERT_EQ(devices.size(), 5);
    devices[2]->setText(dir.filePath(u"ttyUSB0"_s));
    pages->accept();
  });
  QWidget owner;
  EXPECT_TRUE(rx.DoVerb(DispatchControl::kVerbProperties, &owner, QRect(0, 0, 250, 110)));
  DispVariant v;
  rx.GetProperty(f.rsPort, v);
  EXPECT_EQ(DispInt(v), 3);
  rx.GetProperty(f.baudrate, v);
  EXPECT_EQ(DispInt(v), 19200);
  EXPECT_EQ(rx.DeviceOf(3), dir.filePath(u"ttyUSB0"_s));
  // A second receiver has only the settings file to learn the device from.
  EXPECT_EQ(SerialReceiver(ReceiverFamily::Oc123()).DeviceOf(3), dir.filePath(u"ttyUSB0"_s));  // kept in the file
  EXPECT_FALSE(rx.DoVerb(0, &owner, {}));
  qunsetenv("LUMETRA_RECEIVER_SETTINGS");
}

// The wire frame as the frame layout gives it, written out here: STX, the tag
// "HFA7", the length 15200 as u32 LE, a payload of bytes i mod 251, the CRC-32 of
// tag, length and payload (the zlib / ISO-HDLC polynomial, worked out with
// Python's zlib.crc32) as u32 LE, ETX. The encoder must make exactly these bytes
// and the receiver must take them.
namespace {

QByteArray KnownPayload() {
  QByteArray payload(15200, '\0');
  for (int i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i % 251);
  return payload;
}

QByteArray KnownFrame() {
  return QByteArray::fromHex("02" "48464137" "603b0000") + KnownPayload() + QByteArray::fromHex("8abf2ac7" "03");
}

}  // namespace

TEST(WireFrameKnownAnswer, TheCrcIsCrc32OfTheCheckString) {
  // The standard check value of CRC-32/ISO-HDLC for "123456789".
  EXPECT_EQ(WireFrame::Crc("123456789", 9), 0xCBF43926u);
}

TEST(WireFrameKnownAnswer, TheEncoderWritesTheFrameOfTheLayout) {
  EXPECT_EQ(WireFrame::Encode("HFA7", KnownPayload()).toHex(), KnownFrame().toHex());
}

TEST_F(Receiver, AFrameWrittenOutFromTheLayoutIsTaken) {
  Send(KnownFrame());
  EXPECT_EQ(Answer(), WireFrame::kAck);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], KnownPayload());
}

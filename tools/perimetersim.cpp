// perimeter-sim: sends examination records to a serial device in the receivers'
// wire format, one frame per record, and waits for each answer.
#include "controls/wire/wireframe.h"
#include "exam/examinationrecord.h"
#include "demo/demofield.h"
#include "platform/system/uitext.h"
#include "platform/system/toollanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QStringList>

#include <cstring>
#include <iostream>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString UsageText() {
  return UI_TR("Lumetra",
      "Bruk: perimeter-sim --device ENHET [--type 1|2|3] [--baud N] [--parity N|E|O|M|S] [--data-bits 7|8]\n"
      "                    [--stop-bits 1|2] [--demo N | FIL...] [--corrupt]\n"
      "  Sender hver post (en FIL på 15200 byte, eller N genererte 24-2-felt) som én ramme\n"
      "  og venter på ACK; en NAK sender rammen igjen, opptil tre ganger. Linjen har som standard\n"
      "  mottakernes egne standardverdier: 9600 baud, 8 databiter, jevn paritet, 1 stoppbit.\n"
      "  Ventetiden på et svar følger av linjehastigheten og rammestørrelsen.\n"
      "  --corrupt  sender den første rammen med feil CRC rett før den gode\n"
      "  Avslutningsstatus: 0 når hver ramme ble kvittert, 1 ellers, 2 for gale argumenter.\n");
}

int Usage() {
  std::cerr << UsageText().toStdString();
  return 2;
}

// The answer byte to a frame, or 0 after the wait.
char Answer(QSerialPort& port, int waitMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < waitMs) {
    // Bytes already buffered must be tested first, since waitForReadyRead reports only new data.
    // The wait gets just the time left: with 8000 ms allowed and 3000 gone, 5000.
    if (port.bytesAvailable() > 0 || port.waitForReadyRead(static_cast<int>(waitMs - timer.elapsed()))) {
      char c = 0;
      while (port.getChar(&c)) {
        // Other bytes are skipped. The first answer returns at once and later ones stay in the
        // port's buffer, which lets main collect the answers to a corrupted and a good frame with
        // two calls.
        if (c == WireFrame::kAck || c == WireFrame::kNak) return c;
      }
    }
  }
  return 0;
}

bool Send(QSerialPort& port, const QByteArray& frame, int waitMs) {
  port.write(frame);
  // write only queues the bytes; with no event loop running, the waits are what drive them out.
  // waitMs bounds each wait, not the whole frame, and a failed wait still counts as success if
  // nothing is left to send.
  while (port.bytesToWrite() > 0) {
    if (!port.waitForBytesWritten(waitMs)) return port.bytesToWrite() == 0;
  }
  return true;
}

// Answers left from an earlier frame must not count for the next one.
void FlushAnswers(QSerialPort& port) {
  // The zero wait takes in bytes that have already arrived, readAll empties the port object's
  // buffer, and clear discards what the driver still holds.
  port.waitForReadyRead(0);
  port.readAll();
  port.clear(QSerialPort::Input);
}

// How long a frame takes on the line, in ms: start bit, data bits, parity and
// stop bits for every byte.
int FrameMs(qsizetype bytes, int baud, int dataBits, bool parity, int stopBits) {
  const qint64 bitsPerByte = 1 + dataBits + (parity ? 1 : 0) + stopBits;
  // The division rounds down, hence the added millisecond: 960 bytes of 11 bits at 9600 baud give
  // 1100 + 1. baud must be above zero, which main checks.
  return static_cast<int>(bytes * bitsPerByte * 1000 / baud) + 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  UiTranslation translation;  // every line in the locale's language
  InstallToolLanguage(translation);
  QStringList args = app.arguments().mid(1);
  QString device;
  int type = 1;
  int demo = 0;
  int baud = 9600;
  QString parity = u"E"_s;
  int dataBits = 8;
  int stopBits = 1;
  bool corrupt = false;
  QStringList files;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Steps past the value so that the loop does not read it as an option or file. At the end of
    // the list it yields an empty string, which toInt turns into 0; a trailing --baud is thus
    // rejected below.
    auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == u"--help"_s || a == u"-h"_s) {
      std::cout << UsageText().toStdString();
      return 0;
    } else if (a == u"--device"_s) {
      device = next();
    } else if (a == u"--type"_s) {
      type = next().toInt();
    } else if (a == u"--demo"_s) {
      demo = next().toInt();
    } else if (a == u"--baud"_s) {
      baud = next().toInt();
    } else if (a == u"--parity"_s) {
      parity = next().toUpper();
    } else if (a == u"--data-bits"_s) {
      dataBits = next().toInt();
    } else if (a == u"--stop-bits"_s) {
      stopBits = next().toInt();
    } else if (a == u"--corrupt"_s) {
      corrupt = true;
    } else if (a.startsWith(u"--"_s)) {
      return Usage();
    } else {
      files << a;
    }
  }
  // Exactly one source of records is required: neither --demo nor files gives true == true, both
  // give false == false, and either case shows the usage.
  if (device.isEmpty() || type < 1 || type > 3 || (demo <= 0) == files.isEmpty() || baud <= 0) return Usage();
  const QString parities = u"NEOMS"_s;
  // The length test is needed because contains would also accept an empty string or NE.
  if (parity.size() != 1 || !parities.contains(parity) || (dataBits != 7 && dataBits != 8) ||
      (stopBits != 1 && stopBits != 2))
    return Usage();

  std::vector<QByteArray> records;
  for (const QString& file : files) {
    QFile f(file);
    // The files are read before the port is opened, so one bad file stops the run with nothing
    // sent.
    if (!f.open(QIODevice::ReadOnly) || f.size() != ExaminationRecord::kSize) {
      std::cerr << "perimeter-sim: " << UI_TR("Lumetra", "%1 er ikke en undersøkelsespost på 15200 byte").arg(file).toStdString()
                << '\n';
      return 1;
    }
    records.push_back(f.readAll());
  }
  // The fixed seed repeats the same random sequence on each run; the examination times still
  // follow the clock.
  std::mt19937 rng(42);
  const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
  for (int k = 0; k < demo; ++k) {
    const ExaminationRecord r = DemoField::Make(0, QDate(1950, 3, 1), k % 2 ? 'S' : 'D', start.addSecs(120 * k),
                                                0.5, k + 1, rng);
    records.emplace_back(reinterpret_cast<const char*>(&r), ExaminationRecord::kSize);
  }

  QSerialPort port(device);
  if (!port.open(QIODevice::ReadWrite)) {
    std::cerr << "perimeter-sim: "
              << UI_TR("Lumetra", "kan ikke åpne %1: %2").arg(device, port.errorString()).toStdString() << '\n';
    return 1;
  }
  port.setBaudRate(baud);
  port.setDataBits(dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
  const QSerialPort::Parity parityModes[] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                                             QSerialPort::MarkParity, QSerialPort::SpaceParity};
  // The array follows the letter order of parities: E is index 1 and picks EvenParity.
  port.setParity(parityModes[parities.indexOf(parity)]);
  port.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  // A whole frame takes about 16 s at 9600 baud: wait that long and half again,
  // plus time for the receiving program to take the record.
  const int frameMs = FrameMs(WireFrame::kHeader + ExaminationRecord::kSize + WireFrame::kTrailer, baud, dataBits,
                              parity != u"N"_s, stopBits);
  // A frameMs of 2000 gives 2000 + 1000 + 5000 = 8000 ms.
  const int waitMs = frameMs + frameMs / 2 + 5000;
  const QByteArray tag = type == 1 ? "HFA7" : type == 2 ? "OC12" : "OC50";
  int failed = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const QByteArray frame = WireFrame::Encode(tag, records[k]);
    char answer = 0;
    int attempt = 0;
    FlushAnswers(port);
    if (corrupt && k == 0) {
      QByteArray bad = frame;
      bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 0x5A);
      // Both frames leave in one write, with no flush between them, so two answers are expected,
      // in the order of the frames.
      Send(port, bad + frame, waitMs);  // the good frame right behind the bad one
      std::cout << UI_TR("Lumetra", "ramme 1 (ødelagt): %1")
                       .arg(Answer(port, waitMs) == WireFrame::kNak ? u"NAK"_s : UI_TR("Lumetra", "ingen NAK"))
                       .toStdString()
                << '\n';
      // This answer belongs to the good frame, whose sending counts as the first attempt and
      // leaves two more.
      answer = Answer(port, waitMs);
      attempt = 1;
    }
    // Silence is treated like a NAK: the frame goes out again, with three sends of the good frame
    // at most.
    for (; attempt < 3 && answer != WireFrame::kAck; ++attempt) {
      FlushAnswers(port);
      Send(port, frame, waitMs);
      answer = Answer(port, waitMs);
    }
    // Answer yields only ACK, NAK or 0, so a nonzero value other than ACK is a NAK.
    const QString said = answer == WireFrame::kAck ? u"ACK"_s : answer ? u"NAK"_s : UI_TR("Lumetra", "intet svar");
    std::cout << UI_TR("Lumetra", "ramme %1: %2").arg(k + 1).arg(said).toStdString() << '\n';
    // A record that fails is counted and the loop goes on to the next one; a single failure is
    // enough for exit status 1.
    failed += answer != WireFrame::kAck;
  }
  return failed == 0 ? 0 : 1;
}

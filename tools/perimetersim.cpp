// perimeter-sim: sends examination records to a serial device in the receivers'
// wire format, one frame per record, and waits for each answer.
#include "controls/receivers/wireframe.h"
#include "exam/examinationrecord.h"
#include "demo/demofield.h"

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

const char kUsage[] =
    "Usage: perimeter-sim --device DEV [--type 1|2|3] [--baud N] [--demo N | FILE...] [--corrupt]\n"
    "  Sends each record (a FILE of 15200 bytes, or N generated 24-2 fields) as one frame\n"
    "  and waits for ACK; a NAK sends the frame again, up to three times.\n"
    "  --corrupt  sends the first frame once with a wrong CRC first\n"
    "  Exit status: 0 when every frame was acknowledged, 1 otherwise, 2 for bad arguments.\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// The answer byte to a frame, or 0 after the wait.
char Answer(QSerialPort& port, int waitMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < waitMs) {
    if (port.bytesAvailable() > 0 || port.waitForReadyRead(static_cast<int>(waitMs - timer.elapsed()))) {
      char c = 0;
      while (port.getChar(&c)) {
        if (c == WireFrame::kAck || c == WireFrame::kNak) return c;
      }
    }
  }
  return 0;
}

bool Send(QSerialPort& port, const QByteArray& frame) {
  port.write(frame);
  return port.waitForBytesWritten(5000) || port.bytesToWrite() == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString device;
  int type = 1;
  int demo = 0;
  int baud = 9600;
  bool corrupt = false;
  QStringList files;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == u"--help"_s || a == u"-h"_s) {
      std::cout << kUsage;
      return 0;
    } else if (a == u"--device"_s) {
      device = next();
    } else if (a == u"--type"_s) {
      type = next().toInt();
    } else if (a == u"--demo"_s) {
      demo = next().toInt();
    } else if (a == u"--baud"_s) {
      baud = next().toInt();
    } else if (a == u"--corrupt"_s) {
      corrupt = true;
    } else if (a.startsWith(u"--"_s)) {
      return Usage();
    } else {
      files << a;
    }
  }
  if (device.isEmpty() || type < 1 || type > 3 || (demo <= 0) == files.isEmpty() || baud <= 0) return Usage();

  std::vector<QByteArray> records;
  for (const QString& file : files) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() != ExaminationRecord::kSize) {
      std::cerr << "perimeter-sim: " << file.toStdString() << " is not a 15200-byte examination record\n";
      return 1;
    }
    records.push_back(f.readAll());
  }
  std::mt19937 rng(42);
  const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
  for (int k = 0; k < demo; ++k) {
    const ExaminationRecord r = DemoField::Make(0, QDate(1950, 3, 1), k % 2 ? 'S' : 'D', start.addSecs(120 * k),
                                                0.5, k + 1, rng);
    records.emplace_back(reinterpret_cast<const char*>(&r), ExaminationRecord::kSize);
  }

  QSerialPort port(device);
  if (!port.open(QIODevice::ReadWrite)) {
    std::cerr << "perimeter-sim: cannot open " << device.toStdString() << ": " << port.errorString().toStdString() << '\n';
    return 1;
  }
  port.setBaudRate(baud);
  const QByteArray tag = type == 1 ? "HFA7" : type == 2 ? "OC12" : "OC50";
  int failed = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const QByteArray frame = WireFrame::Encode(tag, records[k]);
    if (corrupt && k == 0) {
      QByteArray bad = frame;
      bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 0x5A);
      Send(port, bad);
      std::cout << "frame 1 (corrupted): " << (Answer(port, 5000) == WireFrame::kNak ? "NAK" : "no NAK") << '\n';
    }
    char answer = 0;
    for (int attempt = 0; attempt < 3 && answer != WireFrame::kAck; ++attempt) {
      Send(port, frame);
      answer = Answer(port, 5000);
    }
    std::cout << "frame " << k + 1 << ": " << (answer == WireFrame::kAck ? "ACK" : answer ? "NAK" : "no answer") << '\n';
    failed += answer != WireFrame::kAck;
  }
  return failed == 0 ? 0 : 1;
}

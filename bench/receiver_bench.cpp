// A receiver on a socat pty pair: how long after the last byte of a frame has
// been read the record reaches the host, and whether a burst of 100
// back-to-back frames arrives whole.
#include "controls/receivers/receiverfamily.h"
#include "controls/receivers/serialreceiver.h"
#include "controls/wire/wireframe.h"
#include "exam/examinationrecord.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Steady-clock time, so a wall-clock adjustment can't distort a latency. The subtraction in the
// event sink holds only while LastArrivalNs counts from the same clock.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void BM_ReceiverBurst100(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("LUMETRA_RECEIVER_SETTINGS", dir.filePath(QStringLiteral("receivers.ini")).toUtf8());
  const QString dev = dir.filePath(QStringLiteral("dev"));
  const QString sim = dir.filePath(QStringLiteral("sim"));
  QProcess socat;
  // raw and echo=0 let the binary frames pass unaltered and keep them from being echoed to their
  // sender. The links appear some time after the process starts, hence the wait for both paths.
  socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + dev,
                                        QStringLiteral("pty,raw,echo=0,link=") + sim});
  socat.waitForStarted();
  while (!QFile::exists(dev) || !QFile::exists(sim)) QThread::msleep(5);

  SerialReceiver rx(ReceiverFamily::Hfa());
  rx.SetDevice(1, dev);
  std::vector<double> latencyUs;
  int delivered = 0;
  rx.SetEventSink([&](int, std::vector<DispVariant>& args) {
    latencyUs.push_back(static_cast<double>(NowNs() - rx.LastArrivalNs()) / 1000.0);
    ++delivered;
    *std::get<std::intptr_t*>(args[0]) = 1;  // taken
  });
  rx.PutProperty(ReceiverFamily::Hfa().baudrate, 115200);
  rx.PutProperty(ReceiverFamily::Hfa().rsPort, 1);
  std::vector<DispVariant> none;
  DispVariant ok;
  rx.Invoke(ReceiverFamily::Hfa().checkPort, none, ok);
  if (!DispBool(ok)) {
    // SkipWithError does not leave the function, so the return is needed.
    state.SkipWithError("port not open");
    return;
  }

  ExaminationRecord r{};
  r.PtNrMax = 54;
  const QByteArray frame = WireFrame::Encode("HFA7", QByteArray(reinterpret_cast<const char*>(&r), sizeof r));
  // O_NOCTTY keeps the pty from becoming this process's controlling terminal.
  const int fd = ::open(sim.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  for (auto _ : state) {
    delivered = 0;
    // The perimeter writes 100 frames back to back from a thread of its own; the
    // 100 ACK bytes wait in the pty.
    std::thread perimeter([&] {
      for (int k = 0; k < 100; ++k) {
        const char* p = frame.constData();
        qsizetype left = frame.size();
        while (left > 0) {
          // A write may take only part of a frame; p and left resume at the first unsent byte, so
          // frames stay contiguous.
          const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
          if (n > 0) {
            p += n;
            left -= n;
          }
        }
      }
    });
    QElapsedTimer timer;
    // The deadline ends the wait after 20 s if frames are lost, leaving delivered below 100.
    timer.start();
    while (delivered < 100 && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The thread borrows fd and frame by reference, so it must end before the next burst starts or
    // fd is closed.
    perimeter.join();
    // Overwritten by each burst, so the report shows the last one's count.
    state.counters["delivered"] = delivered;
  }
  ::close(fd);
  std::sort(latencyUs.begin(), latencyUs.end());
  if (!latencyUs.empty()) {
    // Samples from all bursts are pooled: 5 bursts of 100 give 500, and index 250 is the upper of
    // the two middle values.
    state.counters["latency_us_median"] = latencyUs[latencyUs.size() / 2];
    state.counters["latency_us_max"] = latencyUs.back();
  }
  socat.kill();
  socat.waitForFinished();
}
BENCHMARK(BM_ReceiverBurst100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before the benchmark pumps events, so main is written out
  // here.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include "tests/controls/ptypair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

PtyPair::PtyPair(const QString& folder) : m_folder(folder) {}

PtyPair::~PtyPair() { Kill(); }

bool PtyPair::Start() {
  m_socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + Device(), QStringLiteral("pty,raw,echo=0,link=") + Perimeter()});
  if (!m_socat.waitForStarted(5000)) return false;
  return WaitFor([this] { return QFile::exists(Device()) && QFile::exists(Perimeter()); }, 5000);
}

void PtyPair::Kill() {
  // The links go with the pair: a dangling one could later point at a pty
  // number another test's pair has been given.
  if (m_socat.state() != QProcess::NotRunning) {
    m_socat.terminate();
    if (!m_socat.waitForFinished(3000)) {
      m_socat.kill();
      m_socat.waitForFinished(3000);
    }
  }
  QFile::remove(Device());
  QFile::remove(Perimeter());
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

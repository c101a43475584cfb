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
  if (m_socat.state() == QProcess::NotRunning) return;
  m_socat.kill();
  m_socat.waitForFinished(5000);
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

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// A socat pty pair: the receiver's device and the perimeter's end.
class PtyPair {
 public:
  explicit PtyPair(const QString& folder);
  ~PtyPair();
  bool Start();
  void Kill();
  QString Device() const { return m_folder + QStringLiteral("/dev"); }
  QString Perimeter() const { return m_folder + QStringLiteral("/sim"); }

 private:
  QString m_folder;
  QProcess m_socat;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int ms);

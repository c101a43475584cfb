#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's rsyslogd as the clinic's log collector: TCP on a free loopback port
// (TLS with a certificate of its own CA for 127.0.0.1 when asked), every message
// as it came, one a line, into a file. Started by the test, stopped with it.
class RsyslogCollector {
 public:
  explicit RsyslogCollector(bool tls = false);
  ~RsyslogCollector();
  RsyslogCollector(const RsyslogCollector&) = delete;
  RsyslogCollector& operator=(const RsyslogCollector&) = delete;

  // Starts it (again on the same port); empty when it listens, else why not.
  QString Start();
  void Stop();
  int Port() const { return m_port; }
  QString File() const { return m_dir.filePath(QStringLiteral("collected.log")); }
  QString CaFile() const { return m_dir.filePath(QStringLiteral("ca.crt")); }
  // The file's lines; waits (a bound, not a pause) until it holds at least count.
  QByteArrayList Lines(int count = 0) const;

 private:
  QString MakeCertificates();

  bool m_tls;
  QTemporaryDir m_dir;
  int m_port = 0;
  QProcess m_process;
};

/*
 * Runs a real rsyslogd as a child process and reads back what it collected. The constructor picks
 * the port; Start makes certificates if TLS is wanted, writes the configuration, launches the
 * daemon and returns once the port answers. Lines then polls the output file. Port, certificates
 * and output all outlive Stop, so a later Start resumes at the same address.
 */
#include "tests/db/rsyslogcollector.h"

#include "tests/db/pgtestcluster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

RsyslogCollector::RsyslogCollector(bool tls) : m_tls(tls) { m_port = PgTestCluster::FreePort(); }

// Stops the daemon before the members go, so it no longer writes into m_dir when that folder is
// removed.
RsyslogCollector::~RsyslogCollector() { Stop(); }

QString RsyslogCollector::MakeCertificates() {
  const QString dir = m_dir.path();
  QFile config(dir + u"/openssl.cnf"_s);
  if (!config.open(QIODevice::WriteOnly)) return u"cannot write the openssl configuration"_s;
  config.write("[req]\ndistinguished_name = dn\n[dn]\n"
               "[ca]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
               "[server]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
               "extendedKeyUsage = serverAuth\nsubjectAltName = DNS:localhost,IP:127.0.0.1\n");
  config.close();
  // With -nodes the keys are stored unencrypted, so nothing stops to ask for a passphrase.
  const QStringList key = {u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s,
                           u"-config"_s, dir + u"/openssl.cnf"_s};
  // Order matters: the CA's key and certificate, then the server's key and request, then the CA
  // signs that request.
  const QList<QStringList> steps = {
      QStringList{u"req"_s, u"-x509"_s, u"-extensions"_s, u"ca"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                  u"/CN=Test log collector CA"_s, u"-keyout"_s, dir + u"/ca.key"_s, u"-out"_s, dir + u"/ca.crt"_s} + key,
      QStringList{u"req"_s, u"-new"_s, u"-subj"_s, u"/CN=localhost"_s, u"-keyout"_s, dir + u"/server.key"_s,
                  u"-out"_s, dir + u"/server.csr"_s} + key,
      {u"x509"_s, u"-req"_s, u"-in"_s, dir + u"/server.csr"_s, u"-CA"_s, dir + u"/ca.crt"_s, u"-CAkey"_s,
       dir + u"/ca.key"_s, u"-set_serial"_s, u"2"_s, u"-days"_s, u"2"_s, u"-extfile"_s, dir + u"/openssl.cnf"_s,
       u"-extensions"_s, u"server"_s, u"-out"_s, dir + u"/server.crt"_s},
  };
  for (const QStringList& step : steps) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"openssl"_s, step);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      return u"openssl %1: %2"_s.arg(step.first(), QString::fromLocal8Bit(openssl.readAll()));
  }
  return {};
}

QString RsyslogCollector::Start() {
  if (m_process.state() != QProcess::NotRunning) return {};
  const QString dir = m_dir.path();
  // Certificates are reused on a restart, so a client already holding CaFile() can still verify
  // the server.
  if (m_tls && !QFile::exists(dir + u"/server.crt"_s)) {
    const QString why = MakeCertificates();
    if (!why.isEmpty()) return why;
  }
  QString text = u"global(workDirectory=\"%1\" maxMessageSize=\"64k\")\n"_s.arg(dir);
  // Mode 1 makes the listener speak TLS; anon means clients need no certificate of their own.
  if (m_tls)
    text += u"global(DefaultNetstreamDriverCAFile=\"%1/ca.crt\" DefaultNetstreamDriverCertFile=\"%1/server.crt\" "
            u"DefaultNetstreamDriverKeyFile=\"%1/server.key\")\n"
            u"module(load=\"imtcp\" StreamDriver.Name=\"gtls\" StreamDriver.Mode=\"1\" StreamDriver.AuthMode=\"anon\")\n"_s
                .arg(dir);
  else
    text += u"module(load=\"imtcp\")\n"_s;
  // arg() replaces only numbered markers, so %rawmsg% reaches rsyslog intact. flushOnTXEnd puts
  // messages in the file while the daemon still runs, which Lines depends on.
  text += u"template(name=\"raw\" type=\"string\" string=\"%rawmsg%\\n\")\n"
          u"input(type=\"imtcp\" port=\"%1\" address=\"127.0.0.1\")\n"
          u"action(type=\"omfile\" file=\"%2\" template=\"raw\" flushOnTXEnd=\"on\")\n"_s.arg(m_port).arg(File());
  QFile config(dir + u"/rsyslog.conf"_s);
  if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) return u"cannot write rsyslog.conf"_s;
  config.write(text.toUtf8());
  config.close();
  m_process.setProcessChannelMode(QProcess::MergedChannels);
  // With -n the daemon stays in the foreground, so m_process is the daemon itself and Stop can end
  // it. The private pid file keeps it apart from a system rsyslogd.
  m_process.start(u"/usr/sbin/rsyslogd"_s, {u"-n"_s, u"-f"_s, dir + u"/rsyslog.conf"_s, u"-i"_s, dir + u"/rsyslogd.pid"_s});
  if (!m_process.waitForStarted(10000)) return u"rsyslogd did not start: "_s + m_process.errorString();
  // Listening once a connection is taken.
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    if (m_process.state() == QProcess::NotRunning)
      return u"rsyslogd ended: "_s + QString::fromLocal8Bit(m_process.readAll());
    QTcpSocket probe;
    probe.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(m_port));
    if (probe.waitForConnected(200)) {
      // The probe sends nothing, so it adds no line to the collected file. It shows that TCP
      // connects, not that a TLS handshake works.
      probe.abort();
      return {};
    }
    QThread::msleep(20);
  }
  return u"rsyslogd does not listen on port %1"_s.arg(m_port);
}

void RsyslogCollector::Stop() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  // A polite end gets ten seconds before the process is killed.
  if (!m_process.waitForFinished(10000)) {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
}

QByteArrayList RsyslogCollector::Lines(int count) const {
  QDeadlineTimer deadline(20000);
  QByteArrayList lines;
  // The body runs at least once, so a count of 0 returns the present lines without waiting. After
  // 20 seconds it returns what there is, so callers must check the size.
  do {
    QFile file(File());
    if (file.open(QIODevice::ReadOnly)) lines = file.readAll().split('\n');
    // Splitting "a\nb\n" gives a, b and an empty piece after the last newline; that piece is no
    // message.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() >= count) break;
    // Keeps this thread's event loop turning, so a sender that lives on it can still deliver while
    // we wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  } while (!deadline.hasExpired());
  return lines;
}

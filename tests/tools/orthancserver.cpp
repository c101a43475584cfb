/*
 * Runs an Orthanc process for a test and talks to it through the curl program. The constructor
 * writes a JSON configuration into the temporary folder, starts the server on it and polls Rest()
 * until the server describes itself, so Rest() already depends on m_httpPort there. Failure is
 * reported through m_error, which callers check before using the ports.
 */
#include "tests/tools/orthancserver.h"

#include "tests/db/pgtestcluster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;

OrthancServer::OrthancServer(const QJsonObject& extra) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Ports are chosen before Orthanc binds them, so another process may take one in between; each
    // attempt picks a new pair.
    m_dicomPort = PgTestCluster::FreePort();
    m_httpPort = PgTestCluster::FreePort();
    QJsonObject config{{u"Name"_s, u"lumetra-test"_s},
                       {u"StorageDirectory"_s, m_folder.filePath(u"storage"_s)},
                       {u"IndexDirectory"_s, m_folder.filePath(u"index"_s)},
                       {u"DicomAet"_s, AeTitle()},
                       {u"DicomPort"_s, m_dicomPort},
                       {u"HttpPort"_s, m_httpPort},
                       {u"RemoteAccessAllowed"_s, false},
                       {u"AuthenticationEnabled"_s, false},
                       {u"DicomCheckCalledAet"_s, true},
                       {u"UnknownSopClassAccepted"_s, true},
                       {u"Plugins"_s, QJsonArray()},
                       {u"HttpDescribeErrors"_s, true}};
    // Keys in extra replace the defaults above, but a port given here would not reach m_dicomPort
    // or m_httpPort, which the accessor and Rest() use.
    for (auto it = extra.begin(); it != extra.end(); ++it) config.insert(it.key(), it.value());
    const QString path = m_folder.filePath(u"orthanc.json"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
      m_error = u"cannot write the configuration"_s;
      return;
    }
    f.write(QJsonDocument(config).toJson());
    // Closing flushes the file before Orthanc reads it.
    f.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(u"Orthanc"_s, {path});
    if (!m_process.waitForStarted(10000)) {
      m_error = u"Orthanc did not start: "_s + m_process.errorString();
      return;
    }
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
      if (Rest(u"/system"_s).contains("DicomAet")) {
        // An earlier attempt may have left its message here.
        m_error.clear();
        return;
      }
      QThread::msleep(100);
    }
    m_error = u"Orthanc did not answer: "_s + QString::fromLocal8Bit(m_process.readAll());
    m_process.kill();
    // The process must have ended before the next attempt can start it again.
    m_process.waitForFinished(5000);
  }
}

OrthancServer::~OrthancServer() {
  // Also covers a constructor that returned before starting anything.
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  if (!m_process.waitForFinished(10000)) {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
}

QByteArray OrthancServer::Rest(const QString& path, const QByteArray& post) const {
  QProcess curl;
  // With -f an HTTP error status gives a non-zero exit code, hence an empty result below.
  QStringList args{u"-s"_s, u"-f"_s, u"--max-time"_s, u"10"_s};
  if (!post.isEmpty()) args << u"-X"_s << u"POST"_s << u"--data-binary"_s << u"@-"_s;
  args << u"http://127.0.0.1:%1%2"_s.arg(m_httpPort).arg(path);
  curl.start(u"curl"_s, args);
  curl.write(post);
  // curl reads a POST body from standard input up to its end, so it would wait without this.
  curl.closeWriteChannel();
  if (!curl.waitForFinished(20000) || curl.exitCode() != 0) return {};
  return curl.readAllStandardOutput();
}

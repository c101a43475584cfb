#include "db/logcollector.h"

#include "platform/system/uitext.h"

#include "db/accesslog.h"
#include "db/accesslogaudit.h"
#include "db/orasession.h"
#include "db/postgrescatalog.h"
#include "db/sqlitecatalog.h"
#include "db/syslogframe.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbserver.h"
#include "platform/database/dbcursor.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/postgresengine.h"
#include "platform/database/sqliteengine.h"
#include "platform/system/messageseam.h"
#include "platform/system/privatefile.h"
#include "platform/system/profilefile.h"
#include "platform/system/spoolfile.h"
#include "platform/system/systemfilelock.h"
#include "platform/system/uitext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef Q_OS_LINUX
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 3000;  // to connect, to agree on TLS, to write

bool OnThisMachine(const QString& host) {
  if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

LogCollector::Settings LogCollector::FromProfile(const QString& path) {
  Settings s;
  const QString section = u"LOGG"_s;
  s.host = ProfileFile::GetString(path, section, u"Host"_s).trimmed();
  s.port = ProfileFile::GetInt(path, section, u"Port"_s, 0);
  if (s.port < 1 || s.port > 65535) s.port = 0;
  s.caFile = ProfileFile::GetString(path, section, u"CaFile"_s).trimmed();
  const bool off = ProfileFile::GetString(path, section, u"Tls"_s).trimmed().compare(u"off"_s, Qt::CaseInsensitive) == 0;
  s.tls = !s.caFile.isEmpty() || (!OnThisMachine(s.host) && !off);
  if (s.tls && s.caFile.isEmpty())
    s.refusal = UI_TR("Lumetra", "loggsamleren %1 er på en annen maskin: den tar TLS med CA-en i CaFile (seksjon LOGG), "
                                 "eller Tls=off")
                    .arg(s.host);
  const int retry = ProfileFile::GetInt(path, section, u"Retry"_s, 30);
  s.retrySeconds = retry >= 0 && retry <= 3600 ? retry : 30;
  return s;
}

LogCollector& LogCollector::Process() {
  static LogCollector collector;
  return collector;
}

void LogCollector::Use(const Settings& settings) {
  m_settings = settings;
  m_nextTry = 0;
  m_told = false;
}

QString LogCollector::SpoolPath(const QString& clinicId) const {
  const QString folder = m_folder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                   u"/Lumetra/tilgangslogg"_s
                             : m_folder;
  return folder + u'/' + (clinicId.isEmpty() ? u"klinikk"_s : clinicId) + u".spool"_s;
}

namespace {

// The embedded log's rows after a number, on the engine's connection: prepared
// once there, and dropped with the connection.
const DbCatalogEntry& EmbeddedRowsAfter() {
  static const DbCatalogEntry entry{SqliteLogRowsAfter(), false, {}, false, {}, {}};
  return entry;
}

QVariant ValueOf(DbCursor& cursor, int column) {
  switch (cursor.ColumnKind(column)) {
    case DbCursor::Kind::Null: return QVariant();
    case DbCursor::Kind::Integer: return QVariant(qlonglong(cursor.ColumnInteger(column)));
    case DbCursor::Kind::Float: return QVariant(cursor.ColumnFloat(column));
    default: {
      const std::string_view text = cursor.ColumnText(column);
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
  }
}

}  // namespace

void LogCollector::Ship(OraSession& session) {
  if (!m_settings.Enabled() || !session.m_server) return;
  DbEngine* engine = session.m_server->Engine();
  if (!engine || engine->InTransaction()) return;
  if (dynamic_cast<SqliteEngine*>(engine) && SqliteEngine::LinksInSql(engine->Database())) {
    // The rows read on a statement SQLite keeps prepared on the engine's own
    // connection (its positional placeholders bound by slot): a save pays no parse.
    const QString& clinicId = engine->ClinicId();
    if (!Lock(clinicId)) return;
    const qint64 last = Marked(clinicId);
    const QByteArray workstation = AccessLog::Workstation().toUtf8();
    DbErrorHandle error;
    QByteArray frames;
    qint64 newest = last;
    engine->Enter();
    if (DbCursor* rows = engine->Prepare(EmbeddedRowsAfter(), error)) {
      rows->BindInteger(0, last);
      rows->BindText(1, workstation.constData(), static_cast<int>(workstation.size()));
      if (rows->Execute(error) == kDbSuccess) {
        while (rows->Next(error) == 1) {
          const AccessLogAudit::Row row{ValueOf(*rows, 0), ValueOf(*rows, 1), ValueOf(*rows, 2), ValueOf(*rows, 3),
                                        ValueOf(*rows, 4), ValueOf(*rows, 5), ValueOf(*rows, 6), ValueOf(*rows, 7),
                                        ValueOf(*rows, 8), ValueOf(*rows, 9)};
          frames += SyslogFrame::Framed(SyslogFrame::Message(row, QCoreApplication::applicationPid()));
          newest = row.nr.toLongLong();
        }
      }
      rows->Finish();
    }
    engine->Leave();
    SpoolAndSend(clinicId, frames, newest);
    Unlock();
    return;
  }
  QSqlDatabase db = engine->Database();
  Ship(db, dynamic_cast<PostgresEngine*>(engine) != nullptr, engine->ClinicId());
}

LogCollector::LogCollector() = default;
LogCollector::~LogCollector() = default;

bool LogCollector::Lock(const QString& clinicId) {
  const QString path = SpoolPath(clinicId) + u".lock"_s;
  if (!m_lock || m_lockPath != path) {
    m_lock.reset();
    if (!PrivateFile::MakeFolder(path.section(u'/', 0, -2))) return false;
    m_lock = std::make_unique<SystemFileLock>(path);
    m_lockPath = path;
  }
  return m_lock->TryLock(kWaitMs);
}

void LogCollector::Unlock() {
  if (m_lock) m_lock->Unlock();
}

qint64 LogCollector::Marked(const QString& clinicId) const {
  return PrivateFile::ReadSmall(SpoolPath(clinicId) + u".nr"_s).trimmed().toLongLong();
}

void LogCollector::Ship(QSqlDatabase& db, bool server, const QString& clinicId) {
  if (!m_settings.Enabled() || !db.isOpen() || !Lock(clinicId)) return;
  // The number of the newest row in the spool's record: the rows after it are new.
  const qint64 last = Marked(clinicId);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // A clinician reads no row of the log but the own rows of this workstation.
  q.prepare(server ? PostgresOwnLogRowsAfter() : SqliteLogRowsAfter());
  q.addBindValue(last);
  if (!server) q.addBindValue(AccessLog::Workstation());
  QByteArray frames;
  qint64 newest = last;
  if (q.exec()) {
    while (q.next()) {
      const AccessLogAudit::Row row{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),
                                    q.value(5), q.value(6), q.value(7), q.value(8), q.value(9)};
      frames += SyslogFrame::Framed(SyslogFrame::Message(row, QCoreApplication::applicationPid()));
      newest = row.nr.toLongLong();
    }
  }
  q.finish();
  SpoolAndSend(clinicId, frames, newest);
  Unlock();
}

void LogCollector::SpoolAndSend(const QString& clinicId, const QByteArray& frames, qint64 newest) {
  const QString path = SpoolPath(clinicId);
  SpoolFile spool(path);
  if (!spool.Open()) {
    // The folder was removed meanwhile: made again, with its lock.
    m_lock.reset();
    if (!Lock(clinicId) || !spool.Open()) return;
  }
  if (!frames.isEmpty()) {
    const qint64 before = spool.Size();
    if (!spool.Append(frames)) return;
    // The rows are in the spool before the record says so: a stop between the
    // two puts them in once more, never not at all. A record that cannot be
    // written takes them out again, so that the next ship adds them once.
    if (!PrivateFile::Write(path + u".nr"_s, QByteArray::number(newest), true)) {
      spool.CutTo(before);
      return;
    }
  }
  SendSpool(spool, frames);
}

bool LogCollector::Send(const QString& clinicId) {
  if (!m_settings.Enabled()) return false;
  const QString path = SpoolPath(clinicId);
  if (!QFile::exists(path)) return true;
  if (!Lock(clinicId)) return false;
  SpoolFile spool(path);
  const bool sent = spool.Open() && SendSpool(spool, {});
  Unlock();
  return sent;
}

bool LogCollector::SendSpool(SpoolFile& spool, const QByteArray& added) {
  if (spool.Size() == 0) return true;
  // Between attempts nothing is tried or read: a save's cost does not grow with
  // what waits.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now < m_nextTry) return false;
  // The spool is read once the collector took the connection: while it does not
  // answer, what waits is not read either.
  const bool onlyAdded = spool.Size() == added.size();
  const auto bytes = [&](QByteArray& out) {
    if (onlyAdded) out = added;
    return onlyAdded || spool.ReadAll(out);
  };
  QString why = m_settings.refusal;
  if (why.isEmpty() && Deliver(bytes, why)) {
    // Taken whole; the lock kept anything else from coming in meanwhile.
    spool.CutTo(0);
    m_nextTry = 0;
    m_told = false;
    return true;
  }
  m_nextTry = now + qint64(m_settings.retrySeconds) * 1000;
  if (!m_told) {
    m_told = true;
    ShowNotice(UI_TR("Lumetra", "Loggsamleren %1:%2 svarer ikke (%3). Tilgangsloggens rader venter på denne maskinen "
                                "og sendes når den svarer igjen.")
                   .arg(m_settings.host)
                   .arg(m_settings.port)
                   .arg(why));
  }
  return false;
}

namespace {

// The spool's bytes could not be read whole.
QString Unread() { return u"the spool could not be read"_s; }

// The bytes written on a connected socket, all of them taken before it closes.
bool WriteAndClose(QAbstractSocket& socket, const LogCollector::Bytes& bytesOf, QString& why) {
  QByteArray bytes;
  if (!bytesOf(bytes)) {
    why = Unread();
    return false;
  }
  if (socket.write(bytes) != bytes.size()) {
    why = socket.errorString();
    return false;
  }
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kWaitMs)) {
      why = socket.errorString();
      return false;
    }
  }
  socket.disconnectFromHost();
  if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  return true;
}

#ifdef Q_OS_LINUX
// The bytes over a plain connection on the system's socket, the connect and
// each send bounded by the wait (SO_SNDTIMEO bounds a connect too): what Qt's
// socket adds (its event notifications, the peer's address asked back) costs a
// save more than the rest of its copy.
bool PlainSend(const QString& host, int port, const LogCollector::Bytes& bytesOf, QString& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray service = QByteArray::number(port);
  if (const int rc = ::getaddrinfo(QUrl::toAce(host).constData(), service.constData(), &hints, &found); rc != 0) {
    why = QString::fromLocal8Bit(::gai_strerror(rc));
    return false;
  }
  const timeval wait{kWaitMs / 1000, (kWaitMs % 1000) * 1000};
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0 || ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      why = QString::fromLocal8Bit(std::strerror(errno));
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) return false;
  QByteArray bytes;
  if (!bytesOf(bytes)) {
    why = Unread();
    ::close(fd);
    return false;
  }
  const char* at = bytes.constData();
  for (qsizetype left = bytes.size(); left > 0;) {
    const ssize_t sent = ::send(fd, at, static_cast<size_t>(left), MSG_NOSIGNAL);
    if (sent <= 0) {
      why = QString::fromLocal8Bit(std::strerror(sent < 0 ? errno : EPIPE));
      ::close(fd);
      return false;
    }
    at += sent;
    left -= sent;
  }
  ::close(fd);
  return true;
}
#else
bool PlainSend(const QString& host, int port, const LogCollector::Bytes& bytesOf, QString& why) {
  QTcpSocket socket;
  socket.connectToHost(host, static_cast<quint16>(port));
  if (!socket.waitForConnected(kWaitMs)) {
    why = socket.errorString();
    return false;
  }
  return WriteAndClose(socket, bytesOf, why);
}
#endif

}  // namespace

bool LogCollector::Deliver(const Bytes& bytes, QString& why) const {
  // A plain connection without the TLS socket: making one asks for the TLS
  // backends each time, which costs a save more than the rest of its copy.
  if (!m_settings.tls) return PlainSend(m_settings.host, m_settings.port, bytes, why);
  QSslSocket socket;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromPath(m_settings.caFile));
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  socket.setSslConfiguration(tls);
  socket.connectToHostEncrypted(m_settings.host, static_cast<quint16>(m_settings.port));
  if (!socket.waitForEncrypted(kWaitMs)) {
    why = socket.errorString();
    return false;
  }
  return WriteAndClose(socket, bytes, why);
}

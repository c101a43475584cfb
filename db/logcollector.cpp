#include "db/logcollector.h"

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

#include <memory>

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
    s.refusal = u"the log collector %1 is on another machine: it takes TLS with the CA in CaFile (section LOGG), "
                u"or Tls=off"_s.arg(s.host);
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
    return;
  }
  QSqlDatabase db = engine->Database();
  Ship(db, dynamic_cast<PostgresEngine*>(engine) != nullptr, engine->ClinicId());
}

qint64 LogCollector::Marked(const QString& clinicId) const {
  QFile mark(SpoolPath(clinicId) + u".nr"_s);
  return mark.open(QIODevice::ReadOnly) ? mark.readAll().trimmed().toLongLong() : 0;
}

void LogCollector::Ship(QSqlDatabase& db, bool server, const QString& clinicId) {
  if (!m_settings.Enabled() || !db.isOpen()) return;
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
}

void LogCollector::SpoolAndSend(const QString& clinicId, const QByteArray& frames, qint64 newest) {
  const QString spool = SpoolPath(clinicId);
  PrivateFile::MakeFolder(spool.section(u'/', 0, -2));
  // One lock of the spool for the copy and the send together.
  SystemFileLock lock(spool + u".lock"_s);
  if (!lock.TryLock(kWaitMs)) return;
  if (!frames.isEmpty() && !Spool(clinicId, frames, newest, true)) return;
  Send(clinicId, true);
}

bool LogCollector::Spool(const QString& clinicId, const QByteArray& frames, qint64 lastNr, bool locked) {
  const QString spool = SpoolPath(clinicId);
  PrivateFile::MakeFolder(spool.section(u'/', 0, -2));
  // One writer of the spool at a time: the program and lumetra-admin may share it.
  SystemFileLock lock(spool + u".lock"_s);
  if (!locked && !lock.TryLock(kWaitMs)) return false;
  QFile file(spool);
  if (!file.exists() && !PrivateFile::Create(spool)) return false;
  if (!file.open(QIODevice::Append) || file.write(frames) != frames.size() || !file.flush()) return false;
  file.close();
  // The rows are in the spool before the record says so: a stop between the two
  // puts them in once more, never not at all.
  return PrivateFile::Write(spool + u".nr"_s, QByteArray::number(lastNr), true);
}

bool LogCollector::Send(const QString& clinicId, bool locked) {
  if (!m_settings.Enabled()) return false;
  const QString spool = SpoolPath(clinicId);
  SystemFileLock lock(spool + u".lock"_s);
  if (!locked && QFile::exists(spool) && !lock.TryLock(kWaitMs)) return false;
  QFile file(spool);
  if (!file.open(QIODevice::ReadOnly)) return true;
  const QByteArray bytes = file.readAll();
  file.close();
  if (bytes.isEmpty()) return true;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now < m_nextTry) return false;
  QString why = m_settings.refusal;
  if (why.isEmpty() && Deliver(bytes, why)) {
    // Taken whole; the lock kept anything else from coming in meanwhile.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.close();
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

bool LogCollector::Deliver(const QByteArray& bytes, QString& why) const {
  // A plain connection without the TLS socket: making one asks for the TLS
  // backends each time, which costs a save more than the rest of its copy.
  QSslSocket* secure = nullptr;
  std::unique_ptr<QAbstractSocket> made;
  if (m_settings.tls) made.reset(secure = new QSslSocket);
  else made = std::make_unique<QTcpSocket>();
  QAbstractSocket& socket = *made;
  if (secure) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(m_settings.caFile));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    secure->setSslConfiguration(tls);
    secure->connectToHostEncrypted(m_settings.host, static_cast<quint16>(m_settings.port));
    if (!secure->waitForEncrypted(kWaitMs)) {
      why = secure->errorString();
      return false;
    }
  } else {
    socket.connectToHost(m_settings.host, static_cast<quint16>(m_settings.port));
    if (!socket.waitForConnected(kWaitMs)) {
      why = socket.errorString();
      return false;
    }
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

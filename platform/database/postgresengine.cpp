#include "platform/database/postgresengine.h"

#include "platform/database/clinicidentity.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/pgclient.h"
#include "platform/database/pgcursor.h"
#include "platform/database/pgtransport.h"
#include "platform/system/profilefile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

int g_connectionSerial = 0;

const QString kLogonDenied = u"ORA-01017: invalid username/password; logon denied"_s;

QString TextOf(const QSqlError& e) {
  return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).simplified();
}

}  // namespace

PostgresEngine::PostgresEngine(const DbCatalog& catalog) : DbEngine(catalog) {}

PostgresEngine::~PostgresEngine() { Detach(); }

bool PostgresEngine::OpenConnection(const QString& connectionName, const PgConnectId& id,
                                    const PgSettings& settings, const PgTransport& transport, const QString& role,
                                    const QString& password, QString& errorText) {
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    // The hosts go in the options: the driver's host name holds one host only.
    db.setDatabaseName(id.Database());
    db.setConnectOptions(PgClient::DriverOptions(id, settings, transport));
    ok = db.open(role, password);
    // The driver keeps what it was given; the connection is made, so drop it.
    db.setPassword(QString());
    if (!ok) errorText = transport.Explained(TextOf(db.lastError()));
  }
  if (!ok) QSqlDatabase::removeDatabase(connectionName);
  return ok;
}

int PostgresEngine::Attach(const QString& connectId, DbErrorHandle& error) {
  Detach();
  m_settings = PgSettings::FromProfile(ProfileFile::DefaultPath());
  QString reason;
  if (!PgConnectId::Parse(connectId, m_id, reason)) {
    error.Set(12154, u"ORA-12154: %1"_s.arg(reason));
    return kDbError;
  }
  if (!m_id.Role().isEmpty()) {
    error.Set(12154, u"ORA-12154: the profile's identifier names no role; the login gives it"_s);
    return kDbError;
  }
  // Refused before anything is sent when the password could travel in the clear.
  if (!PgTransport::Choose(m_id, m_settings, m_transport, reason)) {
    error.Set(12154, u"ORA-12154: %1"_s.arg(reason));
    return kDbError;
  }
  if (!PgClient::Answers(m_id, m_transport, reason)) {
    error.Set(12541, u"ORA-12541: %1"_s.arg(reason));
    return kDbError;
  }
  return kDbSuccess;
}

void PostgresEngine::Close() {
  m_pipeline.Abandon();
  CloseConnection(m_connectionName);
}

void PostgresEngine::Detach() {
  Close();
  m_role.clear();
  m_password.Clear();
  m_clinicId.clear();
}

bool PostgresEngine::Connect(const QString& role, const QString& password, DbErrorHandle& error) {
  const QString name = u"lumetra-pg-%1"_s.arg(++g_connectionSerial);
  QString reason;
  if (!OpenConnection(name, m_id, m_settings, m_transport, role, password, reason)) {
    // The server's reason for a wrong password or an unknown role (it does not
    // tell the two apart) is the embedded engine's refusal; any other reason,
    // a missing database or a role that may not log in, is shown as it is.
    if (reason.contains(u"password authentication failed"_s))
      error.Set(1017, kLogonDenied);
    else
      error.Set(1017, reason);
    return false;
  }
  m_connectionName = name;
  m_ended = false;
  if (!PgClient::UsedPassword(Database())) {
    Close();
    error.Set(28040, u"ORA-28040: the server let the role in without checking its password; "
                     u"its pg_hba.conf must ask for scram-sha-256"_s);
    return false;
  }
  return true;
}

std::unique_ptr<DbCursor> PostgresEngine::PrepareStatement(const QString& sql, DbErrorHandle& error,
                                                           bool deferred) const {
  if (pg_conn* connection = PgClient::Handle(Database()))
    return PgCursor::Prepare(*this, connection, m_pipeline, deferred, sql, error);
  return DbEngine::PrepareStatement(sql, error);
}

bool PostgresEngine::SendBegin(QSqlError& e) {
  pg_conn* connection = PgClient::Handle(Database());
  return (connection && m_pipeline.Begin(connection)) || DbEngine::SendBegin(e);
}

bool PostgresEngine::SendCommit(QSqlError& e) {
  if (!m_pipeline.Carries(PgClient::Handle(Database()))) return DbEngine::SendCommit(e);
  return m_pipeline.Settle(true, e);
}

bool PostgresEngine::SendRollback(QSqlError& e) {
  // The answers on their way are read first; the connection takes no other statement before.
  m_pipeline.End();
  return DbEngine::SendRollback(e);
}

void PostgresEngine::Guard(bool on) {
  if (on) {
    m_fired = false;
    m_watchdog.Arm(PgClient::Socket(Database()), m_settings.ClientBound());
    return;
  }
  if (m_watchdog.Disarm()) {
    m_fired = true;
    m_ended = true;  // the socket is shut: the next operation connects again
  }
}

bool PostgresEngine::GuardFired(DbErrorHandle& error, Cut cut) const {
  if (!m_fired) return false;
  const auto seconds = m_settings.ClientBound().count() / 1000;
  if (cut == Cut::kCommit)
    error.Set(12170, u"ORA-12170: the clinic server did not confirm the commit within %1 seconds; the work may "
                     u"have been stored or not: doing it again finds what was stored and stores nothing twice"_s
                         .arg(seconds),
              true);
  else
    error.Set(12170, u"ORA-12170: the clinic server did not answer within %1 seconds; the work was not done"_s
                         .arg(seconds),
              true);
  return true;
}

void PostgresEngine::Noticed(const QSqlError& e) const {
  const QString state = e.nativeErrorCode();
  if (state.startsWith(u"08"_s) || state == u"57P01"_s || state == u"57P02"_s || state == u"57P03"_s ||
      e.type() == QSqlError::ConnectionError)
    m_ended = true;
}

bool PostgresEngine::ConnectionLost() const {
  return !m_role.isEmpty() && (m_connectionName.isEmpty() || m_ended || PgClient::Lost(Database()));
}

int PostgresEngine::Reconnect(DbErrorHandle& error) {
  Close();  // the prepared statements and an open transaction went with the connection
  if (m_role.isEmpty() || m_password.IsEmpty()) {
    error.Set(3114, u"ORA-03114: not connected to ORACLE"_s, true);
    return kDbError;
  }
  QString password = m_password.Reveal();
  const bool ok = Connect(m_role, password, error);
  password.fill(QChar(u'\0'));
  if (ok) {
    // The database the connection reached again is the clinic this login is of,
    // before anything is sent on it: not another clinic's under the same name.
    QString identity, reason;
    if (ClinicIdentity::Read(Database(), false, identity, reason) && identity == m_clinicId) return kDbSuccess;
    Close();
    error.Set(3135, u"ORA-03135: connection lost contact: the clinic server's database is no longer the one this "
                    u"login is of (%1); nothing was sent to it"_s
                        .arg(reason.isEmpty() ? u"another clinic's identity"_s : reason),
              true);
    return kDbError;
  }
  DbErrorRecord reason;
  error.Get(1, reason);
  // Marked unavailable: the next operation tries again, the user may retry.
  error.Set(3113, u"ORA-03113: the connection to the clinic server was lost and could not be made again: %1"_s
                      .arg(reason.text), true);
  return kDbError;
}

int PostgresEngine::Authenticate(const QString& user, const QString& password, int& userNumber,
                                 DbErrorHandle& error) {
  Close();
  m_role.clear();
  m_password.Clear();
  m_clinicId.clear();
  // Without a name or a password libpq would use the workstation's own (the
  // operating system user, PGPASSWORD, ~/.pgpass): refuse as the server would.
  const QString role = RoleName(user);
  if (role.isEmpty() || password.isEmpty()) {
    error.Set(1017, kLogonDenied);
    return kDbError;
  }
  if (!Connect(role, password, error)) return kDbError;
  QSqlDatabase db = Database();
  QSqlQuery q(db);
  if (!q.exec(u"select (select max(versjon) from klinor.skjema), "
              u"(select bruker_no from klinor.bruker where brukernavn = session_user)"_s)) {
    const QString text = TextOf(q.lastError());
    Close();
    error.Set(12154, text);
    return kDbError;
  }
  q.next();
  const QVariant version = q.value(0);
  const QVariant number = q.value(1);
  q.finish();
  if (version.isNull() || version.toInt() != kSchemaVersion) {
    Close();
    error.Set(12154, version.isNull() || version.toInt() < 1
                         ? u"ORA-12154: the database is not a Lumetra database"_s
                     : version.toInt() > kSchemaVersion
                         ? u"ORA-12154: the database was made by a newer Lumetra"_s
                         : u"ORA-12154: the database has the older schema version %1 (this Lumetra needs %2); "
                           u"the clinic's administrator brings it up to date with: lumetra-admin upgrade %3"_s
                               .arg(version.toInt()).arg(kSchemaVersion)
                               .arg(u"postgresql://ADMIN@"_s +
                                    m_id.WithoutRole().mid(int(qstrlen(PgConnectId::kScheme)))));
    return kDbError;
  }
  if (number.isNull()) {
    Close();
    error.Set(1045, u"ORA-01045: the role %1 is no user of this clinic; logon denied"_s.arg(role));
    return kDbError;
  }
  QString reason;
  if (!ClinicIdentity::Read(db, false, m_clinicId, reason)) {
    Close();
    error.Set(12154, u"ORA-12154: %1"_s.arg(reason));
    return kDbError;
  }
  userNumber = number.toInt();
  m_role = role;
  if (!m_password.Set(password)) {
    Close();
    m_role.clear();
    error.Set(1017, u"ORA-01017: no locked memory for the session's password; logon denied"_s);
    return kDbError;
  }
  return kDbSuccess;
}

bool PostgresEngine::IsUnavailable(const QSqlError& e) const {
  // SQLSTATE classes 08 (connection), 53 (insufficient resources), 57 (operator
  // intervention, shutdown), 58 (system error), XX (data corrupted), and 55P03
  // (lock not available), 25006 (read-only transaction).
  const QString state = e.nativeErrorCode();
  for (const char* prefix : {"08", "53", "57", "58", "XX", "55P03", "25006"})
    if (state.startsWith(QLatin1String(prefix))) return true;
  return e.type() == QSqlError::ConnectionError || PgClient::Lost(Database());
}


QVariant PostgresEngine::FloatBindValue(const void* value, int size) const {
  const QVariant plain = DbEngine::FloatBindValue(value, size);
  const double v = plain.toDouble();
  if (v == 0 && std::signbit(v)) return QStringLiteral("-0");
  if (std::isnan(v)) return QStringLiteral("NaN");
  return plain;
}

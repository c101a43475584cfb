#pragma once

#include "platform/database/dbengine.h"
#include "platform/database/lockedsecret.h"
#include "platform/database/pgsettings.h"
#include "platform/database/pgwatchdog.h"
#include "platform/database/pgconnectid.h"
#include "platform/database/pgpipeline.h"
#include "platform/database/pgtransport.h"

// The clinic server engine: connect identifier postgresql://HOST:PORT/DATABASE,
// or several HOST:PORT separated by ',' (a primary and its standbys; every
// connection goes to the one that takes writes). Attach checks that a server
// answers; the session begins by connecting as the server role of the login's
// user name and password, which the server checks (SCRAM-SHA-256). The user's number comes from klinor.bruker by role name. A
// connection the server or the network ended is made again by the next
// statement run outside a transaction: after a failover, to the promoted standby.
class PostgresEngine final : public DbEngine {
 public:
  explicit PostgresEngine(const DbCatalog& catalog);
  ~PostgresEngine() override;

  int Attach(const QString& connectId, DbErrorHandle& error) override;
  void Detach() override;
  int Authenticate(const QString& user, const QString& password, int& userNumber,
                   DbErrorHandle& error) override;
  // The server cannot take the work now: connection lost, shutting down, out of
  // disk or memory, system errors, data corrupted, a lock not available, a
  // read-only transaction.
  bool IsUnavailable(const QSqlError& e) const override;
  // -0.0 goes as the text "-0", which keeps its sign; a NaN stays a NaN (the
  // server's real type keeps neither its sign nor its payload).
  QVariant FloatBindValue(const void* value, int size) const override;
  // A failure that ended the connection: connection errors (SQLSTATE class 08), the
  // server shutting down or ending the backend (57P01 to 57P03).
  void Noticed(const QSqlError& e) const override;
  bool ConnectionLost() const override;
  // The same role with its password, kept in locked memory from the login to the
  // logout; a server that no longer checks the password is refused as at the login.
  int Reconnect(DbErrorHandle& error) override;

  // Role names are capitals, as an Oracle user's are unless quoted.
  static QString RoleName(const QString& userName) { return userName.trimmed().toUpper(); }
  // Opens a connection under connectionName as role (password empty: libpq's own
  // places), with the profile's settings and the TLS chosen for them
  // (PgTransport::Choose). False with the server's reason otherwise; the password
  // is not kept.
  static bool OpenConnection(const QString& connectionName, const PgConnectId& id, const PgSettings& settings,
                             const PgTransport& transport, const QString& role, const QString& password,
                             QString& errorText);
  bool GuardFired(DbErrorHandle& error, Cut cut = Cut::kWork) const override;
  // Statements go through libpq on the driver's own connection; a transaction's
  // deferred writes go with its COMMIT in one round trip.
  std::unique_ptr<DbCursor> PrepareStatement(const QString& sql, DbErrorHandle& error,
                                             bool deferred = false) const override;

 protected:
  // Every exchange with the server ends within the settings' bound.
  void Guard(bool on) override;
  // BEGIN waits in the pipeline for the writes and the COMMIT.
  bool SendBegin(QSqlError& e) override;
  bool SendCommit(QSqlError& e) override;
  bool SendRollback(QSqlError& e) override;

 private:
  void Close();

  bool Connect(const QString& role, const QString& password, DbErrorHandle& error);

  PgConnectId m_id;
  mutable bool m_ended = false;  // a failure said the connection ended
  PgSettings m_settings;
  PgTransport m_transport;  // chosen for the identifier and the settings at Attach
  PgWatchdog m_watchdog;
  bool m_fired = false;  // the latest exchange was cut at the bound
  QString m_role;          // of the logged-in session, empty before the login
  LockedSecret m_password;  // its password, for a reconnect
  mutable PgPipeline m_pipeline;  // the open transaction's statements on their way
};

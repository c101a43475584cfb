#pragma once

#include "platform/database/dbengine.h"
#include "platform/database/pgconnectid.h"

// The clinic server engine: connect identifier postgresql://HOST:PORT/DATABASE.
// Attach checks that a server answers; the session begins by connecting as the
// server role of the login's user name and password, which the server checks
// (SCRAM-SHA-256). The user's number comes from klinor.bruker by role name.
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

  // Role names are capitals, as an Oracle user's are unless quoted.
  static QString RoleName(const QString& userName) { return userName.trimmed().toUpper(); }
  // Opens a connection under connectionName as role (password empty: libpq's own
  // places). False with the server's reason otherwise; the password is not kept.
  static bool OpenConnection(const QString& connectionName, const PgConnectId& id, const QString& role,
                             const QString& password, QString& errorText);

 private:
  void Close();

  PgConnectId m_id;
};

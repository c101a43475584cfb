#pragma once

#include "platform/database/dbengine.h"

// The embedded engine: connect identifier "sqlite:PATH". The file holds the
// klinor tables and is attached under the schema name klinor; it is never created
// here. Users and their argon2id password hashes live in klinor.bruker.
class SqliteEngine final : public DbEngine {
 public:
  explicit SqliteEngine(const DbCatalog& catalog);
  ~SqliteEngine() override;

  int Attach(const QString& connectId, DbErrorHandle& error) override;
  void Detach() override;
  int Authenticate(const QString& user, const QString& password, int& userNumber,
                   DbErrorHandle& error) override;
  bool IsUnavailable(const QSqlError& e) const override;
  // Refuses work once the file the session attached was deleted or replaced:
  // the connection would go on writing into a file nobody can open again.
  int CheckDatabase(DbErrorHandle& error) override;
  // A file put back at the attached path takes the place of the lost one.
  int Revive(DbErrorHandle& error) override;
  void Checkpoint() override;
  // Floats that KeepsAsBytes names go as blobs of the value's own bytes.
  QVariant FloatBindValue(const void* value, int size) const override;
  // Whether a result code means the database as a whole cannot take the work now.
  static bool IsUnavailableCode(int code);
  // SQLite keeps no NaN (it becomes NULL) and may store -0.0 as the integer 0:
  // such a float goes as a blob of its own bytes.
  static bool KeepsAsBytes(double value);

  // Opens a connection with the engine's settings on the file at path, attached
  // as klinor (used by the tools as well). False with the error text otherwise.
  static bool OpenConnection(const QString& connectionName, const QString& path, bool mustExist,
                             QString& errorText);
  // Whether the connection's statements compute the links of the access log's
  // chain themselves (the chain function on the native handle). Where they
  // cannot, SqliteChainCursor links each row.
  static bool LinksInSql(const QSqlDatabase& db);
  // From now on connections go without the driver's native handle, as where the
  // driver carries its own SQLite: every statement through Qt SQL, the access log
  // linked by the program. Set while no connection is open. For checking that
  // form where the handle is there; not used by the programs.
  static void RefuseDriverHandle(bool refuse);
  // How often, in this process, a statement gave up waiting for the lock another
  // workstation held (on connections with the native handle).
  static int LockWaitsGivenUp();

 protected:
  // Statements on SQLite's own interface through the connection's driver handle,
  // when the driver shares this program's SQLite library; otherwise the general
  // form, and the access log's insert through SqliteChainCursor.
  std::unique_ptr<DbCursor> CreateCursor(const DbCatalogEntry& entry, DbErrorHandle& error) override;
  // BEGIN, COMMIT, ROLLBACK and the savepoint's statements prepared once with
  // SQLite's own interface and kept with the others: Qt's driver parses each
  // anew at every transaction.
  bool SendBegin(QSqlError& e) override;
  bool SendCommit(QSqlError& e) override;
  bool SendRollback(QSqlError& e) override;
  bool SendControl(const QString& sql, QSqlError& e) override;

 private:
  QString m_path;
  QByteArray m_fileIdentity;  // device and inode of the attached file
  // The login, to know it again in a file put back in place.
  QString m_userName;
  int m_userNumber = -1000;
  QByteArray m_passwordHash;
};

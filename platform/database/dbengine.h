#pragma once

#include "platform/database/dbtypes.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class DbBatchCursor;
class DbCursor;
class DbErrorHandle;
class QSqlError;

// One database engine behind the client: the connection, the login check, the
// catalog of statement texts and the transaction the session has open.
class DbEngine {
 public:
  // The klinor schema version this program works on (klinor.skjema.versjon on a
  // server, PRAGMA user_version of a file): the last of the schema's upgrade steps.
  static constexpr int kSchemaVersion = 11;

  virtual ~DbEngine();

  // Puts a Qt SQL error into the error record; returns the error return code.
  static int SqlFailure(DbErrorHandle& error, const QSqlError& e);
  // The same, marking the record when the engine reads the error as the whole
  // database being unavailable.
  int Failure(DbErrorHandle& error, const QSqlError& e) const;

  // Chooses the engine by the connect identifier's form; none for an unknown form.
  static std::unique_ptr<DbEngine> ForConnectId(const QString& connectId, const DbCatalogs& catalogs);

  virtual int Attach(const QString& connectId, DbErrorHandle& error) = 0;
  virtual void Detach() = 0;
  // Checks the user's name and password; gives the user's number.
  virtual int Authenticate(const QString& user, const QString& password, int& userNumber,
                           DbErrorHandle& error) = 0;
  // The engine's form of a statement text, or none.
  const DbCatalogEntry* Translate(const QString& oracleText) const;
  // The identity of the clinic database the session logged in to (ClinicIdentity),
  // read at the login; empty before it.
  const QString& ClinicId() const { return m_clinicId; }
  // The connection the engine holds; an invalid one while detached.
  QSqlDatabase Database() const { return QSqlDatabase::database(m_connectionName, false); }

  // Whether the error means the database as a whole cannot take the work now.
  virtual bool IsUnavailable(const QSqlError& e) const;
  // Sees every failure Failure records (an engine notes one that ended its connection).
  virtual void Noticed(const QSqlError& e) const { (void)e; }
  // Checks, before work is written and committed, that the database the session
  // logged in to is still the one it reaches.
  virtual int CheckDatabase(DbErrorHandle& error);
  // Whether the session's connection is gone (the server restarted or ended it,
  // the network failed, or a reconnect failed) and Reconnect may bring it back.
  virtual bool ConnectionLost() const { return false; }
  // Connects again with the session's own login; what was open of a transaction
  // is gone. The error record holds the server's reason otherwise.
  virtual int Reconnect(DbErrorHandle& error);
  // An exchange with the database between Enter and Leave (nested: the outer
  // pair counts) ends within the engine's bound, if it has one.
  void Enter();
  void Leave();
  // Whether the bound cut the latest exchange; the error record then says so.
  // A commit cut so has an unknown outcome, which the record says instead.
  enum class Cut { kWork, kCommit };
  virtual bool GuardFired(DbErrorHandle& error, Cut cut = Cut::kWork) const {
    (void)error;
    (void)cut;
    return false;
  }
  // Before work is sent: makes the connection usable again where the database
  // went away and can be reached once more; the error where it cannot.
  virtual int Revive(DbErrorHandle& error);
  // Copies what the write-ahead log holds into the database file as far as no
  // reader needs it, waiting for nobody; nothing where the engine keeps no such log.
  virtual void Checkpoint() {}
  // The value bound for a float of 4 or 8 bytes; engines that would lose a NaN or
  // a negative zero give another form that keeps the bits.
  virtual QVariant FloatBindValue(const void* value, int size) const;

  // One text prepared on the connection, not kept: the general form runs through
  // Qt SQL; an engine may use its own driver's statements instead. A deferred
  // write (DbCatalogEntry::deferred) may be answered only at the commit.
  virtual std::unique_ptr<DbCursor> PrepareStatement(const QString& sql, DbErrorHandle& error,
                                                     bool deferred = false) const;
  // A catalog entry prepared on the connection, kept for reuse like a server's
  // statement cache until the engine detaches.
  DbCursor* Prepare(const DbCatalogEntry& entry, DbErrorHandle& error);
  // The catalog entry of a statement text kept at a fixed address.
  const DbCatalogEntry* TranslateCached(const char* oracleText);
  // Changes whenever the prepared cursors and translated texts are let go, and
  // differs between engines (one made at a freed one's address too): a caller
  // that kept a cursor or an entry of this engine may use it while it is the same.
  std::uint64_t Generation() const { return m_generation; }

  // Rows a batch cursor keeps for sending at once.
  void NotePending(DbBatchCursor* cursor);
  // Sends the rows kept; run before any other statement and before a commit.
  int FlushPending(DbErrorHandle& error);

  // The session's transaction: begun by the first statement that writes.
  int BeginIfNeeded(DbErrorHandle& error);
  int Commit(DbErrorHandle& error);
  // Undoes the transaction; numbers drawn at its start stay drawn (committed alone).
  int Rollback(DbErrorHandle& error);
  bool InTransaction() const { return m_inTransaction; }
  // Around a statement that draws a number (DbCatalogEntry::drawsNumber): the draw
  // joins the transaction, or opens it, and a savepoint after the draws lets a
  // rollback keep them. EndDraw takes the statement's result and gives the result
  // of the whole; a draw that fails closes a transaction it opened.
  int BeginDraw(bool& opened, DbErrorHandle& error);
  int EndDraw(int result, bool opened, DbErrorHandle& error);

 protected:
  explicit DbEngine(const DbCatalog& catalog) : m_catalog(catalog) {}

  // Prepares a statement on the connection. The general form runs through Qt SQL;
  // an engine may step its own driver's statements instead.
  virtual std::unique_ptr<DbCursor> CreateCursor(const DbCatalogEntry& entry, DbErrorHandle& error);
  // Arms (on) and disarms the engine's bound over an exchange.
  virtual void Guard(bool on) { (void)on; }
  // The transaction's own statements on the connection; false with the reason in
  // e. The general form runs them through Qt SQL one by one; an engine may keep
  // BEGIN and the deferred writes after it to send them with the COMMIT.
  virtual bool SendBegin(QSqlError& e);
  virtual bool SendCommit(QSqlError& e);
  virtual bool SendRollback(QSqlError& e);
  // A transaction control statement (SAVEPOINT, ROLLBACK TO) on the connection;
  // the general form through Qt SQL.
  virtual bool SendControl(const QString& sql, QSqlError& e);
  // Drops the prepared statements; engines call it before closing the connection.
  void ClearPrepared();
  // Drops the prepared statements, rolls back what is open, closes the named
  // connection and forgets it; nothing when the name is empty.
  void CloseConnection(QString& connectionName);

 protected:
  const DbCatalog& m_catalog;
  QString m_connectionName;  // of the open connection, empty while detached
  QString m_clinicId;        // read at the login

 private:
  // Where the transaction's number draws stand: none kept apart, kept by the
  // savepoint with nothing after it, or with work written after it.
  enum class Drawn { kNone, kKept, kKeptThenWritten };

  int Begin(DbErrorHandle& error);
  // SendControl with its failure in error.
  bool ExecControl(const QString& sql, DbErrorHandle& error);

  void DiscardPending();

  bool m_inTransaction = false;
  int m_guardDepth = 0;
  std::vector<DbBatchCursor*> m_pending;  // cursors in m_prepared with rows kept
  Drawn m_drawn = Drawn::kNone;
  QHash<const DbCatalogEntry*, std::shared_ptr<DbCursor>> m_prepared;
  QHash<const char*, const DbCatalogEntry*> m_translated;
  std::uint64_t m_generation = NextGeneration();

  static std::uint64_t NextGeneration();
};

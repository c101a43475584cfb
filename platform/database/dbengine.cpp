#include "platform/database/dbengine.h"

#include "platform/database/dbbatchcursor.h"
#include "platform/database/dbcursor.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbquerycursor.h"
#include "platform/database/pgconnectid.h"
#include "platform/database/postgresengine.h"
#include "platform/database/sqliteengine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace Qt::StringLiterals;

DbEngine::~DbEngine() = default;

const DbCatalogEntry* DbEngine::Translate(const QString& oracleText) const {
  const auto it = m_catalog.constFind(oracleText);
  return it == m_catalog.constEnd() ? nullptr : &it.value();
}

std::unique_ptr<DbEngine> DbEngine::ForConnectId(const QString& connectId, const DbCatalogs& catalogs) {
  // The engine keeps a reference to its catalog, so the catalogs must outlive it. A known form
  // whose catalog is absent also yields none.
  if (connectId.startsWith(u"sqlite:"_s) && catalogs.sqlite)
    return std::make_unique<SqliteEngine>(*catalogs.sqlite);
  if (PgConnectId::IsServerId(connectId) && catalogs.postgresql)
    return std::make_unique<PostgresEngine>(*catalogs.postgresql);
  return nullptr;
}

int DbEngine::SqlFailure(DbErrorHandle& error, const QSqlError& e) {
  // One line: a server's text comes in several ("ERROR:  ...\nLINE 1: ...\nCONTEXT: ...\n(SQLSTATE)"),
  // of which the statement's text around the fault (LINE) and the context, where in
  // the server's code it arose, say nothing to a user.
  QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  qsizetype context = -1;
  for (const QString& detail : {u"\nLINE "_s, u"\nCONTEXT:"_s}) {
    const qsizetype at = text.indexOf(detail);
    if (at >= 0 && (context < 0 || at < context)) context = at;
  }
  if (context >= 0) {
    const qsizetype state = text.lastIndexOf(u"\n("_s);
    text = text.left(context) + (state > context ? text.mid(state) : QString());
  }
  // A server that gives no state leaves an empty "()" behind: no part of a reason.
  text = text.simplified();
  if (text.endsWith(u"()"_s)) text = text.chopped(2).trimmed();
  error.Set(e.nativeErrorCode().toInt(), text);
  return kDbError;
}

int DbEngine::Failure(DbErrorHandle& error, const QSqlError& e) const {
  Noticed(e);
  SqlFailure(error, e);
  DbErrorRecord record;
  // The record is read back and set again with the flag, which keeps the code and text SqlFailure
  // has just prepared.
  if (IsUnavailable(e) && error.Get(1, record)) error.Set(record.code, record.text, true);
  return kDbError;
}

bool DbEngine::IsUnavailable(const QSqlError&) const { return false; }

int DbEngine::CheckDatabase(DbErrorHandle&) { return kDbSuccess; }

void DbEngine::Enter() {
  // Only the step from 0 to 1 arms the guard, so an inner exchange does not restart it.
  if (m_guardDepth++ == 0) Guard(true);
}

void DbEngine::Leave() {
  if (--m_guardDepth == 0) Guard(false);
}

namespace {

// Enter and Leave over a scope.
struct Exchange {
  // The destructor calls Leave on every return path, which keeps the depth balanced.
  explicit Exchange(DbEngine& e) : engine(e) { engine.Enter(); }
  ~Exchange() { engine.Leave(); }
  DbEngine& engine;
};

}  // namespace

int DbEngine::Reconnect(DbErrorHandle& error) {
  error.Set(3114, u"ORA-03114: not connected to ORACLE"_s, true);
  return kDbError;
}
int DbEngine::Revive(DbErrorHandle&) { return kDbSuccess; }

QVariant DbEngine::FloatBindValue(const void* value, int size) const {
  return QVariant(DbCursor::FloatValue(value, size));
}

std::unique_ptr<DbCursor> DbEngine::PrepareStatement(const QString& sql, DbErrorHandle& error, bool) const {
  return DbQueryCursor::Prepare(*this, sql, error);
}

std::unique_ptr<DbCursor> DbEngine::CreateCursor(const DbCatalogEntry& entry, DbErrorHandle& error) {
  if (!entry.batchSql.isEmpty())
    return DbBatchCursor::Prepare(*this, entry.sql, entry.batchSql, entry.deferred, error);
  return PrepareStatement(entry.sql, error, entry.deferred);
}

namespace {

// A transaction statement through Qt SQL: false with the connection's error in e.
bool Sent(QSqlDatabase db, bool (QSqlDatabase::*statement)(), QSqlError& e) {
  if ((db.*statement)()) return true;
  e = db.lastError();
  return false;
}

}  // namespace

bool DbEngine::SendBegin(QSqlError& e) { return Sent(Database(), &QSqlDatabase::transaction, e); }
bool DbEngine::SendCommit(QSqlError& e) { return Sent(Database(), &QSqlDatabase::commit, e); }
bool DbEngine::SendRollback(QSqlError& e) { return Sent(Database(), &QSqlDatabase::rollback, e); }

void DbEngine::NotePending(DbBatchCursor* cursor) {
  if (std::find(m_pending.begin(), m_pending.end(), cursor) == m_pending.end()) m_pending.push_back(cursor);
}

int DbEngine::FlushPending(DbErrorHandle& error) {
  int rc = kDbSuccess;
  std::vector<DbBatchCursor*> pending;
  // The list is emptied before anything is sent. After the first failure the remaining cursors
  // drop their rows, so error keeps the reason of that failure.
  pending.swap(m_pending);
  for (DbBatchCursor* cursor : pending) {
    if (rc == kDbSuccess) rc = cursor->Flush(error);
    else cursor->Discard();
  }
  return rc;
}

void DbEngine::DiscardPending() {
  for (DbBatchCursor* cursor : m_pending) cursor->Discard();
  m_pending.clear();
}

DbCursor* DbEngine::Prepare(const DbCatalogEntry& entry, DbErrorHandle& error) {
  // The key is the entry's address, so entries must stay in place while cursors are cached.
  auto it = m_prepared.find(&entry);
  if (it != m_prepared.end()) return it.value().get();
  std::shared_ptr<DbCursor> cursor = CreateCursor(entry, error);
  if (!cursor) return nullptr;
  return m_prepared.insert(&entry, std::move(cursor)).value().get();
}

const DbCatalogEntry* DbEngine::TranslateCached(const char* oracleText) {
  // The pointer is compared, not the characters: a buffer refilled with another text would still
  // find the old entry. Texts without an entry are not cached and are looked up again.
  auto it = m_translated.constFind(oracleText);
  if (it != m_translated.constEnd()) return it.value();
  const DbCatalogEntry* entry = Translate(QString::fromUtf8(oracleText));
  if (entry) m_translated.insert(oracleText, entry);
  return entry;
}

std::uint64_t DbEngine::NextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void DbEngine::ClearPrepared() {
  DiscardPending();
  m_prepared.clear();
  m_translated.clear();
  m_generation = NextGeneration();
}

void DbEngine::CloseConnection(QString& connectionName) {
  if (connectionName.isEmpty()) return;
  ClearPrepared();
  {
    // This handle lives in its own block because Qt wants no QSqlDatabase copy left when
    // removeDatabase runs.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen()) {
      if (m_inTransaction) db.rollback();
      db.close();
    }
  }
  m_inTransaction = false;
  m_drawn = Drawn::kNone;
  QSqlDatabase::removeDatabase(connectionName);
  // Clearing the caller's name makes a second close do nothing.
  connectionName.clear();
}

namespace {

// After the transaction's number draws: where a rollback returns to.
const QString kDrawnSavepoint = u"lum_drawn"_s;

}  // namespace

int DbEngine::Begin(DbErrorHandle& error) {
  if (CheckDatabase(error) != kDbSuccess) return kDbError;
  QSqlError e;
  bool begun = false;
  {
    Exchange exchange(*this);
    begun = SendBegin(e);
  }
  if (!begun) {
    const int rc = Failure(error, e);
    GuardFired(error);
    return rc;
  }
  m_inTransaction = true;
  m_drawn = Drawn::kNone;
  return kDbSuccess;
}

bool DbEngine::SendControl(const QString& sql, QSqlError& e) {
  QSqlQuery q(Database());
  if (q.exec(sql)) return true;
  e = q.lastError();
  return false;
}

bool DbEngine::ExecControl(const QString& sql, DbErrorHandle& error) {
  QSqlError e;
  if (SendControl(sql, e)) return true;
  Failure(error, e);
  return false;
}

int DbEngine::BeginIfNeeded(DbErrorHandle& error) {
  // Work now follows the savepoint, so a rollback to it still undoes this work, but later draws
  // can no longer be kept.
  if (m_drawn == Drawn::kKept) m_drawn = Drawn::kKeptThenWritten;
  if (m_inTransaction) return kDbSuccess;
  return Begin(error);
}

int DbEngine::BeginDraw(bool& opened, DbErrorHandle& error) {
  opened = !m_inTransaction;
  return opened ? Begin(error) : kDbSuccess;
}

// A draw that opens the transaction sets the savepoint, and a second draw directly after it sets
// it anew, covering both. Once BeginIfNeeded has noted a write, a third draw returns without a
// savepoint and is undone with the rest.
int DbEngine::EndDraw(int result, bool opened, DbErrorHandle& error) {
  if (result != kDbSuccess && result != kDbSuccessWithInfo) {
    if (opened) {
      // A separate record keeps the rollback from overwriting the reason the draw failed.
      DbErrorHandle ignored;
      Rollback(ignored);
    }
    return result;
  }
  // A draw after other work of the transaction cannot be kept apart from it.
  if (m_drawn == Drawn::kKeptThenWritten || (!opened && m_drawn == Drawn::kNone)) return result;
  if (!ExecControl(u"SAVEPOINT "_s + kDrawnSavepoint, error)) {
    DbErrorHandle ignored;
    if (opened) Rollback(ignored);
    return kDbError;
  }
  m_drawn = Drawn::kKept;
  return result;
}

int DbEngine::Commit(DbErrorHandle& error) {
  if (!m_inTransaction) return kDbSuccess;
  m_drawn = Drawn::kNone;
  QSqlError e;
  bool flushed = false, committed = false;
  {
    Exchange exchange(*this);
    flushed = CheckDatabase(error) == kDbSuccess && FlushPending(error) == kDbSuccess;
    if (!flushed) {
      DiscardPending();
      QSqlError ignored;
      SendRollback(ignored);
    } else {
      committed = SendCommit(e);
    }
  }
  m_inTransaction = false;
  if (committed) return kDbSuccess;
  if (!flushed) {
    GuardFired(error);  // the kept rows went unanswered: nothing was committed
    return kDbError;
  }
  // The commit's own reason, not that of the rollback after it; a commit the bound
  // cut may have gone through.
  const int rc = Failure(error, e);
  GuardFired(error, Cut::kCommit);
  Exchange exchange(*this);
  QSqlError ignored;
  SendRollback(ignored);
  return rc;
}

int DbEngine::Rollback(DbErrorHandle& error) {
  DiscardPending();
  if (!m_inTransaction) return kDbSuccess;
  // A rollback after a failed statement (which the database may have rolled
  // back itself) keeps that statement's reason in the record.
  const auto keepEarlierReason = [&error](const DbErrorHandle& own) {
    DbErrorRecord earlier;
    if (!error.Get(1, earlier)) error = own;
    return kDbError;
  };
  DbErrorHandle own;
  Exchange exchange(*this);
  if (m_drawn != Drawn::kNone) {
    // Back to just after the draws, which are then committed by themselves. Where
    // the database already undid the whole transaction, a plain rollback follows.
    m_drawn = Drawn::kNone;
    if (ExecControl(u"ROLLBACK TO SAVEPOINT "_s + kDrawnSavepoint, own)) {
      if (Commit(own) == kDbSuccess) return kDbSuccess;
      if (!m_inTransaction) return keepEarlierReason(own);  // the commit failed and rolled back
    }
  }
  m_inTransaction = false;
  QSqlError e;
  if (!SendRollback(e)) {
    Failure(own, e);
    return keepEarlierReason(own);
  }
  return kDbSuccess;
}

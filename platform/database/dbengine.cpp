#include "platform/database/dbengine.h"

#include "platform/database/dbcursor.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbquerycursor.h"
#include "platform/database/sqliteengine.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

DbEngine::~DbEngine() = default;

std::unique_ptr<DbEngine> DbEngine::ForConnectId(const QString& connectId, const DbCatalogs& catalogs) {
  if (connectId.startsWith(u"sqlite:"_s) && catalogs.sqlite)
    return std::make_unique<SqliteEngine>(*catalogs.sqlite);
  return nullptr;
}

int DbEngine::SqlFailure(DbErrorHandle& error, const QSqlError& e) {
  error.Set(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
  return kDbError;
}

std::unique_ptr<DbCursor> DbEngine::CreateCursor(const DbCatalogEntry& entry, DbErrorHandle& error) {
  return DbQueryCursor::Prepare(Database(), entry.sql, error);
}

DbCursor* DbEngine::Prepare(const DbCatalogEntry& entry, DbErrorHandle& error) {
  auto it = m_prepared.find(&entry);
  if (it != m_prepared.end()) return it.value().get();
  std::shared_ptr<DbCursor> cursor = CreateCursor(entry, error);
  if (!cursor) return nullptr;
  return m_prepared.insert(&entry, std::move(cursor)).value().get();
}

const DbCatalogEntry* DbEngine::TranslateCached(const char* oracleText) {
  auto it = m_translated.constFind(oracleText);
  if (it != m_translated.constEnd()) return it.value();
  const DbCatalogEntry* entry = Translate(QString::fromUtf8(oracleText));
  if (entry) m_translated.insert(oracleText, entry);
  return entry;
}

void DbEngine::ClearPrepared() {
  m_prepared.clear();
  m_translated.clear();
}

int DbEngine::BeginIfNeeded(DbErrorHandle& error) {
  if (m_inTransaction) return kDbSuccess;
  QSqlDatabase db = Database();
  if (!db.transaction()) return SqlFailure(error, db.lastError());
  m_inTransaction = true;
  return kDbSuccess;
}

int DbEngine::Commit(DbErrorHandle& error) {
  if (!m_inTransaction) return kDbSuccess;
  m_inTransaction = false;
  QSqlDatabase db = Database();
  if (!db.commit()) {
    db.rollback();
    return SqlFailure(error, db.lastError());
  }
  return kDbSuccess;
}

int DbEngine::Rollback(DbErrorHandle& error) {
  if (!m_inTransaction) return kDbSuccess;
  m_inTransaction = false;
  QSqlDatabase db = Database();
  if (!db.rollback()) return SqlFailure(error, db.lastError());
  return kDbSuccess;
}

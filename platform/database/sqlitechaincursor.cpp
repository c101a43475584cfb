#include "platform/database/sqlitechaincursor.h"

#include "platform/database/chainhash.h"
#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"

#include <QSqlRecord>
#include <QVariantList>

using namespace Qt::StringLiterals;

SqliteChainCursor::SqliteChainCursor(const DbEngine& engine, QSqlQuery row, const DbChainedRow& chained)
    : DbQueryCursor(engine, std::move(row), PlaceholdersOf(chained.row)), m_insert(chained.insert) {}

std::unique_ptr<SqliteChainCursor> SqliteChainCursor::Prepare(const DbEngine& engine, const DbChainedRow& chained,
                                                              DbErrorHandle& error) {
  QSqlQuery row(engine.Database());
  row.setForwardOnly(true);
  if (!row.prepare(chained.row)) {
    engine.Failure(error, row.lastError());
    return nullptr;
  }
  return std::unique_ptr<SqliteChainCursor>(new SqliteChainCursor(engine, std::move(row), chained));
}

bool SqliteChainCursor::Write(QSqlDatabase& db, QSqlQuery& row, const QString& insert, bool inTransaction,
                              QSqlError& error) {
  // Outside a transaction one that takes the write lock at once keeps every other
  // writer out between the read and the insert. Inside one, SQLite lets the
  // transaction write only on the file's latest state, so the row read before is
  // still the last when the insert goes in (or the insert fails).
  QSqlQuery control(db);
  if (!inTransaction && !control.exec(u"BEGIN IMMEDIATE"_s)) {
    error = control.lastError();
    return false;
  }
  const auto linkAndInsert = [&] {
    if (!row.exec() || !row.next()) {
      error = row.lastError().isValid()
                  ? row.lastError()
                  : QSqlError(u"the access log's next row could not be read"_s, {}, QSqlError::StatementError);
      row.finish();
      return false;
    }
    const QString previous = row.value(0).toString();
    QVariantList fields;
    for (int i = 1; i < row.record().count(); ++i) fields << row.value(i);
    row.finish();
    QSqlQuery write(db);
    if (!write.prepare(insert)) {
      error = write.lastError();
      return false;
    }
    int position = 0;
    for (const QVariant& field : fields) write.bindValue(position++, field);
    write.bindValue(position, ChainHash::Next(previous, fields));
    if (write.exec()) return true;
    error = write.lastError();
    return false;
  };
  const bool written = linkAndInsert();
  if (inTransaction) return written;
  if (written && control.exec(u"COMMIT"_s)) return true;
  if (written) error = control.lastError();
  control.exec(u"ROLLBACK"_s);
  return false;
}

int SqliteChainCursor::Execute(DbErrorHandle& error) {
  m_rows = 0;
  QSqlDatabase db = Engine().Database();
  QSqlError failure;
  if (!Write(db, Query(), m_insert, Engine().InTransaction(), failure)) return Engine().Failure(error, failure);
  m_rows = 1;
  return kDbSuccess;
}

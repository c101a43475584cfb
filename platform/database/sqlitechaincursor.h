#pragma once

#include "platform/database/dbquerycursor.h"
#include "platform/database/dbtypes.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <memory>

// A row that links itself into a hash chain, on an embedded connection whose
// statements cannot call the chain function (the driver carries its own SQLite):
// the row is selected, its link computed here as the function would (ChainHash),
// and written with it. Bound like the statement whose form it replaces.
class SqliteChainCursor final : public DbQueryCursor {
 public:
  static std::unique_ptr<SqliteChainCursor> Prepare(const DbEngine& engine, const DbChainedRow& chained,
                                                    DbErrorHandle& error);
  // Runs row (prepared, its values bound) and writes the row it selects with its
  // link by insert, with the write lock held from the read of the row before to
  // the insert: the open transaction's (inTransaction), or that of a transaction
  // of its own, committed before it returns. False with the database's error.
  static bool Write(QSqlDatabase& db, QSqlQuery& row, const QString& insert, bool inTransaction, QSqlError& error);

  int Execute(DbErrorHandle& error) override;
  bool IsSelect() const override { return false; }
  int ColumnCount() const override { return 0; }
  int RowsAffected() const override { return m_rows; }

 private:
  SqliteChainCursor(const DbEngine& engine, QSqlQuery row, const DbChainedRow& chained);

  QString m_insert;
  int m_rows = 0;
};

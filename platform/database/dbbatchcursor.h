#pragma once

#include "platform/database/dbcursor.h"

#include <QString>

#include <memory>
#include <string>

class DbEngine;

// A cursor for a statement that writes one row per execution and that the
// engine sends for many rows at once: each execution only keeps the row; Flush
// sends every row kept in one statement of the batch form, which takes one array
// per placeholder (a text in the server's array notation, values in its text
// forms: PgTextForm). The engine flushes
// before any other statement, before a commit, and drops the rows at a rollback.
class DbBatchCursor final : public DbCursor {
 public:
  // sql: the one-row form, whose placeholders the statement binds; batchSql: the
  // same placeholders, each taking the array of its values; deferred: the batch
  // statement is a deferred write (DbCatalogEntry::deferred).
  static std::unique_ptr<DbBatchCursor> Prepare(DbEngine& engine, const QString& sql, const QString& batchSql,
                                                bool deferred, DbErrorHandle& error);
  ~DbBatchCursor() override;

  void BindNull(int slot) override { m_row[static_cast<std::size_t>(slot)].assign("NULL"); }
  void BindInteger(int slot, std::int64_t value) override;
  void BindFloat(int slot, const void* bits, int size) override;
  void BindText(int slot, const char* text, int size) override;
  void BindBytes(int slot, const char* bytes, int size) override;
  // Keeps the row; the engine is told there is something to send.
  int Execute(DbErrorHandle& error) override;
  bool IsSelect() const override { return false; }
  int ColumnCount() const override { return 0; }
  int Next(DbErrorHandle&) override { return 0; }
  int Deliver(const std::vector<DbDefine>&, int, int& rows, bool&, DbErrorHandle&) override {
    rows = 0;
    return 0;
  }
  Kind ColumnKind(int) override { return Kind::Null; }
  std::int64_t ColumnInteger(int) override { return 0; }
  double ColumnFloat(int) override { return 0; }
  std::string_view ColumnText(int) override { return {}; }
  int RowsAffected() const override { return 1; }
  void Finish() override {}

  int Pending() const { return m_count; }
  // Sends the rows kept; a failure leaves the database's reason in error. The
  // rows are gone either way.
  int Flush(DbErrorHandle& error);
  void Discard();

 private:
  DbBatchCursor(DbEngine& engine, std::vector<QByteArray> placeholders, std::unique_ptr<DbCursor> batch);

  DbEngine& m_engine;
  std::unique_ptr<DbCursor> m_batch;
  std::vector<int> m_batchSlot;      // per slot: the batch form's slot of the same name
  // Per slot, in UTF-8: the element of the row being bound, and the array of the
  // rows kept so far ("{a,b,...").
  std::vector<std::string> m_row;
  std::vector<std::string> m_values;
  std::string m_hex;  // a bytes value in its text form, before it is quoted
  int m_count = 0;
};

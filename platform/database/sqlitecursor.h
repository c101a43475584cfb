#pragma once

#include "platform/database/dbcursor.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// A statement prepared with SQLite's own interface on the connection the engine
// holds: values bound by position without conversion, rows stepped and columns
// read as SQLite keeps them.
class SqliteCursor final : public DbCursor {
 public:
  // Prepares sql on the connection; none with the reason in error.
  static std::unique_ptr<SqliteCursor> Prepare(sqlite3* db, const QByteArray& sql, DbErrorHandle& error);
  ~SqliteCursor() override;

  void BindNull(int slot) override;
  void BindInteger(int slot, std::int64_t value) override;
  void BindFloat(int slot, const void* bits, int size) override;
  void BindText(int slot, const char* text, int size) override;
  void BindBytes(int slot, const char* bytes, int size) override;
  int Execute(DbErrorHandle& error) override;
  bool IsSelect() const override { return m_columns > 0; }
  int ColumnCount() const override { return m_columns; }
  int Next(DbErrorHandle& error) override;
  int Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
              DbErrorHandle& error) override;
  Kind ColumnKind(int column) override;
  std::int64_t ColumnInteger(int column) override;
  double ColumnFloat(int column) override;
  std::string_view ColumnText(int column) override;
  int RowsAffected() const override { return m_changes; }
  void Finish() override;

 private:
  SqliteCursor(sqlite3* db, sqlite3_stmt* statement, std::vector<QByteArray> placeholders);
  int Failure(DbErrorHandle& error) const;
  // The column's value on the current row, taken once per column.
  sqlite3_value* Value(int column);

  sqlite3* m_db;
  sqlite3_stmt* m_statement;
  int m_columns;
  int m_changes = 0;
  int m_first = 0;  // the result of the execution's first step, until Next takes it
  bool m_holdsCallerMemory = false;  // a text or bytes bound since the last Finish
  // A connection without its own mutex (Qt opens them so) makes no difference
  // between protected and unprotected values: a column's value is then read once.
  bool m_unguarded;
  int m_valueColumn = -1;
  sqlite3_value* m_value = nullptr;
};

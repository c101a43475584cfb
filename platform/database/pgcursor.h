#pragma once

#include "platform/database/dbcursor.h"

#include <QSqlError>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class DbEngine;
class PgPipeline;
struct pg_conn;
struct pg_result;

// A statement prepared with libpq on the connection Qt's driver holds: its
// :placeholders become $1.. in their order, values go as the server's text forms
// (as the driver would write them), and the rows come in one result whose columns
// are read as the server sent them, without a QVariant per value. A failure is
// put as the driver's own error would be, so the engine reads it the same way.
// A deferred write goes into the pipeline while the pipeline carries the
// transaction; any other statement reads the pipeline's answers first.
class PgCursor final : public DbCursor {
 public:
  // Prepares sql on the connection; none with the reason in error.
  static std::unique_ptr<PgCursor> Prepare(const DbEngine& engine, pg_conn* connection, PgPipeline& pipeline,
                                           bool deferred, const QString& sql, DbErrorHandle& error);
  // The error as Qt's driver makes it of the connection's message and the result's state.
  static QSqlError DriverError(const QString& what, pg_conn* connection, pg_result* result,
                               QSqlError::ErrorType type);
  // The text with each :placeholder (outside quoted literals) as $N, N its slot
  // among the distinct names from 1.
  static QByteArray Positional(const QString& sql, const std::vector<QByteArray>& names);
  ~PgCursor() override;

  void BindNull(int slot) override;
  void BindInteger(int slot, std::int64_t value) override;
  void BindFloat(int slot, const void* bits, int size) override;
  void BindText(int slot, const char* text, int size) override;
  void BindBytes(int slot, const char* bytes, int size) override;
  int Execute(DbErrorHandle& error) override;
  bool IsSelect() const override { return m_select; }
  int ColumnCount() const override { return m_columns; }
  int Next(DbErrorHandle& error) override;
  int Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
              DbErrorHandle& error) override;
  Kind ColumnKind(int column) override;
  std::int64_t ColumnInteger(int column) override;
  double ColumnFloat(int column) override;
  std::string_view ColumnText(int column) override;
  int RowsAffected() const override { return m_affected; }
  void Finish() override;

 private:
  PgCursor(const DbEngine& engine, pg_conn* connection, PgPipeline& pipeline, bool deferred, std::string name,
           std::vector<QByteArray> placeholders);
  // Reads the answers the pipeline waits for; false with the first failure in error.
  bool Settle(DbErrorHandle& error) const;
  // The error as Qt's driver makes it, through the engine's reading of failures.
  int Failure(const QString& what, pg_result* result, DbErrorHandle& error) const;
  std::string_view Raw(int column) const;

  const DbEngine& m_engine;
  pg_conn* m_connection;
  PgPipeline& m_pipeline;
  bool m_deferred;
  std::string m_name;                 // of the server's prepared statement
  std::vector<std::string> m_values;  // per slot: the value's text form
  std::vector<char> m_null;           // per slot: bound as NULL
  std::vector<const char*> m_params;
  std::vector<unsigned> m_types;      // per column: the server's type
  pg_result* m_result = nullptr;
  bool m_select = false;
  int m_columns = 0;
  int m_rows = 0;
  int m_row = -1;
  int m_affected = 0;
  std::string m_bytes;                // a bytea column's value, decoded
};

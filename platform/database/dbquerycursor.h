#pragma once

#include "platform/database/dbcursor.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

class DbEngine;

// The general form of a cursor, for any engine Qt SQL drives: a prepared
// QSqlQuery with its placeholders bound by name, rows taken from its values.
class DbQueryCursor : public DbCursor {
 public:
  // Prepares sql on the engine's connection; none with the reason in error.
  static std::unique_ptr<DbQueryCursor> Prepare(const DbEngine& engine, const QString& sql, DbErrorHandle& error);
  // Where the :placeholders of a text stand outside quoted literals, in order:
  // the ':' and the length of it with its name.
  struct Span {
    qsizetype at;
    qsizetype length;
  };
  static std::vector<Span> PlaceholderSpans(const QString& sql);
  // Names of the :placeholders of a text outside quoted literals, in order, each once.
  static std::vector<QByteArray> PlaceholdersOf(const QString& sql);

  void BindNull(int slot) override;
  void BindInteger(int slot, std::int64_t value) override;
  void BindFloat(int slot, const void* bits, int size) override;
  void BindText(int slot, const char* text, int size) override;
  void BindBytes(int slot, const char* bytes, int size) override;
  int Execute(DbErrorHandle& error) override;
  bool IsSelect() const override { return m_query.isSelect(); }
  int ColumnCount() const override { return m_columns; }
  int Next(DbErrorHandle& error) override;
  int Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
              DbErrorHandle& error) override;
  Kind ColumnKind(int column) override;
  std::int64_t ColumnInteger(int column) override;
  double ColumnFloat(int column) override;
  std::string_view ColumnText(int column) override;
  int RowsAffected() const override { return m_query.numRowsAffected(); }
  void Finish() override { m_query.finish(); }

 protected:
  DbQueryCursor(const DbEngine& engine, QSqlQuery query, std::vector<QByteArray> placeholders);
  // The statement prepared on the engine's connection with the values bound.
  QSqlQuery& Query() { return m_query; }
  const DbEngine& Engine() const { return m_engine; }

 private:
  const QVariant& Value(int column);

  const DbEngine& m_engine;
  QSqlQuery m_query;
  std::vector<QString> m_bindNames;  // ":name" per slot
  int m_columns = 0;
  int m_valueColumn = -1;            // the column m_value holds, on the current row
  QVariant m_value;
  QByteArray m_text;
};

/*
 * Runs one prepared QSqlQuery as a cursor. Prepare collects the placeholder names once, and a slot
 * is an index into that list, so the Bind methods can take a number while Qt binds by name. The
 * order is Prepare, bind, Execute, then rows through Next or Deliver, then Finish. Column reads
 * share a one-column cache, which Execute and Next drop. Failures go through the engine's Failure,
 * which supplies the return code.
 */
#include "platform/database/dbquerycursor.h"

#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbrowdelivery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include <cstring>

DbQueryCursor::DbQueryCursor(const DbEngine& engine, QSqlQuery query, std::vector<QByteArray> placeholders)
    : DbCursor(std::move(placeholders)), m_engine(engine), m_query(std::move(query)) {
  for (const QByteArray& name : Placeholders()) m_bindNames.push_back(u':' + QString::fromUtf8(name));
}

// A doubled quote inside a literal flips the flag twice and so leaves it unchanged. For x=':a' OR
// y=:b1 the first colon is skipped as quoted and the result is one span, {12, 3}.
std::vector<DbQueryCursor::Span> DbQueryCursor::PlaceholderSpans(const QString& sql) {
  std::vector<Span> spans;
  bool quoted = false;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c == u'\'') {
      quoted = !quoted;
    } else if (!quoted && c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
      qsizetype end = i + 1;
      while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
      spans.push_back({i, end - i});
      // The loop's own ++i then lands on the first character after the name.
      i = end - 1;
    }
  }
  return spans;
}

std::vector<QByteArray> DbQueryCursor::PlaceholdersOf(const QString& sql) {
  std::vector<QByteArray> names;
  for (const Span& s : PlaceholderSpans(sql)) {
    const QByteArray name = sql.mid(s.at + 1, s.length - 1).toUtf8();
    // A repeated name gets one slot, since binding by name fills each place it stands: ":a, :b,
    // :a" gives slots 0 and 1.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::unique_ptr<DbQueryCursor> DbQueryCursor::Prepare(const DbEngine& engine, const QString& sql,
                                                      DbErrorHandle& error) {
  QSqlQuery query(engine.Database());
  // Must precede the execution; rows are read once, in order, so Qt need not keep those already
  // passed.
  query.setForwardOnly(true);
  if (!query.prepare(sql)) {
    engine.Failure(error, query.lastError());
    return nullptr;
  }
  return std::unique_ptr<DbQueryCursor>(new DbQueryCursor(engine, std::move(query), PlaceholdersOf(sql)));
}

void DbQueryCursor::BindNull(int slot) {
  m_query.bindValue(m_bindNames[static_cast<std::size_t>(slot)], QVariant(QMetaType::fromType<QString>()));
}

void DbQueryCursor::BindInteger(int slot, std::int64_t value) {
  m_query.bindValue(m_bindNames[static_cast<std::size_t>(slot)], QVariant(static_cast<qlonglong>(value)));
}

void DbQueryCursor::BindFloat(int slot, const void* bits, int size) {
  m_query.bindValue(m_bindNames[static_cast<std::size_t>(slot)], m_engine.FloatBindValue(bits, size));
}

void DbQueryCursor::BindText(int slot, const char* text, int size) {
  m_query.bindValue(m_bindNames[static_cast<std::size_t>(slot)], QVariant(QString::fromUtf8(text, size)));
}

void DbQueryCursor::BindBytes(int slot, const char* bytes, int size) {
  m_query.bindValue(m_bindNames[static_cast<std::size_t>(slot)], QVariant(QByteArray(bytes, size)));
}

int DbQueryCursor::Execute(DbErrorHandle& error) {
  m_valueColumn = -1;
  if (!m_query.exec()) {
    const int rc = m_engine.Failure(error, m_query.lastError());
    m_query.finish();
    return rc;
  }
  // Only a select has columns to count; after a write ColumnCount is 0.
  m_columns = m_query.isSelect() ? m_query.record().count() : 0;
  return 0;
}

// Gives 1 for a row, 0 at the end, otherwise the engine's failure code.
int DbQueryCursor::Next(DbErrorHandle& error) {
  m_valueColumn = -1;
  if (m_query.next()) return 1;
  // A row the database could not deliver ends the rows too: that is a failure.
  const QSqlError e = m_query.lastError();
  if (e.isValid() && e.type() != QSqlError::NoError) return m_engine.Failure(error, e);
  return 0;
}

// Lets ColumnKind and the read that follows it share one fetch. The reference shows another value
// once a different column is asked for.
const QVariant& DbQueryCursor::Value(int column) {
  if (m_valueColumn != column) {
    m_value = m_query.value(column);
    m_valueColumn = column;
  }
  return m_value;
}

int DbQueryCursor::Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
                      DbErrorHandle& error) {
  return db_delivery::DeliverRows(*this, defines, iterations, rows, truncated, error);
}

DbCursor::Kind DbQueryCursor::ColumnKind(int column) {
  const QVariant& v = Value(column);
  // Tested before the type, because a null QVariant still carries one.
  if (v.isNull()) return Kind::Null;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Float;
    case QMetaType::QByteArray: return Kind::Bytes;
    default: return Kind::Text;
  }
}

std::int64_t DbQueryCursor::ColumnInteger(int column) { return Value(column).toLongLong(); }

double DbQueryCursor::ColumnFloat(int column) { return Value(column).toDouble(); }

// The view points into m_text, so it holds only until the next ColumnText call on this cursor.
std::string_view DbQueryCursor::ColumnText(int column) {
  const QVariant& v = Value(column);
  m_text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
  return {m_text.constData(), static_cast<std::size_t>(m_text.size())};
}

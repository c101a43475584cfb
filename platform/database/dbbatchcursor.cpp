/*
 * Gathers rows as growing array literals and sends them in one execution of the batch statement. A
 * bind writes one element into m_row, Execute appends the elements to m_values and reports the
 * cursor to the engine, and Flush closes the arrays and runs the statement. A row the database
 * refuses therefore shows up as an error of Flush, not of Execute.
 */
#include "platform/database/dbbatchcursor.h"

#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbquerycursor.h"
#include "platform/database/pgtextform.h"

using namespace Qt::StringLiterals;

namespace {

// An element of an array literal in double quotes: backslash and quote escaped.
void Quote(std::string& out, const char* text, std::size_t size) {
  // Inside the quotes commas, braces and the word NULL are plain text, so two characters need
  // escaping: a"b becomes "a\"b".
  out.assign(1, '"');
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '"' || text[i] == '\\') out += '\\';
    out += text[i];
  }
  out += '"';
}

}  // namespace

std::unique_ptr<DbBatchCursor> DbBatchCursor::Prepare(DbEngine& engine, const QString& sql,
                                                      const QString& batchSql, bool deferred,
                                                      DbErrorHandle& error) {
  std::unique_ptr<DbCursor> batch = engine.PrepareStatement(batchSql, error, deferred);
  if (!batch) return nullptr;
  std::vector<QByteArray> names = DbQueryCursor::PlaceholdersOf(sql);
  std::vector<int> slots;
  for (const QByteArray& name : names) {
    // Matched by name, as the batch text may hold the placeholders in another order.
    const int slot = batch->SlotOf(name.constData(), static_cast<int>(slots.size()));
    if (slot < 0) {
      error.Set(1036, u"ORA-01036: illegal variable name/number (%1)"_s.arg(QString::fromUtf8(name)));
      return nullptr;
    }
    slots.push_back(slot);
  }
  std::unique_ptr<DbBatchCursor> cursor(new DbBatchCursor(engine, std::move(names), std::move(batch)));
  cursor->m_batchSlot = std::move(slots);
  return cursor;
}

DbBatchCursor::DbBatchCursor(DbEngine& engine, std::vector<QByteArray> placeholders,
                             std::unique_ptr<DbCursor> batch)
    : DbCursor(std::move(placeholders)), m_engine(engine), m_batch(std::move(batch)) {
  // Unquoted NULL is the array's null element, so a slot not yet bound is sent as null.
  m_row.assign(Placeholders().size(), "NULL");
  m_values.resize(Placeholders().size());
}

DbBatchCursor::~DbBatchCursor() = default;

void DbBatchCursor::BindInteger(int slot, std::int64_t value) {
  PgTextForm::Integer(m_row[static_cast<std::size_t>(slot)], value);
}

void DbBatchCursor::BindFloat(int slot, const void* bits, int size) {
  // The array takes NaN, Infinity and -0 by the same names as a parameter does.
  PgTextForm::Float(m_row[static_cast<std::size_t>(slot)], bits, size);
}

void DbBatchCursor::BindText(int slot, const char* text, int size) {
  Quote(m_row[static_cast<std::size_t>(slot)], text, static_cast<std::size_t>(size));
}

void DbBatchCursor::BindBytes(int slot, const char* bytes, int size) {
  PgTextForm::Bytes(m_hex, bytes, size);
  // Quoted like text, or the array's parser would take a backslash of the text form for itself.
  Quote(m_row[static_cast<std::size_t>(slot)], m_hex.data(), m_hex.size());
}

// Rows (1, NULL) and (2, x) leave {1,2 and {NULL,"x" in m_values. The elements in m_row stay, so a
// slot not bound again repeats its last value.
int DbBatchCursor::Execute(DbErrorHandle&) {
  for (std::size_t slot = 0; slot < m_row.size(); ++slot) {
    m_values[slot] += m_count == 0 ? '{' : ',';
    m_values[slot] += m_row[slot];
  }
  ++m_count;
  m_engine.NotePending(this);
  return kDbSuccess;
}

int DbBatchCursor::Flush(DbErrorHandle& error) {
  // With no rows the arrays would lack their opening brace.
  if (m_count == 0) return kDbSuccess;
  for (std::size_t slot = 0; slot < m_values.size(); ++slot) {
    m_values[slot] += '}';
    m_batch->BindText(m_batchSlot[slot], m_values[slot].data(), static_cast<int>(m_values[slot].size()));
  }
  const int rc = m_batch->Execute(error);
  // The batch cursor must let go of the array texts before Discard clears them.
  m_batch->Finish();
  Discard();
  return rc;
}

void DbBatchCursor::Discard() {
  for (std::string& values : m_values) values.clear();  // keeps its room for the next save's rows
  m_count = 0;
}

#include "platform/database/dbbatchcursor.h"

#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbquerycursor.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An element of an array literal in double quotes: backslash and quote escaped.
QString Quoted(const QString& text) {
  QString out = u"\""_s;
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  return out + u'"';
}

}  // namespace

std::unique_ptr<DbBatchCursor> DbBatchCursor::Prepare(DbEngine& engine, const QString& sql,
                                                      const QString& batchSql, DbErrorHandle& error) {
  std::unique_ptr<DbCursor> batch = engine.PrepareStatement(batchSql, error);
  if (!batch) return nullptr;
  std::vector<QByteArray> names = DbQueryCursor::PlaceholdersOf(sql);
  std::vector<int> slots;
  for (const QByteArray& name : names) {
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
  m_row.assign(Placeholders().size(), u"NULL"_s);
  m_values.resize(Placeholders().size());
}

DbBatchCursor::~DbBatchCursor() = default;

void DbBatchCursor::BindInteger(int slot, std::int64_t value) {
  m_row[static_cast<std::size_t>(slot)] = QString::number(value);
}

void DbBatchCursor::BindFloat(int slot, const void* bits, int size) {
  // The engine's form of the value: a text where a number would lose it (-0, NaN).
  const QVariant v = m_engine.FloatBindValue(bits, size);
  QString element;
  if (v.typeId() == QMetaType::QString) {
    element = v.toString();
  } else {
    const double d = v.toDouble();
    element = std::isinf(d) ? (d > 0 ? u"Infinity"_s : u"-Infinity"_s) : QString::number(d, 'g', 17);
  }
  m_row[static_cast<std::size_t>(slot)] = Quoted(element);
}

void DbBatchCursor::BindText(int slot, const char* text, int size) {
  m_row[static_cast<std::size_t>(slot)] = Quoted(QString::fromUtf8(text, size));
}

void DbBatchCursor::BindBytes(int slot, const char* bytes, int size) {
  m_row[static_cast<std::size_t>(slot)] =
      Quoted(u"\\x"_s + QString::fromLatin1(QByteArray(bytes, size).toHex()));
}

int DbBatchCursor::Execute(DbErrorHandle&) {
  for (std::size_t slot = 0; slot < m_row.size(); ++slot) m_values[slot] << m_row[slot];
  ++m_count;
  m_engine.NotePending(this);
  return kDbSuccess;
}

int DbBatchCursor::Flush(DbErrorHandle& error) {
  if (m_count == 0) return kDbSuccess;
  std::vector<QByteArray> arrays(m_values.size());
  for (std::size_t slot = 0; slot < m_values.size(); ++slot) {
    arrays[slot] = (u'{' + m_values[slot].join(u',') + u'}').toUtf8();
    m_batch->BindText(m_batchSlot[slot], arrays[slot].constData(), static_cast<int>(arrays[slot].size()));
  }
  Discard();
  const int rc = m_batch->Execute(error);
  m_batch->Finish();
  return rc;
}

void DbBatchCursor::Discard() {
  for (QStringList& values : m_values) values.clear();
  m_count = 0;
}

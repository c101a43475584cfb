/*
 * Runs a client statement on whichever engine the service context has open. Prepare comes first,
 * since it clears binds and defines; then come the binds and defines, then Execute as often as
 * needed. Execute finds the engine's form of the text and guards the connection, while Run
 * prepares, matches names to slots, binds, executes and delivers. Entry, cursor and slots are kept
 * between executions and renewed when the engine, its generation or the binds change. Failures
 * leave an Oracle-style code in the error handle.
 */
#include "platform/database/dbstatementhandle.h"

#include "platform/system/systemclock.h"
#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbrowdelivery.h"
#include "platform/database/dbservicecontext.h"
#include "platform/system/cp1252.h"

#include <QString>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The placeholder the engine binds itself: the database's current date and time.
constexpr char kNowPlaceholder[] = "lum_now";

}  // namespace

int DbStatementHandle::Prepare(const char* text) {
  m_text = text;
  // Makes the next Execute translate again, even when the new text stands at the same address as
  // the old one.
  m_engine = nullptr;
  m_binds.clear();
  m_defines.clear();
  m_rowCount = 0;
  return kDbSuccess;
}

int DbStatementHandle::BindByName(const char* name, const void* value, int size, int type) {
  m_binds.push_back({name, value, size, type});
  // Marks the slots as unmatched, so the next Run resolves them with this bind included.
  m_resolvedFor = 0;
  return kDbSuccess;
}

int DbStatementHandle::DefineByPos(int position, void* value, int size, int type, std::int16_t* indicators,
                                   std::uint16_t* lengths) {
  // Only the lower bound can be checked here; Run checks the upper one once the column count is
  // known.
  if (position < 1) return kDbError;
  m_defines.push_back({position, value, size, type, indicators, lengths});
  return kDbSuccess;
}

// With placeholders a, b, lum_now and binds made as b, a, the slots become {1, 0} and the bound
// flags {1, 1, 0}; slot 2 passes because the engine's own time fills it.
int DbStatementHandle::Resolve(const DbCursor& cursor, const DbCatalogEntry& entry, DbErrorHandle& error) {
  if (m_resolvedFor == cursor.Id()) return kDbSuccess;
  const std::vector<QByteArray>& names = cursor.Placeholders();
  const int now = cursor.SlotOf(kNowPlaceholder, static_cast<int>(names.size()) - 1);
  m_bound.assign(names.size(), 0);
  m_slots.resize(m_binds.size());
  m_asBytes.assign(m_binds.size(), 0);
  m_asUtf8.assign(m_binds.size(), 0);
  int hint = 0;
  for (std::size_t i = 0; i < m_binds.size(); ++i) {
    const char* name = m_binds[i].name ? m_binds[i].name : "";
    const int slot = cursor.SlotOf(name, hint);
    // The caller may not bind the time placeholder itself; that counts as an unknown name.
    if (slot < 0 || slot == now) {
      error.Set(1036, u"ORA-01036: illegal variable name/number (%1)"_s.arg(QString::fromUtf8(name)));
      return kDbError;
    }
    m_slots[i] = slot;
    m_asBytes[i] = !entry.byteBinds.isEmpty() &&
                   entry.byteBinds.contains(QString::fromUtf8(names[static_cast<std::size_t>(slot)]));
    m_asUtf8[i] = !entry.utf8Binds.isEmpty() &&
                  entry.utf8Binds.contains(QString::fromUtf8(names[static_cast<std::size_t>(slot)]));
    m_bound[static_cast<std::size_t>(slot)] = 1;
    // Binds made in placeholder order find each next name right at the hint.
    hint = slot + 1;
  }
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    if (!m_bound[slot] && static_cast<int>(slot) != now) {
      error.Set(1008, u"ORA-01008: not all variables bound (%1)"_s.arg(QString::fromUtf8(names[slot])));
      return kDbError;
    }
  }
  m_nowSlot = now;
  // Set only on success, so a failed match is tried afresh at the next execution.
  m_resolvedFor = cursor.Id();
  return kDbSuccess;
}

void DbStatementHandle::BindValues(DbCursor& cursor) {
  using db_delivery::IsAscii;
  m_texts.resize(m_binds.size());
  for (std::size_t i = 0; i < m_binds.size(); ++i) {
    const Bind& b = m_binds[i];
    const int slot = m_slots[i];
    if (b.type == kDbInteger && b.size == 4) {
      std::int32_t v;
      // Copied rather than cast, since the caller's buffer need not be aligned; the widening to 64
      // bits keeps the sign.
      std::memcpy(&v, b.value, 4);
      cursor.BindInteger(slot, v);
    } else if (b.type == kDbInteger && b.size == 2) {
      std::int16_t v;
      std::memcpy(&v, b.value, 2);
      cursor.BindInteger(slot, v);
    } else if (b.type == kDbFloat && (b.size == 4 || b.size == 8)) {
      cursor.BindFloat(slot, b.value, b.size);
    } else if (b.type == kDbText && b.size > 0 && m_asBytes[i]) {
      cursor.BindBytes(slot, static_cast<const char*>(b.value), b.size);
    } else if (b.type == kDbText && b.size > 0) {
      // The database holds UTF-8; plain ASCII goes as it is.
      const char* bytes = static_cast<const char*>(b.value);
      if (m_asUtf8[i] || IsAscii(bytes, static_cast<std::size_t>(b.size))) {
        cursor.BindText(slot, bytes, b.size);
      } else {
        // The length can grow: "å" is the one byte E5 in Windows-1252 and C3 A5 in UTF-8. The
        // member keeps the converted bytes alive after this method returns, until the cursor has
        // executed.
        m_texts[i] = FromCp1252(bytes, b.size).toUtf8();
        cursor.BindText(slot, m_texts[i].constData(), static_cast<int>(m_texts[i].size()));
      }
    } else {
      cursor.BindNull(slot);  // an empty text is NULL, as in Oracle
    }
  }
  if (m_nowSlot >= 0) {
    // Read at each binding, so a statement run again carries the new time.
    m_now = SystemClock::Now().toString(u"yyyy-MM-dd HH:mm:ss"_s).toUtf8();
    cursor.BindText(m_nowSlot, m_now.constData(), static_cast<int>(m_now.size()));
  }
}

int DbStatementHandle::Execute(DbServiceContext& context, int iterations, DbErrorHandle& error) {
  m_rowCount = 0;
  DbEngine* engine = context.OpenEngine(error);
  if (!engine) return kDbError;
  // The entry and cursor of the last execution serve again while the engine is
  // the same and has let go of nothing (a statement run for each of many rows).
  if (engine != m_engine || engine->Generation() != m_generation) {
    m_engine = engine;
    m_generation = engine->Generation();
    m_entry = m_text ? engine->TranslateCached(m_text) : nullptr;
    // The old cursor belonged to the former engine or generation and must not be used again; Run
    // prepares another.
    m_cursor = nullptr;
  }
  const DbCatalogEntry* entry = m_entry;
  if (!entry) {
    // Forgets the engine, so that a later Execute looks the text up again instead of keeping the
    // empty result.
    m_engine = nullptr;
    error.Set(900, u"ORA-00900: invalid SQL statement (this database has no form of \"%1\")"_s
                       .arg(QString::fromUtf8(m_text ? m_text : "").simplified().left(80)));
    return kDbError;
  }
  // A connection found gone is made again before work that no transaction holds;
  // inside a transaction the work so far went with it, and the statement fails.
  const bool outside = !engine->InTransaction();
  if (outside && engine->ConnectionLost() && engine->Reconnect(error) != kDbSuccess) return kDbError;
  const auto attempt = [&] {
    engine->Enter();
    int rc = kDbError;
    bool opened = false;
    // A number draw wraps Run between BeginDraw and EndDraw, and EndDraw turns Run's code into the
    // final one. If BeginDraw fails, Run is never entered and the code stays kDbError.
    if (!entry->drawsNumber) rc = Run(*engine, *entry, iterations, error);
    else if (engine->BeginDraw(opened, error) == kDbSuccess)
      rc = engine->EndDraw(Run(*engine, *entry, iterations, error), opened, error);
    engine->Leave();
    return rc;
  };
  // Whether a transaction was open was noted before this call, because Run may open one itself.
  const int rc = attempt();
  // The bound passed: the user is told, and nothing runs again now.
  if (rc == kDbError && engine->GuardFired(error)) return rc;
  // A read the lost connection cut runs once more on a new one.
  if (rc == kDbError && outside && !entry->modifies && engine->ConnectionLost() &&
      engine->Reconnect(error) == kDbSuccess)
    return attempt();
  return rc;
}

int DbStatementHandle::Run(DbEngine& engine, const DbCatalogEntry& entry, int iterations, DbErrorHandle& error) {
  // The generation is compared here too, since a reconnect between two attempts comes after
  // Execute's own comparison.
  if (!m_cursor || m_cursorGeneration != engine.Generation()) {
    m_cursor = engine.Prepare(entry, error);
    m_cursorGeneration = engine.Generation();
  }
  DbCursor* cursor = m_cursor;
  if (!cursor) return kDbError;
  // Leaves the cached statement reusable whichever way the execution ends.
  struct Finish {
    DbCursor& c;
    ~Finish() { c.Finish(); }
  } finish{*cursor};
  // Matching comes before the flush and the transaction, so a wrong name fails without opening or
  // sending anything.
  if (Resolve(*cursor, entry, error) != kDbSuccess) return kDbError;
  BindValues(*cursor);
  // Rows another statement keeps go first, so that the work runs in its order.
  if (entry.batchSql.isEmpty() && engine.FlushPending(error) != kDbSuccess) return kDbError;
  if (entry.modifies && engine.BeginIfNeeded(error) != kDbSuccess) return kDbError;
  if (cursor->Execute(error) != kDbSuccess) return kDbError;

  if (!cursor->IsSelect()) {
    // The iteration count plays no part for a write, which executes once.
    m_rowCount = cursor->RowsAffected();
    return kDbSuccess;
  }
  const int columns = cursor->ColumnCount();
  for (const DbDefine& d : m_defines) {
    // A define at position 4 on a select of three columns fails here, before a row is delivered.
    if (d.position > columns) {
      error.Set(1007, u"ORA-01007: variable not in select list (%1)"_s.arg(d.position));
      return kDbError;
    }
  }

  bool truncated = false;
  int rows = 0;
  const int rc = cursor->Deliver(m_defines, iterations, rows, truncated, error);
  if (rc != kDbSuccess) {
    // Rows delivered before the failure still count.
    m_rowCount = rows;
    return rc;
  }
  m_rowCount = rows;
  // With 10 iterations and 3 rows the arrays hold the 3, RowCount is 3 and the code is kDbNoData;
  // exactly 10 rows give success, and the end shows only at the next execution's result or not at
  // all. A short delivery outranks truncation, which is then not reported.
  if (rows < iterations) {
    error.Set(1403, u"ORA-01403: no data found"_s);
    return kDbNoData;
  }
  if (truncated) {
    error.Set(24345, u"ORA-24345: A Truncation or null fetch error occurred"_s);
    return kDbSuccessWithInfo;
  }
  return kDbSuccess;
}

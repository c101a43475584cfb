/*
 * Runs one prepared SQLite statement through the library's C interface: Prepare, bind by slot,
 * Execute, Next for the rows, then Finish before the statement is bound and run again. Execute
 * already takes the first step and leaves its result in m_first, which Next hands out before it
 * steps further. The column reads share one remembered value that is dropped whenever the row
 * changes. Texts and bytes are bound by pointer, so the caller's memory must stay unchanged until
 * Finish.
 */
#include "platform/database/sqlitecursor.h"

#include "platform/database/dberrorhandle.h"
#include "platform/database/dbrowdelivery.h"
#include "platform/database/sqliteengine.h"

#include <sqlite3.h>

#include <cstring>

SqliteCursor::SqliteCursor(sqlite3* db, sqlite3_stmt* statement, std::vector<QByteArray> placeholders)
    : DbCursor(std::move(placeholders)), m_db(db), m_statement(statement),
      m_columns(sqlite3_column_count(statement)), m_unguarded(sqlite3_db_mutex(db) == nullptr) {}

// The statement belongs to the cursor and must go before its connection closes: SQLite will not
// fully close a connection with statements left.
SqliteCursor::~SqliteCursor() { sqlite3_finalize(m_statement); }

std::unique_ptr<SqliteCursor> SqliteCursor::Prepare(sqlite3* db, const QByteArray& sql, DbErrorHandle& error) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                         nullptr) != SQLITE_OK) {
    const int code = sqlite3_errcode(db);
    error.Set(code, QString::fromUtf8(sqlite3_errmsg(db)), SqliteEngine::IsUnavailableCode(code));
    sqlite3_finalize(statement);
    return nullptr;
  }
  // SQLite numbers the distinct names itself; a name that appears twice is one slot.
  std::vector<QByteArray> names;
  const int count = sqlite3_bind_parameter_count(statement);
  // SQLite counts parameters from 1, the names here from 0, so slot 0 is parameter 1; the Bind
  // methods add the one back.
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(statement, i);
    // ":id" is kept as "id", "?2" stays whole, and a bare "?" has no name and becomes an empty
    // one.
    names.emplace_back(name && (name[0] == ':' || name[0] == '@' || name[0] == '$') ? name + 1 : name ? name : "");
  }
  return std::unique_ptr<SqliteCursor>(new SqliteCursor(db, statement, std::move(names)));
}

int SqliteCursor::Failure(DbErrorHandle& error) const {
  const int code = sqlite3_errcode(m_db);
  error.Set(code, QString::fromUtf8(sqlite3_errmsg(m_db)), SqliteEngine::IsUnavailableCode(code));
  return -1;
}

void SqliteCursor::BindNull(int slot) { sqlite3_bind_null(m_statement, slot + 1); }

void SqliteCursor::BindInteger(int slot, std::int64_t value) { sqlite3_bind_int64(m_statement, slot + 1, value); }

void SqliteCursor::BindFloat(int slot, const void* bits, int size) {
  const double v = FloatValue(bits, size);
  // NaN and -0.0 go as their raw bytes and so read back as Kind::Bytes. SQLITE_TRANSIENT has
  // SQLite copy them at once, so m_holdsCallerMemory stays as it was.
  if (SqliteEngine::KeepsAsBytes(v))
    sqlite3_bind_blob(m_statement, slot + 1, bits, size, SQLITE_TRANSIENT);
  else
    sqlite3_bind_double(m_statement, slot + 1, v);
}

void SqliteCursor::BindText(int slot, const char* text, int size) {
  sqlite3_bind_text(m_statement, slot + 1, text, size, SQLITE_STATIC);
  m_holdsCallerMemory = true;
}

void SqliteCursor::BindBytes(int slot, const char* bytes, int size) {
  sqlite3_bind_blob(m_statement, slot + 1, bytes, size, SQLITE_STATIC);
  m_holdsCallerMemory = true;
}

int SqliteCursor::Execute(DbErrorHandle& error) {
  m_first = sqlite3_step(m_statement);
  if (m_first != SQLITE_ROW && m_first != SQLITE_DONE) {
    // The error is read before Finish makes further calls on the connection.
    const int rc = Failure(error);
    Finish();
    return rc;
  }
  // sqlite3_changes still holds an earlier statement's count after a select, hence 0 for anything
  // with columns.
  m_changes = m_columns > 0 ? 0 : sqlite3_changes(m_db);
  return 0;
}

int SqliteCursor::Next(DbErrorHandle& error) {
  m_valueColumn = -1;
  int rc = m_first;
  // 0 means the first step is already taken; a stored one is SQLITE_ROW or SQLITE_DONE, neither of
  // them 0. With two rows, Execute steps to the first, and three calls of Next return 1, 1, 0 with
  // only two more steps.
  if (rc != 0) {
    m_first = 0;
  } else {
    rc = sqlite3_step(m_statement);
  }
  if (rc == SQLITE_ROW) return 1;
  if (rc == SQLITE_DONE) return 0;
  return Failure(error);
}

// The column reads below are inline and Deliver comes after them: its loop calls
// them directly, once for every column of every row.
inline sqlite3_value* SqliteCursor::Value(int column) {
  if (m_valueColumn != column) {
    m_value = sqlite3_column_value(m_statement, column);
    m_valueColumn = column;
  }
  return m_value;
}

inline DbCursor::Kind SqliteCursor::ColumnKind(int column) {
  const int type = m_unguarded ? sqlite3_value_type(Value(column)) : sqlite3_column_type(m_statement, column);
  switch (type) {
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Float;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_BLOB: return Kind::Bytes;
    default: return Kind::Null;
  }
}

inline std::int64_t SqliteCursor::ColumnInteger(int column) {
  return m_unguarded ? sqlite3_value_int64(Value(column)) : sqlite3_column_int64(m_statement, column);
}

inline double SqliteCursor::ColumnFloat(int column) {
  return m_unguarded ? sqlite3_value_double(Value(column)) : sqlite3_column_double(m_statement, column);
}

std::string_view SqliteCursor::ColumnText(int column) {
  const void* data;
  int size;
  if (m_unguarded) {
    sqlite3_value* v = Value(column);
    data = sqlite3_value_type(v) == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
    // The size is asked for after the data, since reading a number as text converts it: the
    // integer 42 becomes "42" with size 2. The view points into SQLite's memory and ends with the
    // next step or Finish.
    size = sqlite3_value_bytes(v);
  } else {
    const bool blob = sqlite3_column_type(m_statement, column) == SQLITE_BLOB;
    data = blob ? sqlite3_column_blob(m_statement, column) : sqlite3_column_text(m_statement, column);
    size = sqlite3_column_bytes(m_statement, column);
  }
  return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string_view();
}

int SqliteCursor::Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
                      DbErrorHandle& error) {
  return db_delivery::DeliverRows(*this, defines, iterations, rows, truncated, error);
}

void SqliteCursor::Finish() {
  m_valueColumn = -1;
  // Resetting ends the execution but keeps the statement prepared, and bound numbers remain until
  // they are bound anew.
  sqlite3_reset(m_statement);
  // Numbers are copied when bound; only texts and bytes point into the caller's memory.
  if (m_holdsCallerMemory) sqlite3_clear_bindings(m_statement);
  m_holdsCallerMemory = false;
  m_first = 0;
}

/*
 * Runs one prepared statement on a connection shared with Qt's driver and with the pipeline.
 * Prepare names the statement and has the server parse it; the Bind methods then fill text values
 * per slot, Execute sends them, and Next with the Column methods walks the result until Finish
 * frees it. Because the connection is shared, both Prepare and a waiting Execute first settle the
 * pipeline and then drain what the driver left unread. A deferred write skips this and only joins
 * the pipeline, so its failure shows up at a later settle.
 */
#include "platform/database/pgcursor.h"

#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbquerycursor.h"
#include "platform/database/dbrowdelivery.h"
#include "platform/database/pgpipeline.h"
#include "platform/database/pgtextform.h"

#include <QSqlError>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The server's type numbers of the columns read as numbers or bytes.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Counts across all cursors, so two statements on one connection do not get the same name; the
// server refuses to prepare a name already in use.
std::uint64_t g_statementSerial = 0;

// Any result the driver left unread before a statement of its own goes.
void DrainPending(PGconn* connection) {
  // Only an active connection has a command under way. Its results must be read to the null that
  // ends them before libpq accepts another command.
  if (PQtransactionStatus(connection) != PQTRANS_ACTIVE) return;
  while (PGresult* r = PQgetResult(connection)) PQclear(r);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

PgCursor::PgCursor(const DbEngine& engine, PGconn* connection, PgPipeline& pipeline, bool deferred,
                   std::string name, std::vector<QByteArray> placeholders)
    : DbCursor(std::move(placeholders)),
      m_engine(engine),
      m_connection(connection),
      m_pipeline(pipeline),
      m_deferred(deferred),
      m_name(std::move(name)) {
  // The names have been moved into the base, hence Placeholders() for the sizes. Each slot starts
  // as NULL, so one that is never bound is sent as NULL.
  m_values.resize(Placeholders().size());
  m_null.assign(Placeholders().size(), 1);
  m_params.resize(Placeholders().size());
}

// The server's prepared statement goes with the connection, which the engine
// closes right after dropping its cursors.
PgCursor::~PgCursor() { Finish(); }

// Copies the text between the placeholders and numbers each by its name's place: with the names a
// and b, "SELECT :a, :b, :a" becomes "SELECT $1, $2, $1". The names must come from the same sql,
// as a missing one would get a number past the last slot.
QByteArray PgCursor::Positional(const QString& sql, const std::vector<QByteArray>& names) {
  QString out;
  out.reserve(sql.size());
  qsizetype from = 0;
  for (const DbQueryCursor::Span& s : DbQueryCursor::PlaceholderSpans(sql)) {
    const QByteArray name = sql.mid(s.at + 1, s.length - 1).toUtf8();
    const auto slot = std::find(names.begin(), names.end(), name) - names.begin();
    out += QStringView(sql).mid(from, s.at - from);
    out += u'$' + QString::number(slot + 1);
    from = s.at + s.length;
  }
  out += QStringView(sql).mid(from);
  return out.toUtf8();
}

std::unique_ptr<PgCursor> PgCursor::Prepare(const DbEngine& engine, PGconn* connection, PgPipeline& pipeline,
                                            bool deferred, const QString& sql, DbErrorHandle& error) {
  std::vector<QByteArray> names = DbQueryCursor::PlaceholdersOf(sql);
  const QByteArray text = Positional(sql, names);
  std::string name = "lum_" + std::to_string(++g_statementSerial);
  std::unique_ptr<PgCursor> cursor(new PgCursor(engine, connection, pipeline, deferred, name, std::move(names)));
  // Preparing waits for its answer: what the pipeline sent before is answered first.
  if (!cursor->Settle(error)) return nullptr;
  DrainPending(connection);
  // No parameter types are given, so the server infers them from the statement. Should libpq
  // return no result at all, PQresultStatus reports that as a fatal error and the branch below
  // handles it.
  PGresult* result = PQprepare(connection, name.c_str(), text.constData(), 0, nullptr);
  if (PQresultStatus(result) != PGRES_COMMAND_OK) {
    cursor->Failure(u"Unable to prepare statement"_s, result, error);
    PQclear(result);
    return nullptr;
  }
  PQclear(result);
  return cursor;
}

// Takes the message from the connection, so call it before anything else runs there. With a result
// the SQLSTATE is appended, as in (23505); without one, as for a broken connection, the state
// stays empty.
QSqlError PgCursor::DriverError(const QString& what, PGconn* connection, PGresult* result,
                                QSqlError::ErrorType type) {
  QString message = QString::fromUtf8(PQerrorMessage(connection));
  QString state;
  if (result) {
    state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    message += u'(' + state + u')';
  }
  return QSqlError(u"QPSQL: "_s + what, message, type, state);
}

int PgCursor::Failure(const QString& what, PGresult* result, DbErrorHandle& error) const {
  return m_engine.Failure(error, DriverError(what, m_connection, result, QSqlError::StatementError));
}

// Settles without committing, so the transaction stays open. A failure reported here belongs to an
// earlier deferred write, not to the statement about to run.
bool PgCursor::Settle(DbErrorHandle& error) const {
  if (!m_pipeline.Carries(m_connection) || !m_pipeline.Waiting()) return true;
  QSqlError failure;
  if (m_pipeline.Settle(false, failure)) return true;
  m_engine.Failure(error, failure);
  return false;
}

void PgCursor::BindNull(int slot) { m_null[static_cast<std::size_t>(slot)] = 1; }

void PgCursor::BindInteger(int slot, std::int64_t value) {
  PgTextForm::Integer(m_values[static_cast<std::size_t>(slot)], value);
  m_null[static_cast<std::size_t>(slot)] = 0;
}

void PgCursor::BindFloat(int slot, const void* bits, int size) {
  PgTextForm::Float(m_values[static_cast<std::size_t>(slot)], bits, size);
  m_null[static_cast<std::size_t>(slot)] = 0;
}

void PgCursor::BindText(int slot, const char* text, int size) {
  // A text parameter ends at its first zero, as a C string does.
  const void* zero = std::memchr(text, 0, static_cast<std::size_t>(size));
  const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                             : static_cast<std::size_t>(size);
  m_values[static_cast<std::size_t>(slot)].assign(text, n);
  m_null[static_cast<std::size_t>(slot)] = 0;
}

void PgCursor::BindBytes(int slot, const char* bytes, int size) {
  PgTextForm::Bytes(m_values[static_cast<std::size_t>(slot)], bytes, size);  // zeros included
  m_null[static_cast<std::size_t>(slot)] = 0;
}

int PgCursor::Execute(DbErrorHandle& error) {
  Finish();
  // The pointers are taken anew for each run, because binding may have moved a string's buffer
  // since the last one.
  for (std::size_t i = 0; i < m_values.size(); ++i) m_params[i] = m_null[i] ? nullptr : m_values[i].c_str();
  if (m_deferred && m_pipeline.Carries(m_connection)) {
    // Its answer comes with the commit's: one row written, as a deferred write does.
    QSqlError failure;
    if (!m_pipeline.Send(m_name.c_str(), static_cast<int>(m_params.size()), m_params.data(), failure))
      return m_engine.Failure(error, failure);
    m_affected = 1;
    return kDbSuccess;
  }
  if (!Settle(error)) return kDbError;
  DrainPending(m_connection);
  // No lengths are passed, so each value ends at its terminating zero. The final 0 asks for
  // results in text form, which the Column methods parse.
  PGresult* result = PQexecPrepared(m_connection, m_name.c_str(), static_cast<int>(m_params.size()),
                                    m_params.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const int rc = Failure(u"Unable to create query"_s, result, error);
    PQclear(result);
    return rc;
  }
  // The cursor owns the result from here until Finish. The row stands before the first one, so
  // Next must succeed before a column is read.
  m_result = result;
  m_select = status == PGRES_TUPLES_OK;
  m_columns = m_select ? PQnfields(result) : 0;
  m_rows = m_select ? PQntuples(result) : 0;
  m_row = -1;
  // PQcmdTuples gives the count as text, "3" for three rows, and an empty text, read as 0, for
  // commands without a count. A write with RETURNING yields tuples and so counts as a select with
  // 0 affected.
  m_affected = m_select ? 0 : std::atoi(PQcmdTuples(result));
  m_types.resize(static_cast<std::size_t>(m_columns));
  for (int c = 0; c < m_columns; ++c) m_types[static_cast<std::size_t>(c)] = PQftype(result, c);
  return kDbSuccess;
}

// With two rows m_row goes from -1 to 0 to 1, and then stays there while further calls return 0.
int PgCursor::Next(DbErrorHandle&) {
  if (m_row + 1 >= m_rows) return 0;
  ++m_row;
  return 1;
}

int PgCursor::Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
                      DbErrorHandle& error) {
  return db_delivery::DeliverRows(*this, defines, iterations, rows, truncated, error);
}

// The view points into m_result and dies with it at Finish or the next Execute.
std::string_view PgCursor::Raw(int column) const {
  return {PQgetvalue(m_result, m_row, column), static_cast<std::size_t>(PQgetlength(m_result, m_row, column))};
}

// NULL is a matter of the current row, the other kinds of the column's type. A numeric is read
// through a double; ColumnText still gives its exact digits.
DbCursor::Kind PgCursor::ColumnKind(int column) {
  if (PQgetisnull(m_result, m_row, column)) return Kind::Null;
  switch (m_types[static_cast<std::size_t>(column)]) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return Kind::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric: return Kind::Float;
    case kBytea: return Kind::Bytes;
    default: return Kind::Text;
  }
}

// The server writes a bool as t or f, which from_chars cannot read. Text that does not start with
// a number leaves 0.
std::int64_t PgCursor::ColumnInteger(int column) {
  const std::string_view text = Raw(column);
  if (m_types[static_cast<std::size_t>(column)] == kBool) return text == "t" ? 1 : 0;
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double PgCursor::ColumnFloat(int column) {
  // The server writes NaN, Infinity and -Infinity, which from_chars reads too, without a locale.
  const std::string_view text = Raw(column);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A decoded bytea lives in m_bytes, so its view holds only until the next bytea is read; other
// text is a view into the result.
std::string_view PgCursor::ColumnText(int column) {
  const std::string_view text = Raw(column);
  if (m_types[static_cast<std::size_t>(column)] != kBytea) return text;
  // bytea in its hex output form: \x and two digits a byte.
  m_bytes.clear();
  if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x') {
    m_bytes.reserve((text.size() - 2) / 2);
    // \x4869 gives 4 << 4 | 8 = 0x48 and then 0x69, the two bytes "Hi".
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
      m_bytes += static_cast<char>(HexDigit(text[i]) << 4 | HexDigit(text[i + 1]));
    return m_bytes;
  }
  // Without the \x prefix the value is in the escape output form. libpq allocates the decoded
  // bytes, which PQfreemem must release; if decoding fails, m_bytes stays empty.
  std::size_t length = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.data()), &length);
  if (raw) m_bytes.assign(reinterpret_cast<const char*>(raw), length);
  PQfreemem(raw);
  return m_bytes;
}

// May be called repeatedly, as PQclear ignores null. m_affected is kept, so RowsAffected still
// answers afterwards.
void PgCursor::Finish() {
  PQclear(m_result);
  m_result = nullptr;
  m_select = false;
  m_rows = 0;
  m_row = -1;
}

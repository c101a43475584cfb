#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Return codes of the database client, with the values the session and
// statement classes were designed against.
enum DbReturnCode : int {
  kDbSuccess = 0,
  kDbSuccessWithInfo = 1,
  kDbNeedData = 99,
  kDbNoData = 100,
  kDbError = -1,
  kDbInvalidHandle = -2,
  kDbStillExecuting = -3123,
};

// External data types of bind and define buffers.
enum DbExternalType : int {
  kDbText = 1,     // 8-bit characters (Windows-1252), not terminated
  kDbInteger = 3,  // signed integer of the buffer's size (2 or 4 bytes)
  kDbFloat = 4,    // IEEE float of the buffer's size (4 or 8 bytes)
};

// One error record: what ReportOciError shows.
struct DbErrorRecord {
  int code = 0;
  QString text;
  // The database as a whole cannot do the work now (locked, full, read-only, gone,
  // damaged): further statements will fail the same way.
  bool unavailable = false;
};

// How a connection that cannot compute a hash chain's link in SQL writes a row
// that links itself into the chain. row selects the new row: its first column the
// link of the row before (empty before the first row), then the row's fields in
// the order the link covers them, which is the order insert takes them; insert
// writes those fields and, last, the link the program computed (placeholders by
// position).
struct DbChainedRow {
  QString row;
  QString insert;
};

// How an engine runs one of the system's statement texts.
struct DbCatalogEntry {
  QString sql;            // the engine's own text, with the same placeholders
  bool modifies = false;  // writes: opens a transaction that commit or rollback ends
  // Text placeholders whose column keeps the bytes as they are (a whole record
  // slot, zeros included): bound as bytes, not as text.
  QSet<QString> byteBinds;
  // Draws the next number of a sequence kept in a table: it joins the transaction
  // (opening one), and a rollback keeps what it drew, as a server's sequence does.
  bool drawsNumber = false;
  // Where not empty: the rows of a one-row insert are gathered and sent at once
  // in this form, whose placeholders (the same names) each take an array.
  QString batchSql;
  // Where not empty: sql links the row it writes into a hash chain with the
  // engine's chain function, and this is the form for a connection without it.
  DbChainedRow chained;
  // A write inside a transaction whose answer, success or the reason it failed,
  // may come only with the commit's: an engine may send it with the statements
  // after it in one exchange. It writes one row an execution.
  bool deferred = false;
  // Text placeholders bound in UTF-8 already (texts of the program's own, such as
  // the access log's, that Windows-1252 cannot hold): bound as they are.
  QSet<QString> utf8Binds = {};
};

// Oracle statement text, exactly as the system passes it -> the engine's form.
using DbCatalog = QHash<QString, DbCatalogEntry>;

// The catalogs of the engines the program can reach.
struct DbCatalogs {
  const DbCatalog* sqlite = nullptr;
  const DbCatalog* postgresql = nullptr;
};

#pragma once

#include <QByteArray>

#include <cstdint>
#include <string_view>
#include <vector>

class DbErrorHandle;

// Where a select-list column goes: the first element of its array, one element
// per row.
struct DbDefine {
  int position;  // from 1
  void* value;
  int size;      // of one element in bytes
  int type;      // kDbText, kDbInteger or kDbFloat
  std::int16_t* indicators;
  std::uint16_t* lengths;
};

// One statement prepared on an engine's connection and kept for reuse: its
// placeholders are slots, bound by position; a select is stepped row by row and
// its columns are read by position as the engine holds them. The values bound
// must stay in place until the execution has finished.
class DbCursor {
 public:
  enum class Kind { Null, Integer, Float, Text, Bytes };

  explicit DbCursor(std::vector<QByteArray> placeholders);
  virtual ~DbCursor();
  DbCursor(const DbCursor&) = delete;
  DbCursor& operator=(const DbCursor&) = delete;

  // Unique for the life of the program: a cursor freed and another made at the
  // same address still differ.
  std::uint64_t Id() const { return m_id; }
  // Placeholder names without the colon, one per slot, in order of appearance.
  const std::vector<QByteArray>& Placeholders() const { return m_placeholders; }
  // The slot of a placeholder name (case-insensitive), or -1. The slot at hint is
  // tried first: callers bind in the order of the text.
  int SlotOf(const char* name, int hint) const;

  virtual void BindNull(int slot) = 0;
  virtual void BindInteger(int slot, std::int64_t value) = 0;
  // A float of 4 or 8 bytes, given by its bits.
  virtual void BindFloat(int slot, const void* bits, int size) = 0;
  // The value of such a float.
  static double FloatValue(const void* bits, int size);
  // UTF-8 text.
  virtual void BindText(int slot, const char* text, int size) = 0;
  // Bytes kept as they are (a column that holds a record's text slot whole).
  virtual void BindBytes(int slot, const char* bytes, int size) = 0;

  // Runs the statement with the values bound; a select then stands before its
  // first row. A failure leaves its record in error.
  virtual int Execute(DbErrorHandle& error) = 0;
  virtual bool IsSelect() const = 0;
  virtual int ColumnCount() const = 0;
  // 1: on the next row; 0: no more rows; kDbError: the row could not be read.
  virtual int Next(DbErrorHandle& error) = 0;
  // Steps up to iterations rows and puts their columns into the defines' arrays
  // (see DeliverRows); rows says how many rows were delivered.
  virtual int Deliver(const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
                      DbErrorHandle& error) = 0;
  virtual Kind ColumnKind(int column) = 0;
  virtual std::int64_t ColumnInteger(int column) = 0;
  virtual double ColumnFloat(int column) = 0;
  // UTF-8 text, or the bytes of a Bytes column; valid until the next call.
  virtual std::string_view ColumnText(int column) = 0;
  // Rows written by a statement that is not a select.
  virtual int RowsAffected() const = 0;
  // Ends the execution and lets go of the bound values; the cursor can run again.
  virtual void Finish() = 0;

 private:
  std::uint64_t m_id;
  std::vector<QByteArray> m_placeholders;
};

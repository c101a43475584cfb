/*
 * Moves rows from a cursor into the caller's column arrays, converting each value to the type and
 * size of its define. DeliverRows steps the cursor and calls DeliverColumn for each define of the
 * row; that picks a conversion from the column's kind and the define's type, with small helpers
 * for parsing, rounding and range checks. The cursor must already be executed, and each define's
 * position must lie between 1 and its column count.
 */
#pragma once

#include "platform/database/dbcursor.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbtypes.h"
#include "platform/system/cp1252.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

// The delivery of a select's rows into define arrays, written once for every
// cursor and compiled with each, so a row's columns are read with direct calls.
namespace db_delivery {

// The cast matters where char is signed: byte 0xE9 would compare as -23 and pass for ASCII.
inline bool IsAscii(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  }
  return true;
}

// A number given as text (some engines deliver NUMBER columns so).
inline bool ParseNumber(std::string_view text, double& value) {
  bool ok = false;
  value = QByteArray(text.data(), static_cast<qsizetype>(text.size())).toDouble(&ok);
  return ok;
}

template <typename T>
bool StoreInteger(std::int64_t n, void* element) {
  // 40000 into a 2-byte element fails here, as the top is 32767, and the element stays untouched.
  if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return false;
  const T t = static_cast<T>(n);
  std::memcpy(element, &t, sizeof t);
  return true;
}

// A real number rounded half away from zero, as a NUMBER column fetched into an integer.
inline bool Round(double d, std::int64_t& n) {
  // The bound lies just under the int64 limit of about 9.223e18, so the cast below stays defined;
  // NaN and infinities are refused too. 2.5 gives 3 and -2.5 gives -3.
  if (!std::isfinite(d) || std::abs(d) > 9.2e18) return false;
  n = static_cast<std::int64_t>(d < 0 ? d - 0.5 : d + 0.5);
  return true;
}

// One column of the current row into element row of the define's array. False:
// the value does not fit the define (ORA-01722).
template <class Cursor>
bool DeliverColumn(Cursor& cursor, const DbDefine& d, int row, bool& truncated) {
  const int column = d.position - 1;
  const DbCursor::Kind kind = cursor.ColumnKind(column);
  if (kind == DbCursor::Kind::Null) {
    if (d.indicators) d.indicators[row] = -1;
    if (d.lengths) d.lengths[row] = 0;
    return true;
  }
  // Widened before multiplying, so a large array does not overflow int; row 2 of 20-byte elements
  // starts at byte 40.
  char* element = static_cast<char*>(d.value) + static_cast<std::ptrdiff_t>(row) * d.size;
  std::int16_t indicator = 0;
  bool ok = false;
  if (d.type == kDbInteger && (d.size == 4 || d.size == 2)) {
    std::int64_t n = 0;
    double x = 0;
    if (kind == DbCursor::Kind::Integer) {
      n = cursor.ColumnInteger(column);
      ok = true;
    } else if (kind == DbCursor::Kind::Float) {
      ok = Round(cursor.ColumnFloat(column), n);
    } else {
      ok = ParseNumber(cursor.ColumnText(column), x) && Round(x, n);
    }
    ok = ok && (d.size == 4 ? StoreInteger<std::int32_t>(n, element) : StoreInteger<std::int16_t>(n, element));
  } else if (d.type == kDbFloat && (d.size == 4 || d.size == 8)) {
    double x = 0;
    // A byte value of exactly the define's size is taken as the raw float; bytes of another length
    // are parsed as number text.
    if (kind == DbCursor::Kind::Bytes && cursor.ColumnText(column).size() == static_cast<std::size_t>(d.size)) {
      std::memcpy(element, cursor.ColumnText(column).data(), static_cast<std::size_t>(d.size));  // the bits as bound
      ok = true;
    } else {
      if (kind == DbCursor::Kind::Integer) {
        x = static_cast<double>(cursor.ColumnInteger(column));
        ok = true;
      } else if (kind == DbCursor::Kind::Float) {
        x = cursor.ColumnFloat(column);
        ok = true;
      } else {
        ok = ParseNumber(cursor.ColumnText(column), x);
      }
      if (ok && d.size == 4) {
        const float f = static_cast<float>(x);
        std::memcpy(element, &f, 4);
      } else if (ok) {
        std::memcpy(element, &x, 8);
      }
    }
  } else if (d.type == kDbText && d.size > 0) {
    QByteArray converted;
    std::string_view text;
    if (kind == DbCursor::Kind::Bytes) {
      text = cursor.ColumnText(column);  // a column that keeps bytes delivers them as they are
    } else if (kind == DbCursor::Kind::Float) {
      // The shortest form that reads back as the same double, so 0.1 arrives as 0.1 and not with
      // 17 digits.
      converted = ToCp1252(QString::number(cursor.ColumnFloat(column), 'g', QLocale::FloatingPointShortest));
      text = {converted.constData(), static_cast<std::size_t>(converted.size())};
    } else {
      text = cursor.ColumnText(column);
      if (!IsAscii(text.data(), text.size())) {
        converted = ToCp1252(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        text = {converted.constData(), static_cast<std::size_t>(converted.size())};
      }
    }
    // The cut comes after conversion to one byte per character, so it splits no converted
    // character. Eight bytes into an element of 5 store 5, set the length to 5 and the indicator
    // to 8, the full size, capped at 32767.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(d.size));
    if (n > 0) std::memcpy(element, text.data(), n);
    if (d.lengths) d.lengths[row] = static_cast<std::uint16_t>(n);
    if (n < text.size()) {
      truncated = true;
      indicator = static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32767));
    }
    ok = true;
  }
  // A define whose type and size match no branch leaves ok false and so ends as ORA-01722.
  if (ok && d.indicators) d.indicators[row] = indicator;
  return ok;
}

template <class Cursor>
int DeliverRows(Cursor& cursor, const std::vector<DbDefine>& defines, int iterations, int& rows, bool& truncated,
                DbErrorHandle& error) {
  rows = 0;
  while (rows < iterations) {
    const int next = cursor.Next(error);
    if (next < 0) return kDbError;
    if (next == 0) break;
    for (const DbDefine& d : defines) {
      if (!DeliverColumn(cursor, d, rows, truncated)) {
        error.Set(1722, QStringLiteral("ORA-01722: invalid number (column %1)").arg(d.position));
        return kDbError;
      }
    }
    // Counted only once all its columns are stored: if the third row fails, rows is 2, though some
    // of that row's elements may already be written.
    ++rows;
  }
  return kDbSuccess;
}

}  // namespace db_delivery

/*
 * Converts between Windows-1252 bytes and Unicode, one byte per UTF-16 unit, using a table for
 * 0x80 to 0x9F and equal values elsewhere.
 */
#include "platform/system/cp1252.h"

#include <array>

namespace {

// Unicode of the bytes 0x80 to 0x9F; the undefined ones keep their C1 value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString FromCp1252(const char* bytes, qsizetype size) {
  QString text(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Only 0x80 to 0x9F go through the table: 0x80 becomes 0x20AC, while 0xE5 stays 0xE5.
    text[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t{b});
  }
  return text;
}

QByteArray ToCp1252(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    // Stays '?' if nothing below matches; a character stored as a surrogate pair gives two of
    // them.
    char out = '?';
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out = static_cast<char>(u);
    } else {
      // Searches the table backwards: 0x20AC is found at k = 0 and becomes 0x80.
      for (std::size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == u) {
          out = static_cast<char>(0x80 + k);
          break;
        }
      }
    }
    bytes[i] = out;
  }
  return bytes;
}

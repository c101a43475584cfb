/*
 * Writes one value as text into the caller's string, replacing what it held. Floats are first
 * sorted into NaN, infinities and negative zero; the rest are formatted at their own width.
 */
#include "platform/database/pgtextform.h"

#include "platform/database/dbcursor.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

template <typename T>
void Number(std::string& out, T value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.assign(buffer, end);
}

}  // namespace

void PgTextForm::Integer(std::string& out, std::int64_t value) { Number(out, value); }

void PgTextForm::Float(std::string& out, const void* bits, int size) {
  const double v = DbCursor::FloatValue(bits, size);
  if (std::isnan(v)) {
    out = "NaN";
  } else if (std::isinf(v)) {
    out = v > 0 ? "Infinity" : "-Infinity";
  } else if (v == 0 && std::signbit(v)) {
    out = "-0";
  } else if (size == 4) {
    // The float is formatted from its own bytes because the widened double has a longer shortest
    // text: 0.1f would become 0.10000000149011612 instead of 0.1.
    float f;
    std::memcpy(&f, bits, 4);
    Number(out, f);
  } else {
    Number(out, v);
  }
}

void PgTextForm::Bytes(std::string& out, const char* bytes, int size) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.assign("\\x");
  out.reserve(2 + 2 * static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

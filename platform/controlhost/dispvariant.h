#pragma once

#include <QString>

#include <cstdint>
#include <variant>

// The small variant of dispatch calls: nothing, a 32-bit integer, a boolean, a
// text, or a reference to 32-bit integer cells (the address the event passes).
using DispVariant = std::variant<std::monostate, std::int32_t, bool, QString, std::intptr_t*>;

inline std::int32_t DispInt(const DispVariant& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
  return 0;
}
inline bool DispBool(const DispVariant& v) { return DispInt(v) != 0; }

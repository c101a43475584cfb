#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// Text fields of the examination record: n bytes of 8-bit characters,
// zero-terminated when shorter than n.

// The text of a field: up to its first zero byte, never past the field's end
// (a delivered field may fill all n bytes without a terminator).
template <std::size_t N>
std::string_view RecordText(const char (&field)[N]) {
  const char* end = static_cast<const char*>(std::memchr(field, 0, N));
  return {field, end ? static_cast<std::size_t>(end - field) : N};
}

// Zero-fills the field and writes at most N - 1 bytes of the text into it, so the
// field always keeps its terminator. Returns the number of bytes written.
template <std::size_t N>
std::size_t SetRecordText(char (&field)[N], std::string_view text) {
  static_assert(N > 0);
  const std::size_t n = std::min(text.size(), N - 1);
  std::memset(field, 0, N);
  if (n > 0) std::memcpy(field, text.data(), n);
  return n;
}

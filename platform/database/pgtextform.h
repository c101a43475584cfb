#pragma once

#include <cstdint>
#include <string>

// The server's text forms of bound values, as a statement parameter or an array
// element takes them: numbers as the shortest text that reads back as the same
// value of their width, NaN, Infinity and -0 by the server's names (so they keep
// what a number would lose), bytes in the bytea hex form.
class PgTextForm {
 public:
  static void Integer(std::string& out, std::int64_t value);
  // bits: a float of size 4 or 8.
  static void Float(std::string& out, const void* bits, int size);
  static void Bytes(std::string& out, const char* bytes, int size);
};

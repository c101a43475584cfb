/*
 * Numbers the cursors and finds slots by placeholder name for the classes derived from DbCursor.
 */
#include "platform/database/dbcursor.h"

#include <cstring>

namespace {
std::uint64_t g_lastId = 0;
}  // namespace

DbCursor::DbCursor(std::vector<QByteArray> placeholders) : m_id(++g_lastId), m_placeholders(std::move(placeholders)) {}

DbCursor::~DbCursor() = default;

int DbCursor::SlotOf(const char* name, int hint) const {
  const int n = static_cast<int>(m_placeholders.size());
  // The name as the text spells it, at the slot after the last, is the common case.
  if (hint >= 0 && hint < n && (std::strcmp(m_placeholders[static_cast<std::size_t>(hint)].constData(), name) == 0 ||
                                qstricmp(m_placeholders[static_cast<std::size_t>(hint)].constData(), name) == 0))
    return hint;
  // Gives the first match, so where a name fills several slots the later ones are reached only
  // through the hint.
  for (int i = 0; i < n; ++i) {
    if (qstricmp(m_placeholders[static_cast<std::size_t>(i)].constData(), name) == 0) return i;
  }
  return -1;
}

double DbCursor::FloatValue(const void* bits, int size) {
  // Copied bytewise, so bits needs no alignment; a size other than 4 reads 8 bytes.
  if (size == 4) {
    float f;
    std::memcpy(&f, bits, 4);
    return f;
  }
  double v;
  std::memcpy(&v, bits, 8);
  return v;
}

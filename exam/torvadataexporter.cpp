/*
 * Keeps m_count in step with the array, so the range check in SetCells holds after each Resize.
 */
#include "exam/torvadataexporter.h"

int TorvaDataExporter::Resize(int n) {
  m_cells.reset();
  m_count = 0;
  if (n > 0) {
    m_cells = std::make_unique<Cell[]>(static_cast<std::size_t>(n));  // value-initialised: 0
    m_count = n;
  }
  return m_count;
}

bool TorvaDataExporter::SetCells(int start, const Cell* values, int n) {
  for (int k = 0; k < n; ++k) {
    // Added in 64 bits, since start + k could overflow an int before the check.
    const long long position = static_cast<long long>(start) + k;
    if (position < 0 || position >= m_count) return false;
    m_cells[static_cast<std::size_t>(position)] = values[k];
  }
  return true;
}

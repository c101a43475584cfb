#pragma once

#include <cstdint>
#include <memory>

// A chart data block: a counted array of cells handed to a chart control for one
// hand-over. Cell 0 is a number; the other cells hold record addresses or 0, so a
// cell is as wide as an address.
class TorvaDataExporter {
 public:
  using Cell = std::intptr_t;

  // The fixed text passed with every block to every chart.
  static constexpr const char* kOwnerTag = "LUMCHART";

  TorvaDataExporter() = default;
  TorvaDataExporter(const TorvaDataExporter&) = delete;
  TorvaDataExporter& operator=(const TorvaDataExporter&) = delete;
  virtual ~TorvaDataExporter() = default;

  // Releases the present cells and allocates n zeroed ones (none for n <= 0).
  // Returns the new count.
  int Resize(int n);

  // Writes values[k] to cell start + k for k = 0 .. n - 1, in order. Stops at the
  // first position outside the block and returns false; cells already written
  // keep their values.
  bool SetCells(int start, const Cell* values, int n);

  // Address of the first cell: what the chart's LoadData receives.
  Cell* Cells() { return m_cells.get(); }
  const Cell* Cells() const { return m_cells.get(); }
  int Count() const { return m_count; }
  Cell At(int position) const { return m_cells[position]; }

 private:
  std::unique_ptr<Cell[]> m_cells;
  std::int32_t m_count = 0;
};

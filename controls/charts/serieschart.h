#pragma once

#include "controls/charts/chartcontrol.h"

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <vector>

class QScrollBar;

// The patient's rows: left eye and right eye side by side, each examination with
// its date, time, program and a small map, under a vertical scroll bar. A click
// or the keyboard selects (EntrySelected); a double-click, Enter or the context
// menu asks for an analysis (events 1 to 3). The selection belongs to an
// examination, not to a position: it follows the examination through a reload
// and is gone when the examination is.
class SeriesChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  enum Event { kOdOsRequested = 1, kSingleRequested = 2, kTrendRequested = 3, kEntrySelected = 4 };
  static constexpr int kRowHeight = 74;

  explicit SeriesChart(QWidget* parent = nullptr);
  // Marks the examinations not yet stored: a block of positions (cell 0 their
  // count), each drawn "Ikke lagret" until the next mark. Call after LoadData.
  static constexpr int kMarkUnsavedDispid = 31;
  bool Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) override;
  bool Unsaved(int position) const { return m_unsaved.count(position) > 0; }
  void PaintChart(QPainter& painter, const QRect& area) override;
  bool IsCurrentItem(int position) const override { return position == m_selected && m_selected >= 0; }
  // Chart position (0-based: entry − 1) at a point, or −1.
  int PositionAt(const QPoint& point) const;
  void Select(int position, int event);
  int Selected() const { return m_selected; }
  int ScrollOffset() const { return m_scroll; }
  QScrollBar* ScrollBar() const { return m_bar; }
  // The block's cells as loaded: how many, whether one holds an examination, and
  // the entry number that examination had in the block (−1 for an empty cell).
  int CellCount() const { return static_cast<int>(m_shown.size()); }
  bool Filled(int position) const;
  int EntryAt(int position) const { return Filled(position) ? m_shown[static_cast<std::size_t>(position)]->entry : -1; }
  // The screen rectangle of a row's side, in widget coordinates.
  QRectF CellRect(int position) const;

  QPageLayout::Orientation PageOrientation() const override { return QPageLayout::Portrait; }
  PageIdentity Identity() const override;
  QString FileStem() const override;

 protected:
  void Take(const std::intptr_t* cells, int count) override;
  const ExaminationRecord* FirstRecord() const override { return m_first ? &*m_first : nullptr; }
  void Loaded() override;
  int PageCount(QPainter& painter, const QRectF& content) override;
  void PaintPage(QPainter& painter, const QRectF& content, int index) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void ContextMenuAt(int position, const QPoint& globalPos);
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  using Key = std::array<int, 7>;  // eye, test date and time: one examination of the series
  static Key KeyOf(const ExaminationRecord& r);
  // What a row's side shows of its examination. The series controller holds the
  // records; the chart keeps no copy of them beyond the first and the last.
  struct MapPoint {
    std::int16_t x, y;
    std::int16_t measured;  // dB, 0 for a stimulus not seen
    bool seen;
    bool blindSpot;
  };
  struct Shown {
    Key key;
    int entry;  // EntryNumber
    QString date, time, program, figures;
    std::vector<MapPoint> map;
    QString carried;  // who it names when it joined with another identity, not confirmed
    bool unreliable = false;  // a reliability index over its limit
  };
  static Shown ShownOf(const ExaminationRecord& r);
  int Rows() const { return static_cast<int>((m_shown.size() + 1) / 2); }
  int HeaderHeight() const;
  int VisibleRows() const;
  void UpdateScrollBar();
  void ScrollTo(int position);
  // The examination the keyboard moves to from the selection, or −1.
  int Step(int key) const;
  // Rows from firstRow on, the first at area.top() + header − offset.
  void PaintRows(QPainter& p, const QRectF& area, int firstRow, int lastRow, double offset, double rowHeight,
                 bool showSelection) const;
  int RowsPerPage(QPainter& painter, const QRectF& content) const;

  std::vector<std::optional<Shown>> m_shown;  // cells 1 .. count
  std::optional<ExaminationRecord> m_first, m_last;  // for the page identity and the file name
  int m_examinations = 0;
  int m_selected = -1;
  std::optional<Key> m_selectedKey;
  std::set<Key> m_known;  // the examinations of the last load
  std::set<int> m_unsaved;  // positions
  int m_scroll = 0;
  QScrollBar* m_bar = nullptr;
};

#pragma once

#include "controls/charts/chartcontrol.h"

// The patient's rows: left eye and right eye side by side, each examination with
// its date, time, program and a small map. A click selects (EntrySelected); a
// double-click or the context menu asks for an analysis (events 1 to 3).
class SeriesChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  enum Event { kOdOsRequested = 1, kSingleRequested = 2, kTrendRequested = 3, kEntrySelected = 4 };
  static constexpr int kRowHeight = 74;

  explicit SeriesChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  bool IsCurrentItem(int position) const override { return position == m_selected && m_selected >= 0; }
  // Chart position (0-based: entry − 1) at a point, or −1.
  int PositionAt(const QPoint& point) const;
  void Select(int position, int event);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int m_selected = -1;
  int m_scroll = 0;
};

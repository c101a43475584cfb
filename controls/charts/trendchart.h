#pragma once

#include "controls/analysis/eventprogression.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/charts/chartcontrol.h"

// The chosen examinations of one eye over time: MS, MTD and the normative MD
// against the calendar, each with its least-squares line, slope ± 95 %
// confidence interval and one-sided p; the pointwise slopes and PoPLR; and
// every field's map in order.
class TrendChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit TrendChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  using ChartControl::Records;
  PageIdentity Identity() const override;
  QString FileStem() const override;

  struct Layout {
    int columns;
    double size;  // side of one map
  };
  // The columns that give count maps the largest size in the area, each with a
  // label line of the height above it, no narrower than labelWidth.
  static Layout MapGrid(const QRectF& area, int count, double labelHeight, double labelWidth = 0);
  // The series' progression analyses, made once per load.
  const SeriesProgression& Progression() const { return m_progression; }
  // The series' event-based progression, made once per load.
  const EventProgression& Events() const { return m_events; }

 protected:
  void PaintPage(QPainter& painter, const QRectF& content, int index) override;
  void Loaded() override;

 private:
  void PaintTrend(QPainter& p, const QRectF& area, bool onPage) const;

  SeriesProgression m_progression;
  EventProgression m_events;
};

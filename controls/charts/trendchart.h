#pragma once

#include "controls/analysis/seriesprogression.h"
#include "controls/charts/chartcontrol.h"

// The chosen examinations of one eye over time: MS, MTD and the normative MD
// against the date, each with its least-squares line, slope and one-sided p;
// the pointwise slopes and PoPLR; the maps in order.
class TrendChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit TrendChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  using ChartControl::Records;
  // The series' progression analyses, made once per load.
  const SeriesProgression& Progression() const { return m_progression; }

 protected:
  void Loaded() override;

 private:
  SeriesProgression m_progression;
};

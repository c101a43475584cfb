#pragma once

#include "controls/charts/chartcontrol.h"

// The chosen examinations of one eye over time: MS and MTD against the date,
// each with its least-squares line, slope and one-sided p, and the maps in order.
class TrendChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit TrendChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  using ChartControl::Records;
};

#pragma once

#include "controls/charts/chartcontrol.h"

// One examination as it is printed: header, grayscale map, thresholds, total
// deviation, indices and reliability.
class SingleChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit SingleChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  // One examination in an area: used by the right/left-eye chart too.
  static void PaintField(QPainter& painter, const QRectF& area, const ExaminationRecord& r, bool compact);
};

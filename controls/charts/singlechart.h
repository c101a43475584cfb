#pragma once

#include "controls/charts/chartcontrol.h"

// One examination as it is printed: header, grayscale map, thresholds, total
// and pattern deviation, the global figures and the reliability indices.
class SingleChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit SingleChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  QPageLayout::Orientation PageOrientation() const override { return QPageLayout::Portrait; }
  // One examination in an area, with the patient's name unless the page frame
  // shows it: used by the right/left-eye chart too.
  static void PaintField(QPainter& painter, const QRectF& area, const ExaminationRecord& r, bool patient);

 protected:
  void PaintPage(QPainter& painter, const QRectF& content, int index) override;
};

#pragma once

#include "controls/charts/chartcontrol.h"

// Both eyes of one day: the left eye on the left, the right eye on the right.
class OdOsChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit OdOsChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  PageIdentity Identity() const override;
  QString FileStem() const override;

 protected:
  void PaintPage(QPainter& painter, const QRectF& content, int index) override;

 private:
  void PaintBoth(QPainter& p, const QRectF& area, bool patient) const;
};

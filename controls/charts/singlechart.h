#pragma once

#include "controls/charts/chartcontrol.h"

// One examination as it is printed: header, grayscale map, thresholds, total
// and pattern deviation against the normative model (numbers and probability
// symbols) and against the record's normals, the global figures and the
// reliability indices.
class SingleChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit SingleChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  QPageLayout::Orientation PageOrientation() const override { return QPageLayout::Portrait; }
  // One examination in an area, with the patient's name unless the page frame
  // shows it: used by the right/left-eye chart too. The full layout adds the
  // normative number maps, the record's own deviations and the legend; half
  // a page shows the probability maps in place of the record's deviations.
  // mark: the record's identity mark, shown with its warnings on the screen;
  // deviceVfi: the index its source device reported, beside the program's.
  static void PaintField(QPainter& painter, const QRectF& area, const ExaminationRecord& r, bool patient,
                         bool full = false, const QString& mark = {}, std::optional<double> deviceVfi = {});

 protected:
  void PaintPage(QPainter& painter, const QRectF& content, int index) override;
};

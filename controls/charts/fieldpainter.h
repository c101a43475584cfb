#pragma once

#include "controls/analysis/fieldanalysis.h"

#include <QRectF>

class QPainter;

// Drawing of one visual field: the grayscale map, the numbers at the test
// locations, and the text blocks of header, indices and reliability.
class FieldPainter {
 public:
  enum Values { kThreshold, kTotalDeviation };
  static void Grayscale(QPainter& p, const QRectF& area, const FieldAnalysis& f);
  static void Numbers(QPainter& p, const QRectF& area, const FieldAnalysis& f, Values values);
  // Returns the height used.
  static double Header(QPainter& p, const QRectF& area, const ExaminationRecord& r);
  static double Indices(QPainter& p, const QRectF& area, const ExaminationRecord& r, const FieldAnalysis& f);
  static QString EyeName(const ExaminationRecord& r);
  static QString DateTime(const ExaminationRecord& r);
  static QString Date(const ExaminationRecord& r);
  static QString Program(const ExaminationRecord& r);
};

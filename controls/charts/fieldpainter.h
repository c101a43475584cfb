#pragma once

#include "controls/analysis/fieldanalysis.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// Drawing of one visual field: the grayscale map, the numbers at the test
// locations, and the text blocks of header, indices and reliability.
class FieldPainter {
 public:
  // The smallest type of any text: pixels on a screen, points on paper.
  static constexpr int kSmallestType = 8;
  enum Values { kThreshold, kTotalDeviation, kPatternDeviation };
  static void Grayscale(QPainter& p, const QRectF& area, const FieldAnalysis& f);
  // The grey scale's key in one line: black "0", a ramp, white "35 dB"; returns the height used.
  static double GrayLegend(QPainter& p, const QRectF& area);
  static void Numbers(QPainter& p, const QRectF& area, const FieldAnalysis& f, Values values);
  // A text of a block; a warning is drawn in red.
  struct Item {
    QString text;
    bool warning;
    bool alone = false;  // a line of its own (a part of a text too long for one line)
  };
  // Lays the items out in lines, as many as fit the width each, and returns the
  // height used; draws them unless draw is false. No text leaves the area's width.
  static double Flow(QPainter& p, const QRectF& area, const std::vector<Item>& items, bool draw);
  // The examination: patient (unless the page frame shows it), eye, date,
  // program, age, test parameters, acuity, refraction and pupil. Returns the height used.
  static double Header(QPainter& p, const QRectF& area, const ExaminationRecord& r, bool patient = true);
  // Birth dates that differ from the patient's and missing normals, one warning a line.
  // mark: the examination's identity mark, first and in red, where the view shows it.
  static double Warnings(QPainter& p, const QRectF& area, const std::vector<const ExaminationRecord*>& records,
                         const QString& mark = {});
  // Global figures and the reliability indices, each index over its limit in red.
  static double Indices(QPainter& p, const QRectF& area, const ExaminationRecord& r, const FieldAnalysis& f,
                        bool draw = true);
  static std::vector<Item> Measures(const ExaminationRecord& r);
  static QString EyeName(const ExaminationRecord& r);
  static QString DateTime(const ExaminationRecord& r);
  static QString Date(const ExaminationRecord& r);
  static QString Program(const ExaminationRecord& r);
};

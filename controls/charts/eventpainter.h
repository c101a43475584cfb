#pragma once

#include "controls/analysis/eventprogression.h"
#include "controls/charts/fieldpainter.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// Drawing of the event-based progression of a series: the last follow-up's map
// of flagged locations (flagged on this test only, on 2 consecutive tests, on 3
// or more), its key, the verdict with the confirming field's date, the baseline
// fields and where the limits come from; or why there is none.
class EventPainter {
 public:
  // Draws into the area (unless draw is false) and returns the height used.
  static double Paint(QPainter& p, const QRectF& area, const EventProgression& e,
                      const std::vector<const ExaminationRecord*>& records, bool draw = true);
  // A location's symbol: run 0 a dot, 1 an open triangle, 2 a half-filled one, 3 or more a filled one.
  static void Symbol(QPainter& p, const QRectF& cell, int run);
  // "Sannsynlig progresjon (date)", "Mulig progresjon (date)" or that there is none.
  static FieldPainter::Item Verdict(const EventProgression& e, const std::vector<const ExaminationRecord*>& records);
};

#pragma once

#include "exam/examinationrecord.h"

#include <vector>

// The figures the charts show for one examination. Per point the measured
// threshold is PointBasedB1 in dB (a negative value, a stimulus not seen,
// counts as 0 dB), the normal is PointBaseNorm, TD = measured − normal.
// Global figures leave the blind-spot locations out (RecordFacts::InBlindSpot).
// TD, MTD, PSD, GH and PD rest on the record's normals: meaningless when the
// record says it has none (normals false).
class FieldAnalysis {
 public:
  struct Point {
    int slot;
    int x, y;
    double measured;  // dB, 0 for a stimulus not seen
    bool seen;
    double normal;
    double td;
    double pd;        // TD − GH
    bool blindSpot;
  };

  std::vector<Point> points;
  int n = 0;          // points used in the global figures
  bool normals = true;  // TMNormalsAvailable: TD-based figures may be shown
  double ms = 0;      // mean sensitivity
  double mtd = 0;     // mean TD
  double psd = 0;     // standard deviation of TD (n − 1)
  double gh = 0;      // the ⌊0.15·n⌋-th highest TD (the highest when that is 0)

  static FieldAnalysis Of(const ExaminationRecord& record);
  // Whole days from a to b divided by 365.25, the time of day left out.
  static double YearsBetween(const ExaminationRecord& a, const ExaminationRecord& b);
};

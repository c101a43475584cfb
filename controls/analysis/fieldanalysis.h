#pragma once

#include "exam/examinationrecord.h"

#include <vector>

// The figures the charts show for one examination. Per point the measured
// threshold is PointBasedB1 in dB (a negative value, a stimulus not seen,
// counts as 0 dB), the normal is PointBaseNorm, TD = measured − normal.
// Global figures leave the blind-spot locations out: the two conventional
// locations at 15° from fixation, 3° above and below the horizontal, on the side
// of TRBlindSpotX (or, when it is 0, of the tested eye).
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
  double ms = 0;      // mean sensitivity
  double mtd = 0;     // mean TD
  double psd = 0;     // standard deviation of TD (n − 1)
  double gh = 0;      // the ⌊0.15·n⌋-th highest TD (the highest when that is 0)

  static FieldAnalysis Of(const ExaminationRecord& record);
  // Whole days from a to b divided by 365.25, the time of day left out.
  static double YearsBetween(const ExaminationRecord& a, const ExaminationRecord& b);
  static double YearsBetween(int yearA, int monthA, int dayA, int yearB, int monthB, int dayB);
};

#pragma once

#include "exam/examinationrecord.h"

#include <cstdint>
#include <vector>

// Examinations as a perimeter delivers them and the patient document stamps
// them: a 24-2 grid with thresholds, normals, reliability and the patient.
struct ChartRecords {
  // One field of the eye ('D' or 'S') on the day at hour:minute; loss in dB
  // taken off every point.
  static ExaminationRecord Field(char eye, int year, int month, int day, double loss = 0, int hour = 10,
                                 int minute = 0);
  // A chart data block over the records (a null pointer: an empty cell).
  static std::vector<std::intptr_t> Block(const std::vector<const ExaminationRecord*>& cells);
  // The series of both eyes on each of the days, left eye first.
  static std::vector<ExaminationRecord> BothEyes(int days, int firstYear);
};

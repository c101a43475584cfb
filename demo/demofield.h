#pragma once

#include "exam/examinationrecord.h"

#include <random>

class QDate;
class QDateTime;

// A realistic 24-2 examination of one eye: thresholds from an age-corrected
// hill of vision, a superior arcuate defect deepening by defectRate dB a year
// from 2010, test-retest noise and reliability counters.
class DemoField {
 public:
  static ExaminationRecord Make(int patientNumber, const QDate& born, char eye, const QDateTime& when,
                                double defectRate, int testNumber, std::mt19937& rng);
};

#pragma once

#include "exam/examinationrecord.h"

#include <QDate>

#include <random>

class QDateTime;

// A realistic 24-2 examination of one eye, drawn from the normative model: the
// normal sensitivity for the age at every location, the eye's own level, the
// test-retest scatter of healthy eyes, an optional superior arcuate defect that
// deepens at a steady rate, and reliability counters that now and then pass
// their limits.
class DemoField {
 public:
  struct Course {
    double eyeLevel = 0;      // dB this eye lies above (below) the normal, at every visit
    double defectDepth = 0;   // dB lost in the arcuate area at `from`
    double defectRate = 0;    // dB a year the arcuate area loses after `from`
    QDate from{2010, 1, 1};
    double unreliableShare = 0.12;  // fields with an index over its limit
  };
  // The arcuate area's loss per year that lowers MD by mdRate (dB/year) while no
  // point has reached 0 dB.
  static double DefectRateForMd(double mdRate);

  static ExaminationRecord Make(int patientNumber, const QDate& born, char eye, const QDateTime& when,
                                const Course& course, int testNumber, std::mt19937& rng);
  // A healthy eye whose arcuate area loses defectRate dB a year from 2010.
  static ExaminationRecord Make(int patientNumber, const QDate& born, char eye, const QDateTime& when,
                                double defectRate, int testNumber, std::mt19937& rng);
};

#pragma once

#include "controls/analysis/normativemodel.h"
#include "exam/examinationrecord.h"

#include <optional>
#include <vector>

// One examination against a normative model. The record's points are matched
// to the model's locations by their coordinates in degrees; a left-eye field
// (TestIdfEye 'S', stored in true orientation) is mirrored onto the right-eye
// model. Points the model does not cover are left out and counted. The age is
// RecordFacts::AgeAtTest.
class NormativeAnalysis {
 public:
  struct Point {
    int slot;        // in the record
    int location;    // in the model
    int x, y;        // as recorded (true orientation)
    bool blindSpot;
    double sensitivity;  // dB, a stimulus not seen as 0
    double td, pd;   // none (NaN) at a blind-spot location
    ProbabilityLevel tdLevel = ProbabilityLevel::None, pdLevel = ProbabilityLevel::None;
    bool seen = true;  // false: the stimulus was not seen (a negative threshold)
  };

  bool valid = false;        // the model covers points of the field and the age is known
  bool ageKnown = false;
  double age = 0;            // years
  int recordPoints = 0;      // points in the record
  int uncovered = 0;         // points the model has no location for
  int used = 0;              // matched points that are not blind-spot locations
  bool complete = false;     // every location of the model is matched
  std::vector<Point> points; // the matched points, in record order
  double gh = 0;             // the ⌊0.15·n⌋-th highest TD (at least the highest)
  double md = 0, psd = 0;
  // The limits of MD and PSD hold for a complete field only.
  ProbabilityLevel mdLevel = ProbabilityLevel::None, psdLevel = ProbabilityLevel::None;

  static NormativeAnalysis Of(const ExaminationRecord& record, const NormativeModel& model);
  // The matched point at a model location, or null.
  const Point* AtLocation(int location) const;
};

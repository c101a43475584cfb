#pragma once

#include "exam/examinationrecord.h"
#include "platform/system/calendar.h"

#include <optional>

// What the charts read from a record beside the point values, each checked
// rather than trusted: the age at the test, the reliability indices against
// their usual limits, the blind spot, the birth date the perimeter recorded.
class RecordFacts {
 public:
  struct Reliability {
    int hits = 0, total = 0;
    bool over = false;  // beyond the limit: the field is not reliable
    bool Known() const { return total > 0; }
  };

  // Fixation losses over 20 %, false positives over 15 %, false negatives of
  // 33 % or more (4 of 12 is over).
  static Reliability FixationLosses(const ExaminationRecord& r);
  static Reliability FalsePositives(const ExaminationRecord& r);
  static Reliability FalseNegatives(const ExaminationRecord& r);
  // Any of the three over its limit.
  static bool Unreliable(const ExaminationRecord& r);

  // Years at the test from the clinic's birth date of the patient (PatientBirth*)
  // and the test date; the perimeter's TestIdfPatientenAge only when the clinic
  // has no birth date; none when neither is usable.
  static std::optional<double> AgeAtTest(const ExaminationRecord& r);

  // Whether the point lies in the blind spot. With TRBlindSpotX set, the blind
  // spot is where the record puts it (a left eye in either orientation): the
  // points within 3° of the mark or of its mirror image across the horizontal
  // meridian. Otherwise the two points 15° temporal, 3° above and below, on the
  // side of the tested eye.
  static bool InBlindSpot(const ExaminationRecord& r, int x, int y);

  // The perimeter's birth date (TestIdfPatDob*) is set and differs from the
  // patient's (PatientBirth*).
  static bool BirthDateDiffers(const ExaminationRecord& r);

  // TMNormalsAvailable says the record's normals (PointBaseNorm) may be used.
  static bool NormalsAvailable(const ExaminationRecord& r);

  // The years of a birth or test date that the analyses take.
  static constexpr Calendar::Years kYears{1000, 9999};
  // A calendar date of those years, as a day number for differences.
  static std::optional<long long> DayNumber(int year, int month, int day);
};

/*
 * Reads the record's numbers, dates and codes as signed 16-bit values and derives from them the
 * reliability verdicts, the age at the test, blind spot membership and a birth date mismatch. The
 * three index functions pass their counts to one shared ratio test, and Unreliable joins the
 * verdicts. No state is kept between calls.
 */
#include "controls/analysis/recordfacts.h"

#include <cmath>
#include <cstdlib>

namespace {

// Compares whole numbers, so rounding never decides a case at the limit: 3 of 20 against 15 % is
// 300 > 300, not over, while 4 of 12 against 33 % is 400 >= 396, over. A total of zero or a
// negative count leaves over false.
RecordFacts::Reliability Ratio(int hits, int total, int limitPercent, bool limitIncluded) {
  RecordFacts::Reliability r;
  r.hits = hits;
  r.total = total;
  if (total > 0 && hits >= 0)
    r.over = limitIncluded ? hits * 100 >= total * limitPercent : hits * 100 > total * limitPercent;
  return r;
}

}  // namespace

RecordFacts::Reliability RecordFacts::FixationLosses(const ExaminationRecord& r) {
  return Ratio(std::int16_t(r.TRFixLostHits), std::int16_t(r.TRFixLostTotal), 20, false);
}

RecordFacts::Reliability RecordFacts::FalsePositives(const ExaminationRecord& r) {
  return Ratio(std::int16_t(r.TRPosCatchTrialsHits), std::int16_t(r.TRPosCatchTrialsTotal), 15, false);
}

RecordFacts::Reliability RecordFacts::FalseNegatives(const ExaminationRecord& r) {
  return Ratio(std::int16_t(r.TRNegCatchTrialsHits), std::int16_t(r.TRNegCatchTrialsTotal), 33, true);
}

bool RecordFacts::Unreliable(const ExaminationRecord& r) {
  return FixationLosses(r).over || FalsePositives(r).over || FalseNegatives(r).over;
}

std::optional<long long> RecordFacts::DayNumber(int year, int month, int day) {
  const auto days = Calendar::DayNumber(year, month, day, kYears);
  return days ? std::optional<long long>(*days) : std::nullopt;
}

std::optional<double> RecordFacts::AgeAtTest(const ExaminationRecord& r) {
  const auto born = DayNumber(std::int16_t(r.PatientBirthYear), std::int16_t(r.PatientBirthMonth),
                              std::int16_t(r.PatientBirthDay));
  const auto tested = DayNumber(std::int16_t(r.TestIdfTestDateYear), std::int16_t(r.TestIdfTestDateMonth),
                                std::int16_t(r.TestIdfTestDateDay));
  if (born) {
    // Once a birth date is known, the stated age is no substitute: an unusable test date, or one
    // before the birth, gives no age.
    if (!tested || *tested < *born) return {};
    return static_cast<double>(*tested - *born) / 365.25;
  }
  const double stated = r.TestIdfPatientenAge;
  if (std::isfinite(stated) && stated > 0 && stated < 130) return stated;
  return {};
}

bool RecordFacts::InBlindSpot(const ExaminationRecord& r, int x, int y) {
  const int markX = std::int16_t(r.TRBlindSpotX), markY = std::int16_t(r.TRBlindSpotY);
  // With the mark at y = -2, a point at y = 3 is 5 away from it but 1 from its mirror image, so it
  // counts.
  if (markX != 0) return std::abs(x - markX) <= 3 && (std::abs(y - markY) <= 3 || std::abs(y + markY) <= 3);
  // Any eye code other than 'S' takes the positive side.
  const int side = std::int16_t(r.TestIdfEye) == 'S' ? -1 : 1;
  return x == 15 * side && std::abs(y) == 3;
}

bool RecordFacts::BirthDateDiffers(const ExaminationRecord& r) {
  const int day = std::int16_t(r.TestIdfPatDobDay), month = std::int16_t(r.TestIdfPatDobMonth),
            year = std::int16_t(r.TestIdfPatDobYear);
  if (day == 0 && month == 0 && year == 0) return false;  // the perimeter recorded none
  return day != std::int16_t(r.PatientBirthDay) || month != std::int16_t(r.PatientBirthMonth) ||
         year != std::int16_t(r.PatientBirthYear);
}

bool RecordFacts::NormalsAvailable(const ExaminationRecord& r) { return std::int16_t(r.TMNormalsAvailable) != 0; }

#pragma once

#include "controls/analysis/normativeanalysis.h"

#include <QString>

#include <array>
#include <vector>

// The visual field index (Bengtsson & Heijl, Am J Ophthalmol 2008;145:343–353)
// of one 24-2 field on the normative model: per location outside the blind spot
// 100 % where the pattern deviation is within normal limits (p ≥ 5 %) or TD ≥ 0,
// else 100 × (1 − |TD| / age-normal sensitivity) held to 0–100 %, and 0 % where
// the stimulus was not seen; in a field whose MD is worse than −20 dB the total
// deviation's limits decide instead of the pattern deviation's. The index is the
// mean of the locations' percentages, each weighted by its eccentricity region.
class VisualFieldIndex {
 public:
  static constexpr int kRegions = 5;
  // Per region, centre outwards: eccentricity 4.2°; 9.5°; 12.7° and 15.3°;
  // 17.5° and 21.2°; 22.8° and 27.2° (4, 8, 10, 20 and 10 locations of a 24-2 field).
  static constexpr std::array<double, kRegions> kWeights{3.29, 1.28, 0.79, 0.57, 0.45};
  static constexpr double kDeepMd = -20;  // dB: below it TD probabilities decide

  enum class Absence { kNone, kNotOnGrid, kOtherGrid, kIncomplete, kAgeUnknown };

  struct Location {
    int slot;      // in the record
    int location;  // in the model
    int x, y;      // as recorded
    int region;    // 1 to 5
    double weight;
    double percent;
  };

  bool valid = false;
  Absence absence = Absence::kNotOnGrid;
  bool byTotalDeviation = false;  // MD worse than −20 dB
  double percent = 0;
  std::vector<Location> locations;  // in record order, the blind spot left out

  static VisualFieldIndex Of(const NormativeAnalysis& field, const NormativeModel& model);
  // The eccentricity region (1 to 5) of a location in degrees.
  static int Region(int x, int y);
  static double Weight(int x, int y) { return kWeights[static_cast<std::size_t>(Region(x, y) - 1)]; }
  // Why a field has no index ("Ingen VFI: …"), untranslated; empty when it has one.
  static QString AbsenceText(Absence absence);
};

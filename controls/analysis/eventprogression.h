#pragma once

#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/retestlimits.h"
#include "exam/examinationrecord.h"

#include <QString>

#include <optional>
#include <vector>

// Event-based progression of one eye's series (oldest first), on the pattern
// deviation of the 52 locations of a 24-2 field outside the blind spot. A field
// beyond a reliability limit is left out altogether. The baseline is the mean PD
// of the first two reliable fields; every later reliable field is a follow-up,
// whose location is flagged when its change from baseline is strictly below the
// test–retest limit of its baseline PD's bin. "Possible progression" at the first
// follow-up where at least 3 of the same locations are flagged on 2 consecutive
// follow-ups, "likely progression" on 3; the event's date is that follow-up's.
struct EventProgression {
  enum class Role { kBaseline, kFollowUp, kUnreliable };
  enum class State { kNone, kPossible, kLikely };
  enum class Absence { kNone, kOtherGrid, kAgeUnknown, kTooFewFields };
  static constexpr int kMinLocations = 3;

  struct Flag {
    int location;  // in the model
    int x, y;      // as recorded
    int run;       // consecutive follow-ups flagged, this one included
  };
  struct Field {
    Role role = Role::kUnreliable;
    std::vector<Flag> flagged;  // of a follow-up, in model order
    State state = State::kNone; // of a follow-up: the highest event reached by then
  };

  Absence absence = Absence::kTooFewFields;
  std::vector<Field> fields;     // one per record, in order
  int baseline[2] = {-1, -1};    // the baseline fields' indices
  int lastFollowUp = -1;
  int possibleAt = -1, likelyAt = -1;  // the fields that reached them first
  State state = State::kNone;

  bool Applies() const { return absence == Absence::kNone; }
  // A field not chosen (chosen given and false there: the clinician left it out,
  // or it lies before the baseline) is passed over as an unreliable one is.
  static EventProgression Of(const std::vector<const ExaminationRecord*>& records,
                             const RetestLimits& limits = RetestLimits::Shipped(),
                             const std::vector<bool>& chosen = {});
  // The same on each field's PD of the 52 locations in model order, none for a
  // field left out (unreliable).
  static EventProgression OfPd(const std::vector<std::optional<std::vector<double>>>& fields,
                               const RetestLimits& limits);
  // The PD of the 52 locations in model order; none unless the field is a whole
  // 24-2 field of known age.
  static std::optional<std::vector<double>> Pd(const NormativeAnalysis& field);
  // Why the analysis does not apply ("…"), untranslated; empty when it does.
  static QString AbsenceText(Absence absence);
};

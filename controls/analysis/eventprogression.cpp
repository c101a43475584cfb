/*
 * Finds progression events in a series in two stages. Of analyses each record, sets aside the
 * unreliable and unchosen ones, and stops with a reason if a field it keeps is on another grid or
 * lacks an age. OfPd then averages the first two remaining fields into a baseline and counts, per
 * location, the successive follow-ups that fall below the limit. A field set aside keeps its
 * entry, so the indices in the result are positions in the caller's series.
 */
#include "controls/analysis/eventprogression.h"

#include "controls/analysis/recordfacts.h"
#include "platform/system/uitext.h"

#include <algorithm>
#include <cmath>

std::optional<std::vector<double>> EventProgression::Pd(const NormativeAnalysis& a) {
  if (!a.valid || !a.complete || a.uncovered > 0) return std::nullopt;
  std::vector<const NormativeAnalysis::Point*> byLocation;
  for (const NormativeAnalysis::Point& p : a.points)
    if (!p.blindSpot) byLocation.push_back(&p);
  // The points come in record order. Sorting a complete field by model location makes position l
  // mean the same place in each field, as OfPd's subtraction needs.
  std::sort(byLocation.begin(), byLocation.end(),
            [](const auto* l, const auto* r) { return l->location < r->location; });
  std::vector<double> pd;
  for (const auto* p : byLocation) pd.push_back(p->pd);
  return pd;
}

EventProgression EventProgression::Of(const std::vector<const ExaminationRecord*>& records,
                                      const RetestLimits& limits, const std::vector<bool>& chosen) {
  const NormativeModel& model = NormativeModel::Builtin24d2();
  std::vector<std::size_t> reliable;
  std::vector<NormativeAnalysis> analyses;
  for (std::size_t i = 0; i < records.size(); ++i) {
    analyses.push_back(NormativeAnalysis::Of(*records[i], model));
    // A record past the end of chosen counts as chosen, so the default empty vector leaves none
    // out.
    if (!RecordFacts::Unreliable(*records[i]) && (i >= chosen.size() || chosen[i])) reliable.push_back(i);
  }
  // With an empty model a record without points would count as complete with nothing uncovered;
  // the test for points turns it away.
  const auto wholeGrid = [&](std::size_t i) {
    const NormativeAnalysis& a = analyses[i];
    return !a.points.empty() && a.uncovered == 0 && a.complete;
  };
  const auto absent = [&](Absence why) {
    EventProgression e;
    e.fields.resize(records.size());
    e.absence = why;
    return e;
  };
  // With no reliable record both checks pass, and OfPd then reports kTooFewFields.
  if (!std::all_of(reliable.begin(), reliable.end(), wholeGrid)) return absent(Absence::kOtherGrid);
  if (!std::all_of(reliable.begin(), reliable.end(), [&](std::size_t i) { return analyses[i].ageKnown; }))
    return absent(Absence::kAgeUnknown);
  std::vector<std::optional<std::vector<double>>> pd(records.size());
  for (std::size_t i : reliable) pd[i] = Pd(analyses[i]);
  EventProgression e = OfPd(pd, limits);
  // The flagged locations where the field has them, in its own orientation.
  for (std::size_t i = 0; i < records.size(); ++i)
    for (Flag& flag : e.fields[i].flagged)
      if (const NormativeAnalysis::Point* p = analyses[i].AtLocation(flag.location)) flag.x = p->x, flag.y = p->y;
  return e;
}

EventProgression EventProgression::OfPd(const std::vector<std::optional<std::vector<double>>>& fields,
                                        const RetestLimits& limits) {
  EventProgression e;
  e.fields.resize(fields.size());
  std::vector<std::size_t> reliable;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i]) reliable.push_back(i);
  if (reliable.size() < 2) {
    e.absence = Absence::kTooFewFields;
    return e;
  }
  e.absence = Absence::kNone;
  const NormativeModel& model = NormativeModel::Builtin24d2();
  // Maps a position in a PD vector to its model index: were model location 2 a blind spot,
  // position 2 would be location 3.
  std::vector<int> modelLocation;  // the model's locations outside the blind spot, in order
  for (std::size_t m = 0; m < model.Locations().size(); ++m)
    if (!model.Locations()[m].blindSpot) modelLocation.push_back(static_cast<int>(m));
  const std::vector<double>& a = *fields[reliable[0]];
  const std::vector<double>& b = *fields[reliable[1]];
  const std::size_t locations = std::min({a.size(), b.size(), modelLocation.size()});
  std::vector<double> base(locations);
  for (std::size_t l = 0; l < locations; ++l) base[l] = (a[l] + b[l]) / 2;
  e.baseline[0] = static_cast<int>(reliable[0]);
  e.baseline[1] = static_cast<int>(reliable[1]);
  e.fields[reliable[0]].role = e.fields[reliable[1]].role = Role::kBaseline;
  std::vector<int> run(locations, 0);
  State reached = State::kNone;
  for (std::size_t k = 2; k < reliable.size(); ++k) {
    const std::size_t i = reliable[k];
    const std::vector<double>& pd = *fields[i];
    Field& f = e.fields[i];
    f.role = Role::kFollowUp;
    int twice = 0, thrice = 0;
    for (std::size_t l = 0; l < locations && l < pd.size(); ++l) {
      const double limit = limits.LimitFor(base[l]);
      const bool flagged = !std::isnan(limit) && pd[l] - base[l] < limit;
      // One unflagged follow-up starts the count again. With a baseline of −2 and a limit of −5, a
      // PD of −8 is a change of −6 and flags; −7 is exactly −5 and does not. A NaN limit never
      // flags.
      run[l] = flagged ? run[l] + 1 : 0;
      if (!flagged) continue;
      twice += run[l] >= 2 ? 1 : 0;
      thrice += run[l] >= 3 ? 1 : 0;
      const auto& m = model.Locations()[static_cast<std::size_t>(modelLocation[l])];
      f.flagged.push_back({modelLocation[l], m.x, m.y, run[l]});
    }
    // The state only rises, and a later clean field doesn't lower it. The same three locations
    // flagged on three follow-ups in a row give kPossible at the second and kLikely at the third.
    // A run of 3 also counts in twice, so the stronger event is tested first.
    if (thrice >= kMinLocations && reached != State::kLikely) {
      reached = State::kLikely;
      e.likelyAt = static_cast<int>(i);
      if (e.possibleAt < 0) e.possibleAt = static_cast<int>(i);
    } else if (twice >= kMinLocations && reached == State::kNone) {
      reached = State::kPossible;
      e.possibleAt = static_cast<int>(i);
    }
    f.state = reached;
    e.lastFollowUp = static_cast<int>(i);
  }
  e.state = reached;
  return e;
}

QString EventProgression::AbsenceText(Absence absence) {
  switch (absence) {
    case Absence::kNone: break;
    case Absence::kOtherGrid: return UI_TEXT("Lumetra", "Hendelsesanalyse bare for hele 24-2-felt");
    case Absence::kAgeUnknown: return UI_TEXT("Lumetra", "Ingen hendelsesanalyse: alderen er ukjent");
    case Absence::kTooFewFields:
      return UI_TEXT("Lumetra", "Ingen hendelsesanalyse: færre enn to pålitelige undersøkelser");
  }
  return {};
}

/*
 * Works out a weighted mean percentage for one field, or the reason there is none. Of settles the
 * absence first and returns early with valid still false; otherwise it gives each location a
 * percentage and the weight of its Region, and sums both. AbsenceText turns the reason into a
 * message for the user.
 */
#include "controls/analysis/visualfieldindex.h"

#include "platform/system/uitext.h"

#include <algorithm>
#include <cmath>

int VisualFieldIndex::Region(int x, int y) {
  // The bounds fall between the eccentricities of neighbouring 24-2 rings.
  const double e = std::hypot(double(x), double(y));
  if (e < 7) return 1;
  if (e < 11) return 2;
  if (e < 16.5) return 3;
  if (e < 22) return 4;
  return 5;
}

VisualFieldIndex VisualFieldIndex::Of(const NormativeAnalysis& a, const NormativeModel& model) {
  VisualFieldIndex v;
  // The first reason that holds is the one reported: an incomplete field of unknown age becomes
  // kIncomplete.
  if (a.points.empty()) v.absence = Absence::kNotOnGrid;
  else if (a.uncovered > 0) v.absence = Absence::kOtherGrid;
  else if (!a.complete) v.absence = Absence::kIncomplete;
  else if (!a.ageKnown || !a.valid) v.absence = Absence::kAgeUnknown;
  else v.absence = Absence::kNone;
  if (v.absence != Absence::kNone) return v;
  v.byTotalDeviation = a.md < kDeepMd;
  double weighted = 0, weights = 0;
  for (const NormativeAnalysis::Point& p : a.points) {
    if (p.blindSpot) continue;
    const ProbabilityLevel level = v.byTotalDeviation ? p.tdLevel : p.pdLevel;
    double percent = 100;
    if (!p.seen) percent = 0;
    else if (level != ProbabilityLevel::None && p.td < 0)
      percent = std::clamp(100 * (1 - std::fabs(p.td) / model.Normal(p.location, a.age)), 0.0, 100.0);
    const int region = Region(p.x, p.y);
    const double weight = kWeights[static_cast<std::size_t>(region - 1)];
    v.locations.push_back({p.slot, p.location, p.x, p.y, region, weight, percent});
    weighted += weight * percent;
    weights += weight;
  }
  // If no point outside the blind spot was found, weights is 0 and the division must not run.
  v.valid = weights > 0;
  if (v.valid) v.percent = weighted / weights;
  return v;
}

QString VisualFieldIndex::AbsenceText(Absence absence) {
  switch (absence) {
    case Absence::kNone: break;
    case Absence::kNotOnGrid: return UI_TEXT("Lumetra", "Ingen VFI: feltet har ingen 24-2-punkter");
    case Absence::kOtherGrid: return UI_TEXT("Lumetra", "Ingen VFI: ikke et 24-2-felt");
    case Absence::kIncomplete: return UI_TEXT("Lumetra", "Ingen VFI: ufullstendig 24-2-felt");
    case Absence::kAgeUnknown: return UI_TEXT("Lumetra", "Ingen VFI: alderen er ukjent");
  }
  return {};
}

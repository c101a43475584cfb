/*
 * Matches a record's points to model locations, then works out deviations in two passes. The first
 * takes each TD and the weighted sums for MD; GH needs all the TDs ranked, so PD and PSD wait for
 * the second. With an unknown age or no matched point it returns before both, with valid false and
 * the deviations still 0.
 */
#include "controls/analysis/normativeanalysis.h"

#include "controls/analysis/recordfacts.h"

#include <algorithm>
#include <cmath>
#include <functional>

const NormativeAnalysis::Point* NormativeAnalysis::AtLocation(int location) const {
  for (const Point& p : points)
    if (p.location == location) return &p;
  return nullptr;
}

NormativeAnalysis NormativeAnalysis::Of(const ExaminationRecord& r, const NormativeModel& model) {
  NormativeAnalysis a;
  a.recordPoints = std::clamp<int>(std::int16_t(r.PtNrMax), 0, ExaminationRecord::kPointSlots);
  const std::optional<double> age = RecordFacts::AgeAtTest(r);
  a.ageKnown = age.has_value();
  a.age = age.value_or(0);
  const bool mirrored = std::int16_t(r.TestIdfEye) == 'S';
  std::vector<bool> taken(model.Locations().size(), false);
  for (int i = 0; i < a.recordPoints; ++i) {
    const int x = std::int16_t(r.PointCoordinates[i].PointCoordinateX);
    const int y = std::int16_t(r.PointCoordinates[i].PointCoordinateY);
    const int location = model.Find(mirrored ? -x : x, y);
    // The first point at a location keeps it; a second one there is counted as uncovered, so no
    // location weighs twice.
    if (location < 0 || taken[static_cast<std::size_t>(location)]) {
      ++a.uncovered;
      continue;
    }
    taken[static_cast<std::size_t>(location)] = true;
    const auto& l = model.Locations()[static_cast<std::size_t>(location)];
    const int threshold = std::int16_t(r.PointValues[i].PointBasedB1);
    Point p{i, location, x, y, l.blindSpot, std::max<double>(threshold, 0), 0, 0};
    p.seen = threshold >= 0;
    a.points.push_back(p);
  }
  a.complete = std::all_of(taken.begin(), taken.end(), [](bool t) { return t; });
  if (!a.ageKnown || a.points.empty()) return a;

  std::vector<double> tds;
  double weighted = 0, weights = 0;
  for (Point& p : a.points) {
    const auto& l = model.Locations()[static_cast<std::size_t>(p.location)];
    p.td = p.sensitivity - model.Normal(p.location, a.age);
    // The model has no normal here, so td is NaN; in tds it would upset the sort and spoil the
    // sums.
    if (p.blindSpot) continue;
    p.tdLevel = NormativeModel::LevelBelow(p.td, l.tdCutoff);
    tds.push_back(p.td);
    weighted += p.td / (l.sdTd * l.sdTd);
    weights += 1 / (l.sdTd * l.sdTd);
  }
  a.used = static_cast<int>(tds.size());
  if (a.used == 0) return a;
  a.valid = true;
  std::sort(tds.begin(), tds.end(), std::greater<>());
  // 52 used points give floor(7.8) = 7, the seventh highest TD at index 6; 6 points give 0, raised
  // to 1.
  const int k = std::max(1, static_cast<int>(std::floor(0.15 * a.used)));
  a.gh = tds[static_cast<std::size_t>(k - 1)];
  a.md = weighted / weights;
  double variance = 0, spread = 0;
  for (Point& p : a.points) {
    p.pd = p.td - a.gh;
    if (p.blindSpot) continue;
    const auto& l = model.Locations()[static_cast<std::size_t>(p.location)];
    p.pdLevel = NormativeModel::LevelBelow(p.pd, l.pdCutoff);
    variance += l.sdTd * l.sdTd;
    spread += (p.td - a.md) * (p.td - a.md) / (l.sdTd * l.sdTd);
  }
  // The mean normative variance times the weighted variance about MD. Were all the SDs equal, they
  // would cancel and leave the ordinary standard deviation of TD.
  if (a.used > 1) a.psd = std::sqrt(variance / a.used * spread / (a.used - 1));
  if (a.complete) {
    a.mdLevel = model.MdLevel(a.md);
    a.psdLevel = model.PsdLevel(a.psd);
  }
  return a;
}

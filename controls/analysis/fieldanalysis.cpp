/*
 * Works out the figures of one examination from its record alone, using the normals stored in it.
 * A first pass over the slots builds the points and gathers the TDs outside the blind spot. The
 * means, PSD and GH come from that subset, and a last pass sets PD, which needs the finished GH.
 */
#include "controls/analysis/fieldanalysis.h"

#include "controls/analysis/recordfacts.h"

#include <algorithm>
#include <cmath>
#include <functional>

FieldAnalysis FieldAnalysis::Of(const ExaminationRecord& r) {
  FieldAnalysis f;
  const int slots = std::clamp<int>(std::int16_t(r.PtNrMax), 0, ExaminationRecord::kPointSlots);
  f.normals = RecordFacts::NormalsAvailable(r);
  std::vector<double> tds;
  f.points.reserve(static_cast<std::size_t>(slots));
  tds.reserve(static_cast<std::size_t>(slots));
  double sumMeasured = 0, sumTd = 0;
  for (int i = 0; i < slots; ++i) {
    Point p{};
    p.slot = i;
    p.x = std::int16_t(r.PointCoordinates[i].PointCoordinateX);
    p.y = std::int16_t(r.PointCoordinates[i].PointCoordinateY);
    const int value = std::int16_t(r.PointValues[i].PointBasedB1);
    p.seen = value >= 0;
    p.measured = std::max(value, 0);
    p.normal = r.PointValues[i].PointBaseNorm;
    p.td = p.measured - p.normal;
    p.blindSpot = RecordFacts::InBlindSpot(r, p.x, p.y);
    if (!p.blindSpot) {
      sumMeasured += p.measured;
      sumTd += p.td;
      tds.push_back(p.td);
    }
    f.points.push_back(p);
  }
  f.n = static_cast<int>(tds.size());
  // With no point outside the blind spot the means would divide by zero; the figures and each PD
  // stay 0.
  if (f.n == 0) return f;
  f.ms = sumMeasured / f.n;
  f.mtd = sumTd / f.n;
  double squares = 0;
  for (double td : tds) squares += (td - f.mtd) * (td - f.mtd);
  f.psd = f.n > 1 ? std::sqrt(squares / (f.n - 1)) : 0;
  // The k-th highest: its place as a full descending sort would give it.
  const int k = std::max(1, static_cast<int>(std::floor(0.15 * f.n)));
  // With 52 TDs, 0.15 · 52 = 7.8 gives k = 7, so the value lands at index 6; tds is left partly
  // reordered.
  std::nth_element(tds.begin(), tds.begin() + (k - 1), tds.end(), std::greater<>());
  f.gh = tds[static_cast<std::size_t>(k - 1)];
  for (Point& p : f.points) p.pd = p.td - f.gh;
  return f;
}

double FieldAnalysis::YearsBetween(const ExaminationRecord& a, const ExaminationRecord& b) {
  const auto da = RecordFacts::DayNumber(a.TestIdfTestDateYear, a.TestIdfTestDateMonth, a.TestIdfTestDateDay);
  const auto db = RecordFacts::DayNumber(b.TestIdfTestDateYear, b.TestIdfTestDateMonth, b.TestIdfTestDateDay);
  // Negative when b is the earlier; a date without a day number gives 0, just as two tests on one
  // day do.
  return da && db ? static_cast<double>(*db - *da) / 365.25 : 0.0;
}

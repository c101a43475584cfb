#include "controls/analysis/fieldanalysis.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

long long DayNumber(int year, int month, int day) {
  // Days since 1 March of year 0 (proleptic Gregorian), for differences only.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int m = month + (month > 2 ? -3 : 9);
  const int doy = (153 * m + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<long long>(era) * 146097 + doe;
}

}  // namespace

FieldAnalysis FieldAnalysis::Of(const ExaminationRecord& r) {
  FieldAnalysis f;
  const int slots = std::clamp<int>(std::int16_t(r.PtNrMax), 0, ExaminationRecord::kPointSlots);
  const int bsX = std::int16_t(r.TRBlindSpotX);
  const int side = bsX != 0 ? (bsX > 0 ? 1 : -1) : (std::int16_t(r.TestIdfEye) == 'S' ? -1 : 1);
  std::vector<double> tds;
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
    p.blindSpot = p.x == 15 * side && std::abs(p.y) == 3;
    if (!p.blindSpot) {
      sumMeasured += p.measured;
      sumTd += p.td;
      tds.push_back(p.td);
    }
    f.points.push_back(p);
  }
  f.n = static_cast<int>(tds.size());
  if (f.n == 0) return f;
  f.ms = sumMeasured / f.n;
  f.mtd = sumTd / f.n;
  double squares = 0;
  for (double td : tds) squares += (td - f.mtd) * (td - f.mtd);
  f.psd = f.n > 1 ? std::sqrt(squares / (f.n - 1)) : 0;
  std::sort(tds.begin(), tds.end(), std::greater<>());
  const int k = std::max(1, static_cast<int>(std::floor(0.15 * f.n)));
  f.gh = tds[static_cast<std::size_t>(k - 1)];
  for (Point& p : f.points) p.pd = p.td - f.gh;
  return f;
}

double FieldAnalysis::YearsBetween(const ExaminationRecord& a, const ExaminationRecord& b) {
  return YearsBetween(a.TestIdfTestDateYear, a.TestIdfTestDateMonth, a.TestIdfTestDateDay, b.TestIdfTestDateYear,
                      b.TestIdfTestDateMonth, b.TestIdfTestDateDay);
}

double FieldAnalysis::YearsBetween(int yearA, int monthA, int dayA, int yearB, int monthB, int dayB) {
  return static_cast<double>(DayNumber(yearB, monthB, dayB) - DayNumber(yearA, monthA, dayA)) / 365.25;
}

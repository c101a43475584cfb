/*
 * Fits one trend line per location across a series of analyses. Candidate locations come from the
 * first field and are kept only if the other fields have them too; their values go through
 * TrendFit, and SlopeP turns the fit into the p that Significant tests.
 */
#include "controls/analysis/pointwiseregression.h"

#include <algorithm>

double PointwiseRegression::SlopeP(const TrendFit& fit) {
  if (!fit.valid) return 1;
  // A slope error of 0 leaves nothing to divide by for a t value, so the sign of the slope
  // decides.
  if (fit.slopeSe > 0) return fit.pLower;
  return fit.slope < 0 ? 0 : fit.slope > 0 ? 1 : 0.5;
}

PointwiseRegression PointwiseRegression::Of(const std::vector<NormativeAnalysis>& fields,
                                            const std::vector<double>& years, Values values) {
  PointwiseRegression r;
  r.years = years;
  r.of = values;
  const bool td = values == Values::kTotalDeviation;
  if (fields.empty() || fields.size() != years.size()) return r;
  r.spread = years.size() >= 3 && *std::max_element(years.begin(), years.end()) > *std::min_element(years.begin(), years.end());
  // The locations every field has, in model order.
  std::vector<int> common;
  for (const NormativeAnalysis::Point& p : fields.front().points)
    if (!p.blindSpot) common.push_back(p.location);
  std::sort(common.begin(), common.end());
  for (int location : common) {
    Location l{location, 0, 0, {}, {}, 1};
    bool everywhere = true;
    for (const NormativeAnalysis& f : fields) {
      const NormativeAnalysis::Point* p = f.AtLocation(location);
      if (!p || (td && !f.valid)) {
        everywhere = false;
        break;
      }
      l.values.push_back(td ? p->td : p->sensitivity);
      // Overwritten by each field in turn, so the latest one's coordinates remain.
      l.x = p->x;
      l.y = p->y;
    }
    if (!everywhere) continue;
    l.fit = TrendFit::Of(years, l.values);
    // One invalid fit empties the whole result, not just this location.
    if (!l.fit.valid) return PointwiseRegression{false, r.spread, values, years, {}};
    l.p = SlopeP(l.fit);
    r.locations.push_back(std::move(l));
  }
  r.valid = !r.locations.empty();
  return r;
}

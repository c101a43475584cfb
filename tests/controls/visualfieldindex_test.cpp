#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/vfitrend.h"
#include "controls/analysis/visualfieldindex.h"
#include "tests/controls/referencedata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace Qt::StringLiterals;
using referencedata::Csv;

namespace {

constexpr double kAge = 50;

ExaminationRecord NormalField() { return referencedata::NormalField(kAge); }

void Set(ExaminationRecord& r, int x, int y, int db) { referencedata::SetPoint(r, x, y, db); }

VisualFieldIndex Vfi(const ExaminationRecord& r) {
  return VisualFieldIndex::Of(NormativeAnalysis::Of(r, NormativeModel::Builtin24d2()), NormativeModel::Builtin24d2());
}

}  // namespace

// The regions and weights of the published definition over the shipped 24-2 locations.
TEST(VisualFieldIndex, RegionsAndWeightsOfThe24d2Grid) {
  // region: locations, eccentricities (degrees, one decimal), weight
  const struct {
    int region, locations;
    std::set<double> eccentricities;
    double weight;
  } table[] = {
      {1, 4, {4.2}, 3.29},
      {2, 8, {9.5}, 1.28},
      {3, 10, {12.7, 15.3}, 0.79},  // the blind spot's two at 15.3° left out
      {4, 20, {17.5, 21.2}, 0.57},
      {5, 10, {22.8, 27.2}, 0.45},
  };
  std::map<int, int> counted;
  std::map<int, std::set<double>> seen;
  for (const NormativeModel::Location& l : NormativeModel::Builtin24d2().Locations()) {
    if (l.blindSpot) continue;
    const int region = VisualFieldIndex::Region(l.x, l.y);
    ++counted[region];
    seen[region].insert(std::round(std::hypot(l.x, l.y) * 10) / 10);
  }
  for (const auto& row : table) {
    EXPECT_EQ(counted[row.region], row.locations) << "region " << row.region;
    EXPECT_EQ(seen[row.region], row.eccentricities) << "region " << row.region;
    EXPECT_EQ(VisualFieldIndex::kWeights[static_cast<std::size_t>(row.region - 1)], row.weight);
  }
}

// Hand-worked fields of a 50-year-old. The weights of the 52 locations add up to
// 4 × 3.29 + 8 × 1.28 + 10 × 0.79 + 20 × 0.57 + 10 × 0.45 = 47.2. The age-normal
// sensitivity at (3, 3) is 35.2966469583 − 0.0487961435666 × 50 = 32.85683977997 dB
// (the table's intercept and slope), at (−27, 3) 32.0561239427 − 0.082721179109 × 50 =
// 27.92006498725 dB.
TEST(VisualFieldIndex, HandWorkedFields) {
  const struct {
    const char* name;
    std::function<void(ExaminationRecord&)> change;
    double vfi;
    bool byTotalDeviation;
  } cases[] = {
      {"every location normal", [](ExaminationRecord&) {}, 100, false},
      // PD −22.6 dB, beyond its limit: 100 × 10 / 32.85684 = 30.43506 %, weight 3.29.
      {"a central location at 10 dB", [](ExaminationRecord& r) { Set(r, 3, 3, 10); },
       100 - 3.29 * (100 - 30.435063344394) / 47.2, false},
      // TD −1.86 dB, PD −2.65 dB: within the 5 % limit of −3.52 dB, so 100 %.
      {"a central location 2 dB low, PD within limits", [](ExaminationRecord& r) { Set(r, 3, 3, 31); }, 100, false},
      // 100 × 10 / 27.92006 = 35.81654 %, weight 0.45.
      {"a peripheral location at 10 dB", [](ExaminationRecord& r) { Set(r, -27, 3, 10); },
       100 - 0.45 * (100 - 35.816535543763) / 47.2, false},
      {"a central location seen at 0 dB", [](ExaminationRecord& r) { Set(r, 3, 3, 0); }, 100 - 3.29 * 100 / 47.2,
       false},
      {"a central location not seen", [](ExaminationRecord& r) { Set(r, 3, 3, -1); }, 100 - 3.29 * 100 / 47.2, false},
      {"two locations not seen", [](ExaminationRecord& r) { Set(r, 3, 3, -1), Set(r, 9, -21, -1); },
       100 - (3.29 + 0.45) * 100 / 47.2, false},
      // Only the four central locations seen normally, the rest at 0 dB: MD about −28 dB.
      // By PD (GH then about −27 dB) many of the 0 dB locations would count 100 %;
      // by TD every one of them is beyond its limit and counts 0 %.
      {"deep field: TD probabilities decide",
       [](ExaminationRecord& r) {
         for (int i = 0; i < r.PtNrMax; ++i)
           if (std::abs(r.PointCoordinates[i].PointCoordinateX) != 3 || std::abs(r.PointCoordinates[i].PointCoordinateY) != 3)
             r.PointValues[i].PointBasedB1 = 0;
       },
       4 * 3.29 * 100 / 47.2, true},
      {"nothing seen",
       [](ExaminationRecord& r) {
         for (int i = 0; i < r.PtNrMax; ++i) r.PointValues[i].PointBasedB1 = -1;
       },
       0, true},
  };
  for (const auto& c : cases) {
    ExaminationRecord r = NormalField();
    c.change(r);
    const VisualFieldIndex v = Vfi(r);
    ASSERT_TRUE(v.valid) << c.name;
    EXPECT_NEAR(v.percent, c.vfi, 1e-6) << c.name;
    EXPECT_EQ(v.byTotalDeviation, c.byTotalDeviation) << c.name;
    EXPECT_EQ(v.locations.size(), 52u) << c.name;
    // The same field of a left eye, in true orientation, has the same index.
    ExaminationRecord left = r;
    left.TestIdfEye = 'S';
    for (int i = 0; i < left.PtNrMax; ++i)
      left.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(-left.PointCoordinates[i].PointCoordinateX);
    EXPECT_NEAR(Vfi(left).percent, c.vfi, 1e-6) << c.name << ", left eye";
  }
  // The per-location figures: the central defect of the second case.
  ExaminationRecord r = NormalField();
  Set(r, 3, 3, 10);
  for (const VisualFieldIndex::Location& l : Vfi(r).locations) {
    if (l.x != 3 || l.y != 3) continue;
    EXPECT_EQ(l.region, 1);
    EXPECT_EQ(l.weight, 3.29);
    EXPECT_NEAR(l.percent, 30.435063344394, 1e-6);
  }
}

TEST(VisualFieldIndex, NoneWithTheReason) {
  using A = VisualFieldIndex::Absence;
  const struct {
    const char* name;
    std::function<void(ExaminationRecord&)> change;
    A absence;
  } cases[] = {
      {"a 30-2 field: the 24-2 points and more",
       [](ExaminationRecord& r) {
         const int extra[][2] = {{-27, 9}, {27, 9}, {-3, 27}, {3, -27}};
         for (const auto& xy : extra) {
           const int i = r.PtNrMax;
           r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(xy[0]);
           r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(xy[1]);
           r.PointValues[i].PointBasedB1 = 25;
           r.PtNrMax = static_cast<std::int16_t>(i + 1);
         }
       },
       A::kOtherGrid},
      {"a 24-2 field missing a location", [](ExaminationRecord& r) { r.PtNrMax = 53; }, A::kIncomplete},
      {"a field off the grid",
       [](ExaminationRecord& r) {
         for (int i = 0; i < r.PtNrMax; ++i)
           r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(r.PointCoordinates[i].PointCoordinateX + 1);
       },
       A::kNotOnGrid},
      {"no points", [](ExaminationRecord& r) { r.PtNrMax = 0; }, A::kNotOnGrid},
      {"an unknown age", [](ExaminationRecord& r) { r.TestIdfPatientenAge = 0; }, A::kAgeUnknown},
  };
  for (const auto& c : cases) {
    ExaminationRecord r = NormalField();
    c.change(r);
    const VisualFieldIndex v = Vfi(r);
    EXPECT_FALSE(v.valid) << c.name;
    EXPECT_EQ(v.absence, c.absence) << c.name;
    EXPECT_TRUE(VisualFieldIndex::AbsenceText(v.absence).startsWith(u"Ingen VFI: "_s)) << c.name;
  }
}

TEST(VfiTrend, SlopeIntervalAndProjection) {
  // −0.97 %/year; the interval's half width qt(0.975, 3) × sqrt(0.543 / 3 / 10) =
  // 0.428154361413; at 74 + 5 years 88.26 − 0.97 × 7 = 81.47 %.
  const VfiTrend t = VfiTrend::Of({70, 71, 72, 73, 74}, {90, 89.5, 88, 87.8, 86});
  ASSERT_TRUE(t.fit.valid && t.projected);
  EXPECT_NEAR(t.fit.slope, -0.97, 1e-12);
  EXPECT_NEAR(t.SlopeHalfWidth95(), 0.428154361413, 1e-9);
  EXPECT_NEAR(t.projectedPercent, 81.47, 1e-9);
  // Held to 0 %: −10 %/year from 0 % at 62 years.
  EXPECT_EQ(VfiTrend::Of({60, 60.5, 61, 61.5, 62}, {20, 15, 10, 5, 0}).projectedPercent, 0);
  // Held to 100 %.
  EXPECT_EQ(VfiTrend::Of({60, 60.5, 61, 61.5, 62}, {96, 97, 98, 99, 100}).projectedPercent, 100);
  // Too short to project: 4 fields, or 5 within less than two years; the slope is still given.
  const VfiTrend four = VfiTrend::Of({60, 61, 62, 63}, {90, 89, 88, 87});
  EXPECT_TRUE(four.fit.valid);
  EXPECT_FALSE(four.projected);
  EXPECT_FALSE(VfiTrend::Of({60, 60.4, 60.8, 61.2, 61.9}, {90, 89, 88, 87, 86}).projected);
  EXPECT_TRUE(VfiTrend::Of({60, 60.5, 61, 61.5, 62}, {90, 89, 88, 87, 86}).projected);  // exactly two years
  EXPECT_FALSE(VfiTrend::Of({}, {}).fit.valid);
}

// The trend takes the reliable fields with an index, against the age at each test.
TEST(VfiTrend, OverTheReliableFieldsOfASeries) {
  std::vector<ExaminationRecord> fields;
  for (int k = 0; k < 6; ++k) {
    ExaminationRecord r = NormalField();
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2018 + k);
    r.TestIdfPatientenAge = static_cast<float>(kAge + k);
    fields.push_back(r);
  }
  fields[3].TRFixLostHits = 5, fields[3].TRFixLostTotal = 10;  // unreliable: left out
  fields[4].PtNrMax = 53;                                       // incomplete: no index
  std::vector<const ExaminationRecord*> series;
  for (const ExaminationRecord& r : fields) series.push_back(&r);
  SeriesProgression::Options options;
  options.permutations = 0;
  const SeriesProgression s = SeriesProgression::Of(series, options);
  ASSERT_EQ(s.vfi.size(), 6u);
  EXPECT_FALSE(s.vfi[4].valid);
  EXPECT_EQ(s.vfiTrend.ages, (std::vector<double>{50, 51, 52, 55}));
  EXPECT_FALSE(s.vfiTrend.projected);  // four fields
}

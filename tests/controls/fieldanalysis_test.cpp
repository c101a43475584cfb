/*
 * Checks the unweighted summary figures of a field, Student's distribution and the line fitted
 * through a series, first on inputs small enough to work out by hand, then on reference tables. In
 * the last test the records are grouped by dataset, patient and eye, sorted by date, and only then
 * analysed, because the MS values are matched to their records by position. Those same values, set
 * against years since the first field, then feed the trend fit.
 */
#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/studentt.h"
#include "controls/analysis/trendfit.h"
#include "exam/examinationrecord.h"
#include "tests/controls/referencedata.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using referencedata::Csv;
using referencedata::Location;

namespace {

// Used only in a failure message, to tell which folder was searched when the location table has
// the wrong size.
const QString kData = referencedata::Folder();

ExaminationRecord Field(const QStringList& row, const std::vector<Location>& map) {
  return referencedata::Record(row, map, referencedata::Orientation::AsStored);
}

}  // namespace

TEST(FieldAnalysis, HandMadeField) {
  // The zeroed slots matter: the copy with an oversized count further down reads far beyond the
  // six filled here.
  ExaminationRecord r{};
  r.TestIdfEye = 'S';  // blind spot on the left: x = -15
  // Slots 0 and 1 are the left eye's blind spot; slot 5 at +15 is its mirror image and must count
  // as an ordinary point.
  const int xs[] = {-15, -15, 3, 9, -9, 15};
  const int ys[] = {3, -3, 3, 3, -3, 3};
  // The -2 stands for a point not seen: it enters the mean as 0 dB, so its deviation is 0 - 28 =
  // -28, not -30.
  const int db[] = {-1, 0, 30, 20, -2, 25};
  r.PtNrMax = 6;
  for (int i = 0; i < 6; ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(xs[i]);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(ys[i]);
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(db[i]);
    r.PointValues[i].PointBaseNorm = 28.0f;
  }
  const FieldAnalysis f = FieldAnalysis::Of(r);
  ASSERT_EQ(f.n, 4);
  EXPECT_TRUE(f.points[0].blindSpot && f.points[1].blindSpot && !f.points[5].blindSpot);
  EXPECT_FALSE(f.points[4].seen);
  EXPECT_DOUBLE_EQ(f.ms, (30 + 20 + 0 + 25) / 4.0);
  EXPECT_DOUBLE_EQ(f.mtd, (2 - 8 - 28 - 3) / 4.0);
  const double m = f.mtd;
  // The mean deviation is -37 / 4 = -9.25; the squared distances sum to 518.75, and dividing by n
  // - 1 = 3 gives a root of about 13.15.
  EXPECT_NEAR(f.psd, std::sqrt(((2 - m) * (2 - m) + (-8 - m) * (-8 - m) + (-28 - m) * (-28 - m) + (-3 - m) * (-3 - m)) / 3), 1e-12);
  EXPECT_DOUBLE_EQ(f.gh, 2);  // ⌊0.15·4⌋ = 0: the highest TD
  // Pattern deviation is total deviation less GH: -8 - 2 = -10.
  EXPECT_DOUBLE_EQ(f.points[3].pd, -10);

  ExaminationRecord many = r;  // PtNrMax past the table reads 400 slots and no further
  many.PtNrMax = 900;
  EXPECT_EQ(FieldAnalysis::Of(many).points.size(), 400u);
}

TEST(TrendFit, StudentDistributionAndDegenerateSeries) {
  EXPECT_DOUBLE_EQ(TrendFit::StudentCdf(0, 5), 0.5);
  EXPECT_NEAR(1 - TrendFit::StudentCdf(2.228138851986, 10), 0.025, 1e-9);
  // With one degree of freedom the value is 0.5 + atan(-1) / π = 0.25.
  EXPECT_NEAR(TrendFit::StudentCdf(-1.0, 1), 0.25, 1e-12);  // Cauchy
  EXPECT_NEAR(TrendFit::StudentCdf(-6.12804674659, 25), 1.04566832839e-06, 1e-15);
  // Two points leave n - 2 = 0 degrees of freedom, so the slope has no standard error.
  EXPECT_FALSE(TrendFit::Of({0, 1}, {5, 4}).valid);
  EXPECT_FALSE(TrendFit::Of({1, 1, 1}, {5, 4, 3}).valid);  // all on one day
  // A perfect line has no residual, so the standard error is 0 and t runs to minus infinity; the
  // lower tail must come out as 0, not NaN.
  const TrendFit exact = TrendFit::Of({0, 1, 2}, {30, 29, 28});
  EXPECT_TRUE(exact.valid);
  EXPECT_DOUBLE_EQ(exact.slope, -1);
  EXPECT_DOUBLE_EQ(exact.pLower, 0);
}

// The smaller tail P(T ≤ −|t|) against 50-digit values, over the regimes of the
// computation: each side of the fraction's switch, whole and fractional degrees
// (x^a by multiplication or by exp/log), tails far below 1 %, and fractions
// longer than the tabled terms (many degrees).
TEST(StudentT, MatchesHighPrecisionTailsAcrossDegrees) {
  // The sign of t does not matter here, since every row is tested at both -|t| and |t|.
  struct Case {
    double dof, t, tail;
  };
  const Case cases[] = {
      {1, -40, 7.9560899120258133e-3},    {1, -1, 0.25},
      {1, 0.3, 4.0722642092225766e-1},    {2, -8, 7.6340360826690691e-3},
      {2, 1.5, 1.3619656244550054e-1},    {3, -3, 2.8834442811218654e-2},
      {3, 0.05, 4.8163257229569316e-1},   {5, -12, 3.5447462585807613e-5},
      {10, 2.228138851986, 2.5000000000011648e-2}, {18, -6, 5.6349855530039339e-6},
      {18, -2, 3.0410732834666263e-2},    {18, -0.7, 2.4643803543054922e-1},
      {18, 1.1, 1.4291322760772605e-1},   {18, 4, 4.1991465870428047e-4},
      {25, -6.12804674659, 1.0456683283879085e-6}, {49.5, -3.5, 4.9731298897228082e-4},
      {49.5, 2.5, 7.8900008387162019e-3}, {200, -2, 2.3426593093535489e-2},
      {2000, -2.5, 6.2494262990566686e-3}, {2000, 3, 1.3665718810163997e-3},
      {3e6, -5, 2.8666767837183029e-7},   {3e6, 1, 1.5865529425990778e-1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dof " << c.dof << ", t " << c.t);
    const StudentT student(c.dof);
    // The fraction's many terms at hundreds of degrees and more cost digits.
    const double relative = c.dof <= 50 ? 1e-14 : c.dof <= 2000 ? 1e-12 : 1e-9;
    // The tolerance scales with the tail, as a fixed one would let a tail near 1e-7 pass with few
    // correct digits.
    EXPECT_NEAR(student.Cdf(-std::fabs(c.t)), c.tail, c.tail * relative);
    // Near 1 the tolerance can be absolute, a few rounding steps of a double.
    EXPECT_NEAR(student.Cdf(std::fabs(c.t)), 1 - c.tail, 2e-15);
    // Exact equality: the one-call form must agree with the prepared object to the last bit.
    EXPECT_EQ(student.Cdf(-std::fabs(c.t)), TrendFit::StudentCdf(-std::fabs(c.t), c.dof));
  }
  const StudentT eighteen(18);
  EXPECT_EQ(eighteen.Cdf(0), 0.5);
  EXPECT_EQ(eighteen.Cdf(-std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(eighteen.Cdf(std::numeric_limits<double>::infinity()), 1);
  // Squaring 1e200 overflows a double, and the result must still be 0 rather than NaN.
  EXPECT_EQ(eighteen.Cdf(-1e200), 0);
  EXPECT_TRUE(std::isnan(eighteen.Cdf(std::nan(""))));
  for (double dof : {0.0, -3.0, std::nan("")}) {
    EXPECT_TRUE(std::isnan(StudentT(dof).Cdf(1)));
    EXPECT_TRUE(std::isnan(StudentT(dof).Quantile(0.5)));
  }
  EXPECT_NEAR(eighteen.Quantile(0.025), -2.100922040241, 1e-9);
}

// Every series of the public reference data: MS per field, and the MS trend's
// slope, intercept and one-sided p, against the values computed in R.
TEST(FieldAnalysis, MatchesTheReferenceSeries) {
  const QList<QStringList> locations = Csv(u"locmap_p24d2.csv"_s);
  ASSERT_EQ(locations.size(), 54) << "in " << kData.toStdString();
  std::vector<Location> map;
  // Row order is kept, because the index in this map is later taken as the record's slot.
  for (const QStringList& l : locations) map.push_back({l[1].toInt(), l[2].toInt(), l[3] == u"1"_s});

  QMap<QString, std::vector<ExaminationRecord>> series;  // dataset|id|eye, in file order
  for (const QString& dataset : {u"vfpwgSunyiu24d2"_s, u"vfpwgRetest24d2"_s}) {
    for (const QStringList& row : Csv(dataset + u".csv"_s))
      series[dataset + u'|' + row[0] + u'|' + row[1]].push_back(Field(row, map));
  }
  ASSERT_EQ(series.size(), 32);

  int fields = 0;
  QMap<QString, std::vector<double>> msOf;
  for (auto it = series.begin(); it != series.end(); ++it) {
    // No date repeats within a series: the date alone orders it.
    std::sort(it->begin(), it->end(), [](const ExaminationRecord& a, const ExaminationRecord& b) {
      // Positive when a is the earlier field, so the oldest comes first.
      return FieldAnalysis::YearsBetween(a, b) > 0;
    });
    for (const ExaminationRecord& r : *it) {
      const FieldAnalysis f = FieldAnalysis::Of(r);
      for (std::size_t i = 0; i < 54; ++i) ASSERT_EQ(f.points[i].blindSpot, map[i].bs) << "location " << i + 1;
      // Appended in sorted order, so entry k belongs to record k of the same series.
      msOf[it.key()].push_back(f.ms);
    }
  }
  for (const QStringList& e : Csv(u"expected_ms_per_field.csv"_s)) {
    const QString key = e[0] + u'|' + e[1] + u'|' + e[2];
    // An unknown key yields an empty series here, which the assertion on the found date then
    // stops.
    const auto& s = series[key];
    const auto at = std::find_if(s.begin(), s.end(), [&](const ExaminationRecord& r) {
      return QString::asprintf("%04d-%02d-%02d", int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth),
                               int(r.TestIdfTestDateDay)) == e[3];
    });
    ASSERT_NE(at, s.end()) << key.toStdString() << ' ' << e[3].toStdString();
    EXPECT_NEAR(msOf[key][static_cast<std::size_t>(at - s.begin())], e[5].toDouble(), 1e-9);
    EXPECT_NEAR(FieldAnalysis::YearsBetween(s.front(), *at), e[4].toDouble(), 1e-9);
    ++fields;
  }
  // The count keeps an empty or shortened table from passing unnoticed.
  EXPECT_EQ(fields, 402);

  int trends = 0;
  for (const QStringList& e : Csv(u"expected_ms_trend.csv"_s)) {
    const QString key = e[0] + u'|' + e[1] + u'|' + e[2];
    const auto& s = series[key];
    std::vector<double> years;
    // Time starts at 0 with the first field, so the intercept is the fitted MS on that day.
    for (const ExaminationRecord& r : s) years.push_back(FieldAnalysis::YearsBetween(s.front(), r));
    const TrendFit t = TrendFit::Of(years, msOf[key]);
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(t.n, e[3].toInt());
    EXPECT_NEAR(t.intercept, e[6].toDouble(), 1e-6);
    EXPECT_NEAR(t.slope, e[7].toDouble(), 1e-6);
    EXPECT_NEAR(t.slopeSe, e[8].toDouble(), 1e-6);
    // The relative part governs large p, the absolute part tiny ones: p = 0.5 allows 5.01e-7, p =
    // 1e-6 about 1e-9.
    EXPECT_NEAR(t.pLower, e[10].toDouble(), 1e-9 + 1e-6 * e[10].toDouble());
    ++trends;
  }
  EXPECT_EQ(trends, 32);
}

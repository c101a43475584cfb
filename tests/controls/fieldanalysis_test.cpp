#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/studentt.h"
#include "controls/analysis/trendfit.h"
#include "exam/examinationrecord.h"
#include "tests/controls/referencedata.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// The array form, which runs eight fractions side by side in sets sorted by the
// fraction and the range of t², against 50-digit tails computed with mpmath 1.3.0
// as betainc(ν/2, 1/2, 0, ν/(ν+t²), regularized=True)/2: every value the same as
// the scalar form gives, whatever its neighbours, in an array whose length is
// not a multiple of the lanes, with the values known at once (0, ±∞, NaN) among
// them; tails from one half down to 10^-304, few and many degrees (x^a by
// multiplication up to 64, by series or by libm above).
TEST(StudentT, TheArrayFormGivesTheTailsOfTheScalarForm) {
  const double ts[] = {40, 8, 3.5, 2, 1, 0.3};
  struct Row {
    double dof;
    double tails[6];  // P(T ≤ −t) for each t above
  };
  const Row rows[] = {
      {1, {7.9560899120258133e-3, 3.9583424160565542e-2, 8.8585532782904749e-2, 1.4758361765043327e-1, 2.5e-1,
           4.0722642092225766e-1}},
      {2, {3.1220733609237032e-4, 7.6340360826690691e-3, 3.6413675027234668e-2, 9.1751709536136984e-2,
           2.1132486540518712e-1, 3.9624283042008881e-1}},
      {3, {1.7190340394579264e-5, 2.0382887938927341e-3, 1.97405188096414e-2, 6.9662984279421588e-2,
           1.9550110947788532e-1, 3.9188164601995952e-1}},
      {5, {9.2059810858864772e-8, 2.4645333028622204e-4, 8.6422158926466773e-3, 5.0969739414929178e-2,
           1.8160873382456131e-1, 3.8812452113163723e-1}},
      {18, {2.4326308461524955e-19, 1.2253602661095501e-7, 1.2783636833857434e-3, 3.0410732834666263e-2,
            1.6528246563909213e-1, 3.838070606467391e-1}},
      {40, {3.5204052873892461e-34, 3.9525420550522694e-10, 5.7885330737873613e-4, 2.6161171607524607e-2,
            1.6166090587414544e-1, 3.8286535838550958e-1}},
      {65, {8.411794053047084e-48, 1.4593134424899355e-11, 4.2285706891354572e-4, 2.4841060053929359e-2,
            1.6050939002250765e-1, 3.8256724131094467e-1}},
      {150, {3.2383439280829944e-82, 1.5617426633133775e-13, 3.0642589394997671e-4, 2.3652762879215117e-2,
             1.5946047724021339e-1, 3.8229624719417947e-1}},
      {498, {6.1828834743099938e-158, 4.3964720437575495e-15, 2.5351364829524214e-4, 2.3021427582112319e-2,
             1.5889807442607333e-1, 3.8215116826984981e-1}},
      {5000, {4.2074252359681858e-304, 7.6699359434577273e-16, 2.3465821536626614e-4, 2.2777129994146986e-2,
              1.5867944979401502e-1, 3.8209481333472157e-1}},
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "dof " << row.dof);
    const StudentT student(row.dof);
    // Each t below and above zero, alternating with the values known at once.
    std::vector<double> t;
    for (const double v : ts) t.insert(t.end(), {-v, v});
    t.insert(t.begin() + 3, {0.0, -kInf});
    t.insert(t.begin() + 9, {kInf, std::nan(""), 1e-200});
    ASSERT_NE(t.size() % StudentT::kLanes, 0u);
    std::vector<double> p(t.size(), -1);
    student.Cdf(t, p);
    for (std::size_t i = 0; i < t.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "t " << t[i]);
      if (std::isnan(t[i])) {
        EXPECT_TRUE(std::isnan(p[i]));
        continue;
      }
      EXPECT_EQ(p[i], student.Cdf(t[i]));
    }
    for (std::size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << "t " << ts[k]);
      const double below = p[static_cast<std::size_t>(std::find(t.begin(), t.end(), -ts[k]) - t.begin())];
      const double above = p[static_cast<std::size_t>(std::find(t.begin(), t.end(), ts[k]) - t.begin())];
      const double relative = row.dof <= 50 ? 1e-14 : 1e-13;
      EXPECT_NEAR(below, row.tails[k], row.tails[k] * relative);
      EXPECT_NEAR(above, 1 - row.tails[k], 2e-15);
    }
    EXPECT_EQ(p[static_cast<std::size_t>(std::find(t.begin(), t.end(), 0.0) - t.begin())], 0.5);
    EXPECT_EQ(p[static_cast<std::size_t>(std::find(t.begin(), t.end(), -kInf) - t.begin())], 0);
    EXPECT_EQ(p[static_cast<std::size_t>(std::find(t.begin(), t.end(), kInf) - t.begin())], 1);
    EXPECT_NEAR(p[static_cast<std::size_t>(std::find(t.begin(), t.end(), 1e-200) - t.begin())], 0.5, 1e-16);
  }
  // Degrees that are not positive: not a number everywhere.
  std::vector<double> p(3, 0);
  StudentT(0).Cdf(std::vector<double>{-1, 0, 2}, p);
  for (const double v : p) EXPECT_TRUE(std::isnan(v));
  // Many values of one distribution, in one call and one by one.
  const StudentT eighteen(18);
  std::vector<double> many, each;
  for (int i = -3000; i <= 3000; ++i) many.push_back(i / 250.0 + (i % 7) * 1e-3);
  std::vector<double> all(many.size());
  eighteen.Cdf(many, all);
  for (std::size_t i = 0; i < many.size(); ++i) ASSERT_EQ(all[i], eighteen.Cdf(many[i])) << "t " << many[i];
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

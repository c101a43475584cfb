#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/trendfit.h"
#include "exam/examinationrecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kData = QStringLiteral(LUMETRA_REFERENCE_DIR);

QList<QStringList> Csv(const QString& name) {
  QList<QStringList> rows;
  QFile f(kData + u'/' + name);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  f.readLine();  // header
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (!line.isEmpty()) rows << line.split(u',');
  }
  return rows;
}

struct Location {
  int x, y;
  bool bs;
};

ExaminationRecord Field(const QStringList& row, const std::vector<Location>& map) {
  ExaminationRecord r{};
  r.TestIdfEye = row[1] == u"OS"_s ? 'S' : 'D';
  const QStringList date = row[2].split(u'-');
  const QStringList time = row[3].split(u':');
  r.TestIdfTestDateYear = static_cast<std::int16_t>(date[0].toInt());
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(date[1].toInt());
  r.TestIdfTestDateDay = static_cast<std::int16_t>(date[2].toInt());
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(time[0].toInt());
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(time[1].toInt());
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(time[2].toInt());
  r.TRBlindSpotX = 15;  // both eyes are stored in right-eye orientation
  r.PtNrMax = 54;
  for (int i = 0; i < 54; ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(map[static_cast<std::size_t>(i)].x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(map[static_cast<std::size_t>(i)].y);
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(row[10 + i].toInt());
    r.PointValues[i].PointBaseNorm = 30.0f;
  }
  return r;
}

}  // namespace

TEST(FieldAnalysis, HandMadeField) {
  ExaminationRecord r{};
  r.TestIdfEye = 'S';  // blind spot on the left: x = -15
  const int xs[] = {-15, -15, 3, 9, -9, 15};
  const int ys[] = {3, -3, 3, 3, -3, 3};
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
  EXPECT_NEAR(f.psd, std::sqrt(((2 - m) * (2 - m) + (-8 - m) * (-8 - m) + (-28 - m) * (-28 - m) + (-3 - m) * (-3 - m)) / 3), 1e-12);
  EXPECT_DOUBLE_EQ(f.gh, 2);  // ⌊0.15·4⌋ = 0: the highest TD
  EXPECT_DOUBLE_EQ(f.points[3].pd, -10);

  ExaminationRecord many = r;  // PtNrMax past the table reads 400 slots and no further
  many.PtNrMax = 900;
  EXPECT_EQ(FieldAnalysis::Of(many).points.size(), 400u);
}

TEST(TrendFit, QuantilesAndTheSlopeConfidenceInterval) {
  // t(0.975) for 1, 5, 10 and 30 degrees of freedom, from the tables.
  const double table[][2] = {{1, 12.7062047}, {5, 2.5705818}, {10, 2.2281389}, {30, 2.0422725}};
  for (const auto& row : table) EXPECT_NEAR(TrendFit::StudentQuantile(0.975, row[0]), row[1], 1e-6) << row[0];
  EXPECT_NEAR(TrendFit::StudentQuantile(0.025, 10), -2.2281389, 1e-6);
  EXPECT_TRUE(std::isnan(TrendFit::StudentQuantile(1.0, 10)));
  // years 0..4, values 10, 9, 9, 7, 6: slope -1, SE sqrt(0.8 / 3 / 10); t(0.975, 3) = 3.182446.
  const TrendFit fit = TrendFit::Of({0, 1, 2, 3, 4}, {10, 9, 9, 7, 6});
  ASSERT_TRUE(fit.valid);
  EXPECT_NEAR(fit.slope, -1.0, 1e-12);
  EXPECT_NEAR(fit.SlopeHalfWidth(), 3.1824463 * std::sqrt(0.8 / 3 / 10), 1e-6);
  EXPECT_EQ(TrendFit::Of({0, 1}, {1, 2}).SlopeHalfWidth(), 0);
}

TEST(TrendFit, StudentDistributionAndDegenerateSeries) {
  EXPECT_DOUBLE_EQ(TrendFit::StudentCdf(0, 5), 0.5);
  EXPECT_NEAR(1 - TrendFit::StudentCdf(2.228138851986, 10), 0.025, 1e-9);
  EXPECT_NEAR(TrendFit::StudentCdf(-1.0, 1), 0.25, 1e-12);  // Cauchy
  EXPECT_NEAR(TrendFit::StudentCdf(-6.12804674659, 25), 1.04566832839e-06, 1e-15);
  EXPECT_FALSE(TrendFit::Of({0, 1}, {5, 4}).valid);
  EXPECT_FALSE(TrendFit::Of({1, 1, 1}, {5, 4, 3}).valid);  // all on one day
  const TrendFit exact = TrendFit::Of({0, 1, 2}, {30, 29, 28});
  EXPECT_TRUE(exact.valid);
  EXPECT_DOUBLE_EQ(exact.slope, -1);
  EXPECT_DOUBLE_EQ(exact.pLower, 0);
}

// Every series of the public reference data: MS per field, and the MS trend's
// slope, intercept and one-sided p, against the values computed in R.
TEST(FieldAnalysis, MatchesTheReferenceSeries) {
  const QList<QStringList> locations = Csv(u"locmap_p24d2.csv"_s);
  if (locations.isEmpty()) GTEST_SKIP() << "no reference data at " << kData.toStdString();
  std::vector<Location> map;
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
      return FieldAnalysis::YearsBetween(a, b) > 0;
    });
    for (const ExaminationRecord& r : *it) {
      const FieldAnalysis f = FieldAnalysis::Of(r);
      for (std::size_t i = 0; i < 54; ++i) ASSERT_EQ(f.points[i].blindSpot, map[i].bs) << "location " << i + 1;
      msOf[it.key()].push_back(f.ms);
    }
  }
  for (const QStringList& e : Csv(u"expected_ms_per_field.csv"_s)) {
    const QString key = e[0] + u'|' + e[1] + u'|' + e[2];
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
  EXPECT_EQ(fields, 402);

  int trends = 0;
  for (const QStringList& e : Csv(u"expected_ms_trend.csv"_s)) {
    const QString key = e[0] + u'|' + e[1] + u'|' + e[2];
    const auto& s = series[key];
    std::vector<double> years;
    for (const ExaminationRecord& r : s) years.push_back(FieldAnalysis::YearsBetween(s.front(), r));
    const TrendFit t = TrendFit::Of(years, msOf[key]);
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(t.n, e[3].toInt());
    EXPECT_NEAR(t.intercept, e[6].toDouble(), 1e-6);
    EXPECT_NEAR(t.slope, e[7].toDouble(), 1e-6);
    EXPECT_NEAR(t.slopeSe, e[8].toDouble(), 1e-6);
    EXPECT_NEAR(t.pLower, e[10].toDouble(), 1e-9 + 1e-6 * e[10].toDouble());
    ++trends;
  }
  EXPECT_EQ(trends, 32);
}

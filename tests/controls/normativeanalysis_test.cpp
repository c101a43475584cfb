#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/poplr.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/vectorunit.h"
#include "tests/controls/referencedata.h"
#include "tests/platform/ciskip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using referencedata::Csv;
using referencedata::Orientation;

namespace {

const NormativeModel& Model() { return NormativeModel::Builtin24d2(); }

ProbabilityLevel Level(const QString& text) {
  const double percent = text.toDouble();
  for (ProbabilityLevel l : {ProbabilityLevel::P0_5, ProbabilityLevel::P1, ProbabilityLevel::P2, ProbabilityLevel::P5})
    if (LevelPercent(l) == percent) return l;
  return ProbabilityLevel::None;
}

std::vector<double> Numbers(const QString& list) {
  std::vector<double> v;
  for (const QString& s : list.split(u' ')) v.push_back(s == u"NA"_s ? std::nan("") : s.toDouble());
  return v;
}

// The fields of one series of a pwg table, in true orientation, ordered by date and time.
using Series = std::vector<ExaminationRecord>;
QMap<QString, Series> SeriesOf(const QString& dataset) {
  QMap<QString, Series> series;
  const auto map = referencedata::Map();
  for (const QStringList& row : Csv(dataset + u".csv"_s))
    series[row[0] + u'|' + row[1]].push_back(referencedata::Record(row, map, Orientation::True));
  for (Series& s : series) {
    std::sort(s.begin(), s.end(), [](const ExaminationRecord& a, const ExaminationRecord& b) {
      const auto key = [](const ExaminationRecord& r) {
        return std::tuple(int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth), int(r.TestIdfTestDateDay),
                          int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute), int(r.TestIdfTestTimeSecond));
      };
      return key(a) < key(b);
    });
  }
  return series;
}

PointwiseRegression RegressionOf(const Series& s) {
  std::vector<NormativeAnalysis> fields;
  std::vector<double> years;
  for (const ExaminationRecord& r : s) {
    fields.push_back(NormativeAnalysis::Of(r, Model()));
    years.push_back(FieldAnalysis::YearsBetween(s.front(), r));
  }
  return PointwiseRegression::Of(fields, years);
}

// A field on the 24-2 grid in right-eye orientation, every point at `db`: rows
// 6 degrees apart from y = 21 down, each from its first x to its last in steps of 6.
ExaminationRecord Flat(int db, float age) {
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfPatientenAge = age;
  r.TestIdfTestDateYear = 2024, r.TestIdfTestDateMonth = 5, r.TestIdfTestDateDay = 2;
  const int rows[][3] = {{21, -9, 9},   {15, -15, 15}, {9, -21, 21},   {3, -27, 21},
                         {-3, -27, 21}, {-9, -21, 21}, {-15, -15, 15}, {-21, -9, 9}};
  int i = 0;
  for (const auto& [y, first, last] : rows) {
    for (int x = first; x <= last; x += 6, ++i) {
      r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(x);
      r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(y);
      r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(db);
    }
  }
  r.PtNrMax = static_cast<std::int16_t>(i);  // 54
  return r;
}

// The MD of a field with every point at `db`, from the normative table itself:
// TD = db - (intercept + slope x age), weighted by 1 / sd_td^2, blind spot left out.
double FlatMd(int db, double age) {
  double weighted = 0, weights = 0;
  for (const QStringList& l : Csv(u"normative_24d2_locations.csv"_s)) {
    if (l[3] == u"1"_s) continue;
    const double td = db - (l[4].toDouble() + l[5].toDouble() * age);
    const double w = 1 / (l[6].toDouble() * l[6].toDouble());
    weighted += td * w;
    weights += w;
  }
  return weighted / weights;
}

// A level as the reference gives it. A value on a cut-off to the tables' 12
// digits is not below it here; the reference decided such ties on digits the
// tables do not carry, so there either side of that cut-off is counted, not failed.
void ExpectLevel(ProbabilityLevel ours, ProbabilityLevel reference, double value,
                 const std::array<double, kProbabilityLevels>& cutoffs, int& ties, int& decidedOtherwise) {
  const auto tie = std::find_if(cutoffs.begin(), cutoffs.end(), [&](double c) { return std::fabs(value - c) < 1e-9; });
  if (tie == cutoffs.end()) {
    EXPECT_EQ(ours, reference) << "value " << value;
    return;
  }
  ++ties;
  const auto onCutoff = static_cast<ProbabilityLevel>(tie - cutoffs.begin());
  EXPECT_NE(ours, onCutoff);  // on a cut-off is not below it
  if (ours != reference) {
    EXPECT_EQ(reference, onCutoff);
    ++decidedOtherwise;
  }
}

}  // namespace

TEST(NormativeModel, ShippedModelAndMalformedTables) {
  const NormativeModel& m = Model();
  ASSERT_EQ(m.Locations().size(), 54u);
  EXPECT_EQ(m.UsedLocations(), 52);
  EXPECT_EQ(m.Find(15, 3), 25);  // l26, blind spot
  EXPECT_TRUE(m.Locations()[25].blindSpot && m.Locations()[34].blindSpot);
  EXPECT_EQ(m.Locations()[static_cast<std::size_t>(m.Find(-15, 3))].y, 3);
  EXPECT_EQ(m.Locations()[static_cast<std::size_t>(m.Find(-15, 3))].x, -15);
  // On a cut-off is not below it.
  EXPECT_EQ(NormativeModel::LevelBelow(-5, {-9, -8, -7, -5}), ProbabilityLevel::None);
  EXPECT_EQ(NormativeModel::LevelBelow(-5.001, {-9, -8, -7, -5}), ProbabilityLevel::P5);
  EXPECT_EQ(NormativeModel::LevelBelow(-8.5, {-9, -8, -7, -5}), ProbabilityLevel::P1);
  EXPECT_EQ(m.Find(0, 0), -1);
  EXPECT_TRUE(NormativeModel::LicenceText().contains(u"Apache License"_s));
  EXPECT_TRUE(NormativeModel::SourceNotice().contains(u"visualFields"_s));
  EXPECT_EQ(LevelText(ProbabilityLevel::P1), u"p < 1 %"_s);
  EXPECT_EQ(LevelText(ProbabilityLevel::P0_5), u"p < 0,5 %"_s);
  EXPECT_EQ(LevelText(ProbabilityLevel::None), QString());

  const QByteArray global = "level_percent,md_below,psd_above\n0.5,-3,3\n1,-2,2.5\n2,-1,2\n5,0,1\n";
  const QByteArray header = "loc,x,y,blind_spot,intercept,slope_per_year,sd_td,sd_pd,td_0.5,td_1,td_2,td_5,pd_0.5,pd_1,pd_2,pd_5\n";
  EXPECT_TRUE(NormativeModel::FromCsv(header + "1,3,3,0,30,-0.1,2,2,-9,-8,-7,-5,-9,-8,-7,-5\n", global));
  EXPECT_TRUE(NormativeModel::FromCsv(header + "1,15,3,1,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n", global));
  EXPECT_FALSE(NormativeModel::FromCsv(header + "1,15,3,0,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n", global));
  for (const QByteArray& bad : std::vector<QByteArray>{header + "1,3,3,0,30,-0.1,2,2,-9,-8,-7\n",  // a cut-off short
                                header + "1,3,3,0,30,-0.1,0,2,-9,-8,-7,-5,-9,-8,-7,-5\n",  // SD 0
                                header + "1,3,x,0,30,-0.1,2,2,-9,-8,-7,-5,-9,-8,-7,-5\n",  // not a number
                                header})
    EXPECT_FALSE(NormativeModel::FromCsv(bad, global));
  EXPECT_FALSE(NormativeModel::FromCsv(header + "1,3,3,0,30,-0.1,2,2,-9,-8,-7,-5,-9,-8,-7,-5\n", "level_percent,md_below,psd_above\n0.5,-3,3\n"));
}

// A location is found at its own place only: every shipped location, the places
// around each (a neighbour, the other side, off the grid, far beyond any), and in a
// table whose locations lie far apart and twice at one place (the first counts).
TEST(NormativeModel, FindsEachLocationAtItsPlaceOnly) {
  const NormativeModel& m = Model();
  const auto& locations = m.Locations();
  const auto searched = [&](const NormativeModel& model, int x, int y) {
    for (std::size_t i = 0; i < model.Locations().size(); ++i)
      if (model.Locations()[i].x == x && model.Locations()[i].y == y) return static_cast<int>(i);
    return -1;
  };
  for (std::size_t i = 0; i < locations.size(); ++i) EXPECT_EQ(m.Find(locations[i].x, locations[i].y), int(i));
  for (int x = -40; x <= 40; ++x)
    for (int y = -40; y <= 40; ++y) ASSERT_EQ(m.Find(x, y), searched(m, x, y)) << x << ' ' << y;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-27, 27}, {27, -3}, {1 << 30, 3}, {3, -(1 << 30)}})
    EXPECT_EQ(m.Find(x, y), -1) << x << ' ' << y;

  const QByteArray global = "level_percent,md_below,psd_above\n0.5,-3,3\n1,-2,2.5\n2,-1,2\n5,0,1\n";
  const QByteArray header = "loc,x,y,blind_spot,intercept,slope_per_year,sd_td,sd_pd,td_0.5,td_1,td_2,td_5,pd_0.5,pd_1,pd_2,pd_5\n";
  const QByteArray row = ",30,-0.1,2,2,-9,-8,-7,-5,-9,-8,-7,-5\n";
  for (const QByteArray& places : {QByteArray("3,3|9,3|3,3"), QByteArray("-100000,3|100000,-3|3,3")}) {
    QByteArray table = header;
    int n = 0;
    for (const QByteArray& place : places.split('|')) table += QByteArray::number(++n) + ',' + place + ",0" + row;
    const std::optional<NormativeModel> model = NormativeModel::FromCsv(table, global);
    ASSERT_TRUE(model) << places.constData();
    for (const QByteArray& place : places.split('|')) {
      const QList<QByteArray> xy = place.split(',');
      EXPECT_EQ(model->Find(xy[0].toInt(), xy[1].toInt()), searched(*model, xy[0].toInt(), xy[1].toInt()));
    }
    EXPECT_EQ(model->Find(3, 3), places.startsWith("3,3") ? 0 : 2);
    EXPECT_EQ(model->Find(4, 3), -1);
  }
}

// Every TD, PD, GH, MD and PSD and every level of the 42 reference fields, built
// as records in true orientation (left eyes mirrored), against the values from R.
TEST(NormativeAnalysis, MatchesTheReferenceFields) {
  const QList<QStringList> expected = Csv(u"expected_normative_per_field.csv"_s);
  ASSERT_EQ(expected.size(), 42);
  QMap<QString, ExaminationRecord> fields;  // id|eye|date|time
  const auto map = referencedata::Map();
  for (const QStringList& row : Csv(u"vfpwgSunyiu24d2.csv"_s))
    fields[row[0] + u'|' + row[1] + u'|' + row[2] + u'|' + row[3]] = referencedata::Record(row, map, Orientation::True);
  int checked = 0, ties = 0, tiesDecidedOtherwise = 0;
  for (const QStringList& e : expected) {
    const QString key = e[1] + u'|' + e[2] + u'|' + e[3] + u'|' + e[4];
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(fields.contains(key));
    const NormativeAnalysis a = NormativeAnalysis::Of(fields[key], Model());
    ASSERT_TRUE(a.valid && a.complete);
    EXPECT_EQ(a.uncovered, 0);
    EXPECT_EQ(a.used, 52);
    EXPECT_DOUBLE_EQ(a.age, e[5].toDouble());
    EXPECT_NEAR(a.gh, e[6].toDouble(), 1e-6);
    EXPECT_NEAR(a.md, e[7].toDouble(), 1e-6);
    EXPECT_EQ(a.mdLevel, Level(e[8]));
    EXPECT_NEAR(a.psd, e[9].toDouble(), 1e-6);
    EXPECT_EQ(a.psdLevel, Level(e[10]));
    const auto td = Numbers(e[11]), pd = Numbers(e[13]);
    const QStringList tdLevel = e[12].split(u' '), pdLevel = e[14].split(u' ');
    ASSERT_EQ(td.size(), 54u);
    for (int loc = 0; loc < 54; ++loc) {
      const NormativeAnalysis::Point* p = a.AtLocation(loc);
      ASSERT_TRUE(p) << "l" << loc + 1;
      EXPECT_EQ(p->slot, loc);
      EXPECT_EQ(p->blindSpot, tdLevel[loc] == u"NA"_s);
      if (p->blindSpot) {
        EXPECT_TRUE(std::isnan(p->td) && std::isnan(p->pd) && std::isnan(td[static_cast<std::size_t>(loc)]));
        continue;
      }
      EXPECT_NEAR(p->td, td[static_cast<std::size_t>(loc)], 1e-6) << "l" << loc + 1;
      EXPECT_NEAR(p->pd, pd[static_cast<std::size_t>(loc)], 1e-6) << "l" << loc + 1;
      const auto& l = Model().Locations()[static_cast<std::size_t>(loc)];
      ExpectLevel(p->tdLevel, Level(tdLevel[loc]), p->td, l.tdCutoff, ties, tiesDecidedOtherwise);
      ExpectLevel(p->pdLevel, Level(pdLevel[loc]), p->pd, l.pdCutoff, ties, tiesDecidedOtherwise);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 42);
  // Of the 4368 levels, two TDs sit on their 5 % cut-off; the reference splits them one each way.
  EXPECT_EQ(ties, 2);
  EXPECT_LE(tiesDecidedOtherwise, 1);
}

TEST(NormativeAnalysis, GridsEyesAndAge) {
  // A left eye in true orientation is the mirror of the right eye.
  ExaminationRecord right = Flat(25, 60);
  right.PointValues[0].PointBasedB1 = 5;  // l1 at (-9, 21)
  ExaminationRecord left = right;
  left.TestIdfEye = 'S';
  for (int i = 0; i < 54; ++i)
    left.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(-std::int16_t(right.PointCoordinates[i].PointCoordinateX));
  const NormativeAnalysis r = NormativeAnalysis::Of(right, Model()), l = NormativeAnalysis::Of(left, Model());
  ASSERT_TRUE(r.valid && l.valid);
  EXPECT_DOUBLE_EQ(r.md, l.md);
  EXPECT_EQ(l.AtLocation(0)->x, 9);
  EXPECT_DOUBLE_EQ(l.AtLocation(0)->td, r.AtLocation(0)->td);
  // The left eye read as right-eye oriented puts its blind spot on the wrong side.
  ExaminationRecord wrongSide = left;
  wrongSide.TestIdfEye = 'D';
  EXPECT_FALSE(NormativeAnalysis::Of(wrongSide, Model()).AtLocation(0)->sensitivity == 5);

  // A 30-2 grid: the 24-2 points and more; the analysis at the points the model covers.
  ExaminationRecord wide = Flat(25, 60);
  const int extra[][2] = {{-27, 3}, {27, 3}, {-27, -3}, {27, -3}, {-3, 27}, {3, -27}};
  int slots = 54;
  for (const auto& xy : extra) {
    wide.PointCoordinates[slots].PointCoordinateX = static_cast<std::int16_t>(xy[0]);
    wide.PointCoordinates[slots].PointCoordinateY = static_cast<std::int16_t>(xy[1]);
    wide.PointValues[slots++].PointBasedB1 = 20;
  }
  wide.PtNrMax = static_cast<std::int16_t>(slots);
  const NormativeAnalysis w = NormativeAnalysis::Of(wide, Model());
  EXPECT_TRUE(w.valid && w.complete);
  EXPECT_EQ(w.recordPoints, 60);
  EXPECT_EQ(w.uncovered, 6);
  EXPECT_EQ(w.points.size(), 54u);
  EXPECT_NEAR(w.md, FlatMd(25, 60), 1e-9);

  // Part of the grid: pointwise figures, but no MD or PSD level.
  ExaminationRecord part = Flat(10, 60);
  part.PtNrMax = 30;
  const NormativeAnalysis pa = NormativeAnalysis::Of(part, Model());
  EXPECT_TRUE(pa.valid);
  EXPECT_FALSE(pa.complete);
  EXPECT_EQ(pa.mdLevel, ProbabilityLevel::None);
  EXPECT_EQ(pa.AtLocation(0)->tdLevel, ProbabilityLevel::P0_5);

  // A grid without any 24-2 point, and a record without points: no analysis.
  ExaminationRecord other = Flat(25, 60);
  for (int i = 0; i < 54; ++i) other.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(2 * i + 100);
  EXPECT_FALSE(NormativeAnalysis::Of(other, Model()).valid);
  EXPECT_EQ(NormativeAnalysis::Of(other, Model()).uncovered, 54);
  ExaminationRecord empty = Flat(25, 60);
  empty.PtNrMax = 0;
  EXPECT_FALSE(NormativeAnalysis::Of(empty, Model()).valid);
  empty.PtNrMax = -7;
  EXPECT_FALSE(NormativeAnalysis::Of(empty, Model()).valid);

  // Age: from the clinic's birth date of the patient to the test date; the record's own
  // age only when the clinic has none; else none.
  ExaminationRecord aged = Flat(25, 0);
  EXPECT_FALSE(NormativeAnalysis::Of(aged, Model()).valid);
  EXPECT_FALSE(NormativeAnalysis::Of(aged, Model()).ageKnown);
  aged.PatientBirthYear = 1954, aged.PatientBirthMonth = 5, aged.PatientBirthDay = 2;
  EXPECT_NEAR(NormativeAnalysis::Of(aged, Model()).age, 70, 0.01);
  aged.TestIdfPatientenAge = 61.5f;  // the perimeter's differs: the clinic's holds
  EXPECT_NEAR(NormativeAnalysis::Of(aged, Model()).age, 70, 0.01);
  aged.PatientBirthYear = 0, aged.PatientBirthMonth = 0, aged.PatientBirthDay = 0;
  EXPECT_DOUBLE_EQ(NormativeAnalysis::Of(aged, Model()).age, 61.5);
  aged.TestIdfPatientenAge = std::nanf("");
  EXPECT_FALSE(NormativeAnalysis::Of(aged, Model()).ageKnown);
  aged.TestIdfPatientenAge = 61.5f;
  aged.PatientBirthYear = 2030, aged.PatientBirthMonth = 5, aged.PatientBirthDay = 2;  // after the test: not an age
  EXPECT_FALSE(NormativeAnalysis::Of(aged, Model()).ageKnown);
}

// PLR slope and p at every location and PoPLR S and p of the 32 reference series.
TEST(PointwiseRegression, MatchesTheReferenceSeries) {
  const QList<QStringList> expected = Csv(u"expected_poplr.csv"_s);
  ASSERT_EQ(expected.size(), 32);
  QMap<QString, Series> series;
  for (const QString& dataset : {u"vfpwgSunyiu24d2"_s, u"vfpwgRetest24d2"_s}) {
    const QMap<QString, Series> of = SeriesOf(dataset);
    for (auto it = of.begin(); it != of.end(); ++it) series[dataset + u'|' + it.key()] = it.value();
  }
  int checked = 0;
  double worst = 0;
  for (const QStringList& e : expected) {
    const QString key = e[0] + u'|' + e[1] + u'|' + e[2];
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(series.contains(key));
    const Series& s = series[key];
    ASSERT_EQ(static_cast<int>(s.size()), e[3].toInt());
    const PointwiseRegression plr = RegressionOf(s);
    ASSERT_TRUE(plr.valid);
    ASSERT_EQ(plr.locations.size(), 52u);
    const auto slope = Numbers(e[7]), p = Numbers(e[8]);
    for (const PointwiseRegression::Location& l : plr.locations) {
      const auto i = static_cast<std::size_t>(l.location);
      EXPECT_NEAR(l.fit.slope, slope[i], 1e-6) << "l" << i + 1;
      EXPECT_NEAR(l.p, p[i], 1e-6) << "l" << i + 1;
    }
    const Poplr poplr = Poplr::Of(plr);
    ASSERT_TRUE(poplr.valid);
    EXPECT_EQ(poplr.permutations, 5000);
    EXPECT_EQ(poplr.locations, 52);
    EXPECT_NEAR(poplr.s, e[4].toDouble(), 1e-6);
    EXPECT_NEAR(poplr.p, e[5].toDouble(), 0.02);
    worst = std::max(worst, std::fabs(poplr.p - e[5].toDouble()));
    ++checked;
  }
  EXPECT_EQ(checked, 32);
  RecordProperty("worst_poplr_p_difference", QString::number(worst).toStdString());
  std::printf("largest PoPLR p difference to the reference: %.4f\n", worst);
}

TEST(Poplr, SeededAndDeterministic) {
  const QMap<QString, Series> s = SeriesOf(u"vfpwgRetest24d2"_s);
  ASSERT_EQ(s.size(), 30);
  const PointwiseRegression plr = RegressionOf(s.first());
  const Poplr a = Poplr::Of(plr, 300, 7), b = Poplr::Of(plr, 300, 7), c = Poplr::Of(plr, 300, 8);
  EXPECT_EQ(a.p, b.p);
  EXPECT_EQ(a.s, c.s);
  EXPECT_EQ(a.permutations, 300);
  EXPECT_GE(a.p, 1.0 / 301);
  EXPECT_EQ(Poplr::Of(plr, 0).p, 1.0);  // the observed order alone
}

// The orders are counted in blocks spread over threads: for a seed the same S and
// p whatever the number of threads, also with a last block that is not full.
TEST(Poplr, TheSameForASeedWhateverTheNumberOfThreads) {
  const QMap<QString, Series> all = SeriesOf(u"vfpwgRetest24d2"_s);
  int between = 0;  // series whose p rests on a count neither none nor all
  for (const Series& series : all.values().mid(0, 6)) {
    const PointwiseRegression plr = RegressionOf(series);
    for (const int permutations : {1, 31, 33, 1001}) {
      SCOPED_TRACE(permutations);
      const Poplr one = Poplr::Of(plr, permutations, 7, 1);
      ASSERT_TRUE(one.valid);
      for (const int threads : {2, 3, 8, 64, 0}) {
        SCOPED_TRACE(threads);
        const Poplr many = Poplr::Of(plr, permutations, 7, threads);
        EXPECT_EQ(many.s, one.s);
        EXPECT_EQ(many.p, one.p);
        EXPECT_EQ(many.permutations, permutations);
      }
      between += permutations == 1001 && one.p > 2.0 / 1002 && one.p < 1.0;
    }
  }
  EXPECT_GE(between, 2);
}

// S and p for a seed, as computed before the statistic's loops ran over blocks
// of locations: the same orders must give the same counts. Short series (few
// degrees: the power by multiplication) and one long series of every field of
// the retest table one after the other (hundreds of degrees: the power by
// logarithm, long fractions).
TEST(Poplr, KeepsItsValuesForASeed) {
  const QMap<QString, Series> all = SeriesOf(u"vfpwgRetest24d2"_s);
  Series every;
  for (const Series& s : all) every.insert(every.end(), s.begin(), s.end());
  std::vector<NormativeAnalysis> fields;
  std::vector<double> years;
  for (std::size_t i = 0; i < every.size(); ++i) {
    fields.push_back(NormativeAnalysis::Of(every[i], Model()));
    years.push_back(static_cast<double>(i) / 4);
  }
  struct Case {
    const char* series;
    std::size_t visits;
    double s;
    int atLeast;  // of the 1000 orders drawn, those with an S at least the observed
  };
  const Case cases[] = {
      {"10|OS", 12, 37.994778519588401, 919}, {"11|OS", 12, 59.818439734813118, 279},
      {"12|OD", 12, 34.289277354034112, 859}, {"13|OD", 12, 94.377355478573207, 27},
      {"every field", 360, 29.516061025212498, 776},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.series);
    const QString key = QString::fromLatin1(c.series);
    const PointwiseRegression plr =
        all.contains(key) ? RegressionOf(all[key]) : PointwiseRegression::Of(fields, years);
    ASSERT_EQ(plr.years.size(), c.visits);
    for (const int threads : {1, 3}) {
      const Poplr p = Poplr::Of(plr, 1000, 7, threads);
      EXPECT_NEAR(p.s, c.s, 1e-12 * c.s);
      EXPECT_EQ(p.p, (1.0 + c.atLeast) / 1001);
    }
  }
}

TEST(Poplr, DegenerateSeries) {
  // A series whose every location is flat: p 0.5 everywhere and every order ties.
  std::vector<NormativeAnalysis> flat;
  for (int i = 0; i < 4; ++i) flat.push_back(NormativeAnalysis::Of(Flat(25, 60), Model()));
  const PointwiseRegression still = PointwiseRegression::Of(flat, {0, 0.5, 1, 1.5});
  ASSERT_TRUE(still.valid);
  EXPECT_DOUBLE_EQ(still.locations[0].p, 0.5);
  const Poplr tied = Poplr::Of(still, 100);
  EXPECT_NEAR(tied.s, -52 * std::log(0.5), 1e-9);
  EXPECT_DOUBLE_EQ(tied.p, 1.0);
  // Too few fields, or all on one day: no regression.
  EXPECT_TRUE(still.spread);
  EXPECT_FALSE(PointwiseRegression::Of({flat[0], flat[1]}, {0, 1}).valid);
  EXPECT_FALSE(PointwiseRegression::Of({flat[0], flat[1]}, {0, 1}).spread);
  EXPECT_FALSE(PointwiseRegression::Of(flat, {1, 1, 1, 1}).valid);
  EXPECT_FALSE(PointwiseRegression::Of(flat, {1, 1, 1, 1}).spread);
  // Fields without a common 24-2 location: spread over time, but no regression.
  std::vector<NormativeAnalysis> apart = flat;
  for (NormativeAnalysis& a : apart) a.points.clear();
  const PointwiseRegression none = PointwiseRegression::Of(apart, {0, 0.5, 1, 1.5});
  EXPECT_FALSE(none.valid);
  EXPECT_TRUE(none.spread);
  EXPECT_FALSE(Poplr::Of(PointwiseRegression::Of(flat, {1, 1, 1, 1})).valid);
}

// In the program the trend is computed after views were painted; the raster
// engine's wide fills may leave the upper halves of the vector registers in use,
// which makes the analyses' legacy-encoded arithmetic several times slower. The
// analyses start by clearing them.
TEST(Poplr, StartsFromClearVectorStateAfterAPaint) {
  if (!VectorUnit::UpperStateInUse()) LUMETRA_SKIP_OUTSIDE_CI("the processor does not tell its vector state");
  const auto paint = [] {
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 60, 140));
    p.drawEllipse(QRectF(20, 20, 300, 200));
  };
  std::vector<NormativeAnalysis> flat;
  std::vector<ExaminationRecord> records;
  for (int i = 0; i < 4; ++i) {
    records.push_back(Flat(25 - i, 60));
    records.back().TestIdfTestDateYear = static_cast<std::int16_t>(2020 + i);
    flat.push_back(NormativeAnalysis::Of(records.back(), Model()));
  }
  const PointwiseRegression plr = PointwiseRegression::Of(flat, {0, 1, 2, 3});
  ASSERT_TRUE(plr.valid);
  paint();
  const bool paintLeftItInUse = *VectorUnit::UpperStateInUse();
  RecordProperty("paint_leaves_upper_state_in_use", paintLeftItInUse ? "yes" : "no");
  EXPECT_TRUE(Poplr::Of(plr, 20).valid);
  EXPECT_FALSE(*VectorUnit::UpperStateInUse());
  paint();
  const std::vector<const ExaminationRecord*> pointers = {&records[0], &records[1], &records[2], &records[3]};
  SeriesProgression::Options few;
  few.permutations = 20;
  EXPECT_TRUE(SeriesProgression::Of(pointers, few).plr.valid);
  EXPECT_FALSE(*VectorUnit::UpperStateInUse());
}

TEST(TrendFit, ConfidenceInterval) {
  EXPECT_NEAR(TrendFit::StudentQuantile(0.975, 10), 2.228138851986, 1e-9);
  EXPECT_NEAR(TrendFit::StudentQuantile(0.025, 25), -2.059538552753, 1e-9);
  const TrendFit f = TrendFit::Of({0, 1, 2, 3, 4}, {30, 29.5, 28, 27.8, 26});
  ASSERT_TRUE(f.valid);
  EXPECT_NEAR(f.slope, -0.97, 1e-12);
  EXPECT_NEAR(f.slopeSe, 0.134536240471, 1e-11);  // sqrt(0.543 / 3 / 10)
  EXPECT_NEAR(f.SlopeHalfWidth95(), 0.428154361413, 1e-9);  // qt(0.975, 3) = 3.18244630528
  EXPECT_TRUE(std::isnan(TrendFit::Of({0, 1}, {1, 2}).SlopeHalfWidth95()));
}

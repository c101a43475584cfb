/*
 * Has the administrator's program make a demo clinic, logs in with the user and password it
 * prints, and reads the series of 320 patient numbers. Each eye's records are sorted by time and
 * go through the field, trend and event analyses, whose results are added up per course of
 * disease. Only when every patient is counted are the medians, shares and hit counts compared with
 * their limits; the progressing eyes are also checked one by one on the way.
 */
#include "tests/platform/localeenvironment.h"
#include "controls/analysis/eventprogression.h"
#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/recordfacts.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/trendfit.h"
#include "db/orasession.h"
#include "demo/democlinic.h"
#include "exam/perimetripersistence.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tuples compare from the left, year first and second last, so sorting by this key gives time
// order: 31 December 2023 comes before 3 February 2024 whatever the hours are.
auto Moment(const ExaminationRecord& r) {
  return std::tuple(int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth), int(r.TestIdfTestDateDay),
                    int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute), int(r.TestIdfTestTimeSecond));
}

}  // namespace

// The demo clinic as lumetra-admin makes it, read back through the program's own reads: healthy
// eyes lie within normal limits at the model's own rates, some fields are unreliable, and PoPLR
// on total deviation tells the progressing glaucoma eyes from the stable ones.
TEST(DemoClinic, LooksLikeAClinic) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"demo.db"_s);
  QProcess admin;
  admin.setProcessEnvironment(EnglishEnvironment());
  admin.start(QStringLiteral(LUMETRA_ADMIN), {u"demo"_s, db});
  ASSERT_TRUE(admin.waitForFinished(300000));
  const QString out = QString::fromUtf8(admin.readAllStandardOutput());
  ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
  // The labels are matched in English, which is why the program was started with the English
  // environment.
  const auto user = QRegularExpression(u"User: +(\\S+)"_s).match(out);
  const auto password = QRegularExpression(u"Password: +(\\S+)"_s).match(out);
  ASSERT_TRUE(user.hasMatch() && password.hasMatch());
  OraSession session;
  ASSERT_EQ(OraLogin(session, u"sqlite:"_s + db, user.captured(1), password.captured(1)).kind, OraLoginResult::kOpen);

  int fields = 0, unreliable = 0, healthyPoints = 0, healthyBelow5 = 0;
  struct Tally {
    int eyes = 0, found = 0;
    // The lowest and the highest MD slope, despite the names: slopes of -0.2 and -1.1 dB/year
    // leave slowestMd at -1.1 and fastestMd at -0.2. The start values are replaced by the first
    // slope that lies between them.
    double slowestMd = 0, fastestMd = -100;
    std::vector<double> vfi;        // of every reliable field
    std::vector<double> vfiSlopes;  // %/year, of every eye with a VFI trend
    int withEvents = 0, possible = 0, likely = 0;  // eyes the event analysis applies to; reaching each
    std::vector<double> yearsToLikely;             // from the first field to the confirming one
  };
  std::map<DemoClinic::Course, Tally> tally;
  SeriesProgression::Options options;
  options.permutations = 1000;
  for (int number = 10001; number < 10001 + 320; ++number) {
    const PerimetriSeries series = ReadPerimetriSeries(session, number, 500);
    ASSERT_TRUE(series.unreadable.empty());
    const DemoClinic::Course course = DemoClinic::CourseOf(number);
    for (const char eye : {'D', 'S'}) {
      // Points into series.items, so the series must stay alive and unchanged while the eye is
      // analysed.
      std::vector<const ExaminationRecord*> records;
      for (const ExaminationItem& item : series.items)
        if (std::int16_t(item.record.TestIdfEye) == eye) records.push_back(&item.record);
      if (records.empty()) continue;
      std::sort(records.begin(), records.end(),
                [](const ExaminationRecord* a, const ExaminationRecord* b) { return Moment(*a) < Moment(*b); });
      std::vector<double> years, md;
      for (const ExaminationRecord* r : records) {
        ++fields;
        const bool bad = RecordFacts::Unreliable(*r);
        unreliable += bad ? 1 : 0;
        const NormativeAnalysis a = NormativeAnalysis::Of(*r, NormativeModel::Builtin24d2());
        ASSERT_TRUE(a.valid && a.complete);
        if (!bad) {
          // Years count from the eye's first record even if that one is unreliable and left out of
          // the fit; a shifted origin does not change the slope.
          years.push_back(FieldAnalysis::YearsBetween(*records.front(), *r));
          md.push_back(a.md);
        }
        if (course != DemoClinic::Course::kHealthy) continue;
        for (const NormativeAnalysis::Point& p : a.points) {
          if (p.blindSpot) continue;
          ++healthyPoints;
          healthyBelow5 += p.tdLevel != ProbabilityLevel::None ? 1 : 0;
        }
      }
      const SeriesProgression s = SeriesProgression::Of(records, options);
      Tally& t = tally[course];
      t.vfi.insert(t.vfi.end(), s.vfiTrend.values.begin(), s.vfiTrend.values.end());
      if (s.vfiTrend.fit.valid) t.vfiSlopes.push_back(s.vfiTrend.fit.slope);
      const EventProgression events = EventProgression::Of(records);
      if (events.Applies()) {
        ++t.withEvents;
        t.possible += events.possibleAt >= 0 ? 1 : 0;
        t.likely += events.likelyAt >= 0 ? 1 : 0;
        // A negative index means the stage was not reached. Otherwise it is a position in records,
        // which is why the sorted list must be the one the analysis was given.
        if (events.likelyAt >= 0)
          t.yearsToLikely.push_back(
              FieldAnalysis::YearsBetween(*records.front(), *records[static_cast<std::size_t>(events.likelyAt)]));
      }
      // Skips only the PoPLR and MD tallies: the eye's VFI values and events have been counted
      // above.
      if (!s.poplr.valid) continue;  // too short a series to judge
      ++t.eyes;
      t.found += s.poplr.p < 0.05 ? 1 : 0;
      const TrendFit fit = TrendFit::Of(years, md);
      t.slowestMd = std::min(t.slowestMd, fit.slope);
      t.fastestMd = std::max(t.fastestMd, fit.slope);
      if (course == DemoClinic::Course::kProgressingGlaucoma) {
        EXPECT_LT(s.poplr.p, 0.05) << number << eye;
        EXPECT_LT(fit.slope, -0.3) << number << eye;
        EXPECT_GT(fit.slope, -2.2) << number << eye;
      }
    }
  }
  OraLogoff(session);
  const double unreliableShare = double(unreliable) / fields, below5 = double(healthyBelow5) / healthyPoints;
  std::printf("demo: %d fields, %.1f %% unreliable; healthy TD points at p < 5 %%: %.2f %%\n", fields,
              100 * unreliableShare, 100 * below5);
  // Takes a copy, so sorting leaves the tally in its order. {1, 2, 9} gives 2 and {1, 2, 4, 9}
  // gives (2 + 4) / 2 = 3. An empty list gives NaN, and since every ordering comparison with NaN
  // is false, a course without data fails the checks below instead of passing.
  const auto median = [](std::vector<double> v) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  for (const auto& [course, t] : tally) {
    std::printf("  course %d: %d eyes, PoPLR p < 0.05 in %d; MD slopes %.2f to %.2f dB/year\n", int(course), t.eyes,
                t.found, t.fastestMd, t.slowestMd);
    const auto [slowest, fastest] = std::minmax_element(t.vfiSlopes.begin(), t.vfiSlopes.end());
    std::printf("    VFI: median %.1f %% of %zu reliable fields; slope median %.2f %%/year (%.2f to %.2f) over %zu eyes\n",
                median(t.vfi), t.vfi.size(), median(t.vfiSlopes), *slowest, *fastest, t.vfiSlopes.size());
    std::printf("    events: %d eyes, possible progression in %d, likely in %d; median %.1f years to likely\n",
                t.withEvents, t.possible, t.likely, median(t.yearsToLikely));
  }
  // The index tells the courses apart: healthy eyes near 100 %, stable glaucoma lower
  // and flat, progressing glaucoma falling.
  const auto& healthyVfi = tally[DemoClinic::Course::kHealthy];
  const auto& stableVfi = tally[DemoClinic::Course::kStableGlaucoma];
  const auto& progressingVfi = tally[DemoClinic::Course::kProgressingGlaucoma];
  EXPECT_GT(median(healthyVfi.vfi), 97);
  EXPECT_LT(median(stableVfi.vfi), median(healthyVfi.vfi));
  EXPECT_LT(median(progressingVfi.vfiSlopes), -0.5);
  EXPECT_GT(median(healthyVfi.vfiSlopes), -0.3);
  EXPECT_GT(median(stableVfi.vfiSlopes), -0.3);
  // Events: nearly every progressing eye reaches likely progression, eyes that only age rarely.
  EXPECT_GE(progressingVfi.likely * 10, progressingVfi.withEvents * 9);
  // Integer division: 45 eyes allow 4, and 8 eyes would allow 0, so max lets one through in a
  // small group.
  EXPECT_LE(healthyVfi.likely, std::max(1, healthyVfi.withEvents / 10));
  EXPECT_LE(stableVfi.likely, std::max(1, stableVfi.withEvents / 10));
  EXPECT_GE(unreliableShare, 0.10);
  EXPECT_LE(unreliableShare, 0.15);
  // About one healthy point in twenty should fall below the 5 % limit by definition, hence a band
  // around 0.05.
  EXPECT_GE(below5, 0.02);
  EXPECT_LE(below5, 0.10);
  const Tally& progressing = tally[DemoClinic::Course::kProgressingGlaucoma];
  // Without a minimum, the next check would also pass with no eyes at all, 0 found of 0.
  EXPECT_GE(progressing.eyes, 20);
  EXPECT_EQ(progressing.found, progressing.eyes);
  // Eyes that only age: PoPLR at p < 0.05 no more often than chance allows.
  for (const DemoClinic::Course stable : {DemoClinic::Course::kHealthy, DemoClinic::Course::kStableGlaucoma}) {
    const Tally& t = tally[stable];
    EXPECT_GE(t.eyes, 20);
    EXPECT_LE(t.found, std::max(1, t.eyes / 10)) << int(stable);
  }
}

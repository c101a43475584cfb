#include "controls/analysis/eventprogression.h"
#include "controls/analysis/retestlimits.h"
#include "tests/controls/referencedata.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Limits for the hand-built series: −5 dB where the baseline PD is 0 or above,
// −8 dB from −5 to −2 dB, −4 dB elsewhere.
RetestLimits HandLimits() {
  const auto t = RetestLimits::FromCsv(
      "bin_low,bin_high,pairs,limit\n-inf,-25,10,-4\n-25,-15,10,-4\n-15,-10,10,-4\n-10,-5,10,-4\n"
      "-5,-2,10,-8\n-2,0,10,-4\n0,inf,10,-5\n");
  EXPECT_TRUE(t.has_value());
  return t.value_or(RetestLimits());
}

// A field of the 52 locations, PD 0 but where given; none: unreliable.
using Pd = std::optional<std::vector<double>>;
Pd Field(const std::map<int, double>& at = {}) {
  std::vector<double> pd(52, 0.0);
  for (const auto& [l, v] : at) pd[static_cast<std::size_t>(l)] = v;
  return pd;
}
const Pd kUnreliable = std::nullopt;

// Three locations 6 dB down (beyond the −5 dB limit of a baseline PD of 0).
Pd Down(int a, int b, int c) { return Field({{a, -6}, {b, -6}, {c, -6}}); }

std::string Roles(const EventProgression& e) {
  std::string s;
  for (const auto& f : e.fields)
    s += f.role == EventProgression::Role::kBaseline ? 'B' : f.role == EventProgression::Role::kFollowUp ? 'F' : 'U';
  return s;
}

std::string Flags(const EventProgression& e) {
  std::string s;
  for (std::size_t i = 0; i < e.fields.size(); ++i) {
    if (i > 0) s += '|';
    for (std::size_t k = 0; k < e.fields[i].flagged.size(); ++k)
      s += (k > 0 ? " " : "") + std::to_string(e.fields[i].flagged[k].location);
  }
  return s;
}

std::string States(const EventProgression& e) {
  std::string s;
  for (const auto& f : e.fields)
    s += f.state == EventProgression::State::kLikely ? 'L' : f.state == EventProgression::State::kPossible ? 'P' : '-';
  return s;
}

}  // namespace

// Hand-built series: every baseline PD 0 unless given, so a follow-up's change is
// its PD. Flags per field as model locations (the 52 outside the blind spot; the
// model's locations 25 and 34 are the blind spot, so index 30 is location 31).
TEST(EventProgression, HandBuiltSeries) {
  const struct {
    const char* name;
    std::vector<Pd> fields;
    const char* roles;
    const char* flags;   // per field, "|" between fields
    const char* states;  // - none, P possible, L likely
    int possibleAt, likelyAt;
  } cases[] = {
      {"at the limit is not flagged, below it is",
       {Field(), Field(), Field({{0, -5}, {1, -5.01}})}, "BBF", "||1", "---", -1, -1},
      {"the limit of the baseline's bin: −6 dB from −3 dB stays within −8 dB",
       {Field({{2, -3}}), Field({{2, -3}}), Field({{2, -9}, {3, -6}})}, "BBF", "||3", "---", -1, -1},
      {"the baseline is the mean of the first two",
       {Field({{4, -1}}), Field({{4, 1}}), Field({{4, -5.5}})}, "BBF", "||4", "---", -1, -1},
      {"the same 3 locations on 2 consecutive follow-ups: possible",
       {Field(), Field(), Down(5, 6, 7), Down(5, 6, 7)}, "BBFF", "||5 6 7|5 6 7", "---P", 3, -1},
      {"the same 3 on 3 consecutive: likely at the third",
       {Field(), Field(), Down(5, 6, 7), Down(5, 6, 7), Down(5, 6, 7), Field()}, "BBFFFF",
       "||5 6 7|5 6 7|5 6 7|", "---PLL", 3, 4},
      {"3 different locations each time: no event",
       {Field(), Field(), Down(1, 2, 3), Down(8, 9, 10), Down(11, 12, 13)}, "BBFFF", "||1 2 3|8 9 10|11 12 13",
       "-----", -1, -1},
      {"only 2 of 3 the same: no event until 3 are",
       {Field(), Field(), Down(1, 2, 3), Down(2, 3, 4), Down(2, 3, 4)}, "BBFFF", "||1 2 3|2 3 4|2 3 4", "----P", 4,
       -1},
      {"an unreliable field inside a run neither counts nor breaks it",
       {Field(), Field(), Down(5, 6, 7), kUnreliable, Down(5, 6, 7), Down(5, 6, 7)}, "BBFUFF",
       "||5 6 7||5 6 7|5 6 7", "----PL" /* the unreliable field reaches nothing */, 4, 5},
      {"an unreliable field first: the baseline is the next two",
       {kUnreliable, Field(), Field(), Down(5, 6, 7)}, "UBBF", "|||5 6 7", "----", -1, -1},
  };
  const RetestLimits limits = HandLimits();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EventProgression e = EventProgression::OfPd(c.fields, limits);
    ASSERT_TRUE(e.Applies());
    EXPECT_EQ(Roles(e), c.roles);
    EXPECT_EQ(Flags(e), c.flags);
    EXPECT_EQ(States(e), c.states);
    EXPECT_EQ(e.possibleAt, c.possibleAt);
    EXPECT_EQ(e.likelyAt, c.likelyAt);
  }
  // Fewer than two reliable fields: no result.
  EXPECT_EQ(EventProgression::OfPd({Field(), kUnreliable, kUnreliable}, limits).absence,
            EventProgression::Absence::kTooFewFields);
  EXPECT_EQ(EventProgression::OfPd({}, limits).absence, EventProgression::Absence::kTooFewFields);
}

// R's default quantile (type 7) and the bins: low ≤ x < high.
TEST(RetestLimits, QuantileBinsAndTable) {
  std::vector<double> v{10, 3, 1, 4, 2};
  EXPECT_DOUBLE_EQ(RetestLimits::Quantile(v, 0.05), 1.2);  // quantile(c(1, 2, 3, 4, 10), 0.05)
  std::vector<double> one{7};
  EXPECT_DOUBLE_EQ(RetestLimits::Quantile(one, 0.05), 7);
  std::vector<double> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(i);
  EXPECT_DOUBLE_EQ(RetestLimits::Quantile(twenty, 0.05), 1.95);  // 1 + 0.95 × (2 − 1)
  const struct {
    double pd;
    int bin;
  } bins[] = {{-40, 0}, {-25.0001, 0}, {-25, 1}, {-15, 2}, {-10, 3}, {-5, 4}, {-2.0001, 4}, {-2, 5},
              {-0.0001, 5}, {0, 6}, {12, 6}};
  for (const auto& b : bins) EXPECT_EQ(RetestLimits::BinOf(b.pd), b.bin) << b.pd;
  // A hand-made eye: three fields at one location, PD 0, −2 and −4: the pairs
  // {0, −2} with −4 (x −1, d −3), {0, −4} with −2 (x −2, d 0), {−2, −4} with 0 (x −3, d +3).
  const RetestLimits t = RetestLimits::Compute({{{0}, {-2}, {-4}}});
  EXPECT_EQ(t.eyes, 1);
  EXPECT_EQ(t.bins[4].pairs, 1);  // x −3
  EXPECT_DOUBLE_EQ(t.bins[4].limit, 3);
  EXPECT_EQ(t.bins[5].pairs, 2);  // x −1 and −2: d −3 and 0, 5 % of the way
  EXPECT_DOUBLE_EQ(t.bins[5].limit, -3 + 0.05 * 3);
  EXPECT_EQ(t.bins[0].pairs, 0);
  EXPECT_TRUE(std::isnan(t.bins[0].limit));
  EXPECT_EQ(t.ToCsv(), QByteArray("bin_low,bin_high,pairs,limit\n-inf,-25,0,\n-25,-15,0,\n-15,-10,0,\n-10,-5,0,\n"
                                  "-5,-2,1,3\n-2,0,2,-2.85\n0,inf,0,\n"));
  const auto back = RetestLimits::FromCsv(t.ToCsv());
  ASSERT_TRUE(back.has_value());
  EXPECT_DOUBLE_EQ(back->bins[5].limit, -2.85);
  // Malformed tables are refused: a bin missing, an edge moved, a limit without pairs.
  EXPECT_FALSE(RetestLimits::FromCsv("bin_low,bin_high,pairs,limit\n-inf,-25,0,\n"));
  EXPECT_FALSE(RetestLimits::FromCsv(t.ToCsv().replace("-15,-10", "-16,-10")));
  EXPECT_FALSE(RetestLimits::FromCsv(t.ToCsv().replace("-inf,-25,0,", "-inf,-25,0,-3")));
  // The shipped table: seven bins, each with pairs and a limit, from 30 eyes.
  const RetestLimits& shipped = RetestLimits::Shipped();
  EXPECT_EQ(shipped.eyes, 30);
  for (const auto& b : shipped.bins) {
    EXPECT_GT(b.pairs, 1000);
    EXPECT_LT(b.limit, 0);
  }
}

// Records: the reliability limits leave a field out, the flags carry the
// coordinates as recorded (a left eye mirrored), and fields that are not whole
// 24-2 fields of known age give no result, with the reason.
TEST(EventProgression, OnRecords) {
  std::vector<ExaminationRecord> fields;
  for (int k = 0; k < 6; ++k) {
    ExaminationRecord r = referencedata::NormalField(60);
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2018 + k);
    r.TRFixLostTotal = 10, r.TRPosCatchTrialsTotal = 10, r.TRNegCatchTrialsTotal = 12;
    if (k >= 2)  // three locations of low TD (so GH stays) 10 dB down
      for (const auto& [x, y] : {std::pair{-9, -21}, {-3, -21}, {3, -21}})
        for (int i = 0; i < r.PtNrMax; ++i)
          if (r.PointCoordinates[i].PointCoordinateX == x && r.PointCoordinates[i].PointCoordinateY == y)
            r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(r.PointValues[i].PointBasedB1 - 10);
    fields.push_back(r);
  }
  fields[3].TRNegCatchTrialsHits = 4;  // 4 of 12 false negatives: left out
  std::vector<const ExaminationRecord*> series;
  for (const ExaminationRecord& r : fields) series.push_back(&r);
  const EventProgression e = EventProgression::Of(series);
  ASSERT_TRUE(e.Applies());
  EXPECT_EQ(Roles(e), "BBFUFF");
  EXPECT_EQ(States(e), "----PL");
  ASSERT_EQ(e.fields[5].flagged.size(), 3u);
  EXPECT_EQ(e.fields[5].flagged[0].x, -9);
  EXPECT_EQ(e.fields[5].flagged[0].y, -21);
  EXPECT_EQ(e.fields[5].flagged[0].run, 3);
  // The same as a left eye in true orientation.
  std::vector<ExaminationRecord> left = fields;
  for (ExaminationRecord& r : left) {
    r.TestIdfEye = 'S';
    for (int i = 0; i < r.PtNrMax; ++i)
      r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(-r.PointCoordinates[i].PointCoordinateX);
  }
  std::vector<const ExaminationRecord*> leftSeries;
  for (const ExaminationRecord& r : left) leftSeries.push_back(&r);
  const EventProgression l = EventProgression::Of(leftSeries);
  EXPECT_EQ(States(l), "----PL");
  EXPECT_EQ(l.fields[5].flagged[0].x, 9);
  // Where it does not apply.
  using A = EventProgression::Absence;
  std::vector<ExaminationRecord> partial = fields, ageless = fields;
  partial[1].PtNrMax = 50;
  for (ExaminationRecord& r : ageless) r.TestIdfPatientenAge = 0;
  const struct {
    std::vector<ExaminationRecord>* records;
    A absence;
  } cases[] = {{&partial, A::kOtherGrid}, {&ageless, A::kAgeUnknown}};
  for (const auto& c : cases) {
    std::vector<const ExaminationRecord*> s;
    for (const ExaminationRecord& r : *c.records) s.push_back(&r);
    const EventProgression none = EventProgression::Of(s);
    EXPECT_EQ(none.absence, c.absence);
    EXPECT_FALSE(EventProgression::AbsenceText(none.absence).isEmpty());
  }
  EXPECT_EQ(EventProgression::Of({series[0]}).absence, A::kTooFewFields);
}

#include "exam/examinationrecord.h"
#include "exam/perimetrifields.h"
#include "db/oracletexts.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A record with a distinct value in every stored field and every point slot, and
// non-zero bytes in everything that is not stored.
ExaminationRecord FullRecord(int points) {
  ExaminationRecord r;
  std::memset(&r, 0x5C, sizeof r);  // unstored areas and upper slot halves
  unsigned char* bytes = BytesOf(r);
  int k = 0;
  for (const PerimetriField& f : kPerimetriFields) {
    unsigned char* slot = bytes + f.offset;
    ++k;
    switch (f.kind) {
      case PerimetriField::kI32: {
        const std::int32_t v = -100000 * k - k;
        std::memcpy(slot, &v, 4);
        break;
      }
      case PerimetriField::kS16: {
        const std::int16_t v = static_cast<std::int16_t>(k % 2 ? -(300 + k) : 300 + k);
        std::memcpy(slot, &v, 2);
        break;
      }
      case PerimetriField::kF32: {
        const float v = 0.1f * static_cast<float>(k) - 7.25f;
        std::memcpy(slot, &v, 4);
        break;
      }
      case PerimetriField::kText:  // the whole slot: text, a zero, then more bytes
        for (int i = 0; i < f.size; ++i) slot[i] = static_cast<unsigned char>(0xA0 + (i + k) % 90);
        slot[3] = 0;
        slot[1] = 0x80;  // the euro sign in Windows-1252
        break;
    }
  }
  r.TMStrategieThresholdDev = 1111;
  r.TMStrategieIntensityFix = 2222;
  r.PtNrMax = static_cast<std::int16_t>(points);
  for (int i = 0; i < ExaminationRecord::kPointSlots; ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(i - 200);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(200 - i);
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(i);
    r.PointValues[i].PointBasedB2 = static_cast<std::int16_t>(i + 1);
    r.PointValues[i].PointBasedB3 = static_cast<std::int16_t>(-i);
    r.PointValues[i].PointBasePres = static_cast<std::int16_t>(i % 3);
    r.PointValues[i].PointBasePrim = static_cast<std::int16_t>(i % 5);
    r.PointValues[i].PointBaseFluct = static_cast<std::int16_t>(i % 7);
    r.PointValues[i].PointBaseNorm = 30.5f - 0.01f * static_cast<float>(i);
  }
  return r;
}

// The bytes of the record that the header row keeps, written out from the
// record layout: offset and width of each of the 71 header fields with a column
// (an s16 field the first two bytes of its slot), then the two packed index
// tables of 18 values each.
constexpr std::pair<int, int> kStoredBytes[] = {
    {4, 4}, {48, 2}, {52, 4}, {120, 2}, {124, 2}, {128, 2}, {132, 32}, {164, 64}, {228, 16}, {244, 16},
    {260, 16}, {276, 16}, {292, 16}, {308, 4}, {344, 2}, {348, 2}, {352, 2}, {356, 4}, {360, 2}, {364, 2},
    {368, 2}, {372, 2}, {376, 2}, {380, 2}, {384, 2}, {388, 2}, {392, 4}, {396, 2}, {400, 32}, {432, 4},
    {436, 2}, {440, 2}, {444, 2}, {448, 4}, {452, 2}, {456, 2}, {460, 4}, {464, 2}, {468, 2}, {472, 2},
    {476, 32}, {508, 2}, {512, 2}, {516, 2}, {520, 2}, {524, 2}, {528, 2}, {532, 2}, {536, 2}, {540, 2},
    {544, 2}, {548, 2}, {552, 2}, {556, 2}, {560, 2}, {564, 2}, {568, 2}, {572, 2}, {576, 2}, {580, 2},
    {584, 2}, {588, 2}, {592, 2}, {596, 2}, {600, 2}, {604, 2}, {608, 2}, {612, 2}, {616, 2}, {620, 2},
    {624, 2},
    {15028, 36}, {15066, 36}};

// What a read-back must hold: every stored field and the valid point slots as
// saved, zero in everything else.
ExaminationRecord Expected(const ExaminationRecord& saved) {
  ExaminationRecord e{};
  const unsigned char* from = BytesOf(saved);
  unsigned char* to = BytesOf(e);
  for (const auto& [offset, width] : kStoredBytes)
    std::memcpy(to + offset, from + offset, static_cast<std::size_t>(width));
  const int points = std::min<int>(std::int16_t(saved.PtNrMax), ExaminationRecord::kPointSlots);
  for (int i = 0; i < points; ++i) {
    for (std::size_t o = 0; o < sizeof(PointCoordinate); o += 4)
      std::memcpy(to + 628 + 8 * i + o, from + 628 + 8 * i + o, 2);
    for (std::size_t o = 0; o < 24; o += 4)
      std::memcpy(to + 3828 + 28 * i + o, from + 3828 + 28 * i + o, 2);
    std::memcpy(to + 3828 + 28 * i + 24, from + 3828 + 28 * i + 24, 4);
  }
  return e;
}

}  // namespace

class Persistence : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  ExaminationRecord ReadBack(std::int32_t number) {
    ExaminationRecord r{};
    EXPECT_TRUE(ReadPerimetriInfo(session, number, &r));
    EXPECT_TRUE(ReadPerimetriData(session, number, &r));
    return r;
  }
  int Rows(const char* table, std::int32_t number) {
    return Scalar(u"SELECT count(*) FROM klinor.%1 WHERE lopenummer = ?"_s.arg(QString::fromLatin1(table)),
                  {number}).toInt();
  }
  OraSession session;
};

TEST_P(Persistence, FullRecordRoundTrip) {
  for (int points : {0, 54, 400}) {
    SCOPED_TRACE(points);
    const ExaminationRecord saved = FullRecord(points);
    std::int32_t number = -1;
    ASSERT_TRUE(SavePerimetri(session, 42 + points, saved, &number));  // each its own patient's
    EXPECT_EQ(Rows("perimetriData", number), points);
    const ExaminationRecord back = ReadBack(number);
    EXPECT_EQ(std::int16_t(back.TMStrategieThresholdDev), 1111);
    EXPECT_EQ(std::int16_t(back.TMStrategieIntensityFix), 2222);
    const ExaminationRecord expected = Expected(saved);
    for (int i = 0; i < ExaminationRecord::kSize; ++i)
      ASSERT_EQ(BytesOf(back)[i], BytesOf(expected)[i]) << "byte " << i;
  }
}

TEST_P(Persistence, SaveDrawsNewNumbersAndListsThemPerPatient) {
  const ExaminationRecord r = FullRecord(3);
  ExaminationRecord later = r;
  later.TestIdfTestTimeSecond = static_cast<std::int16_t>(r.TestIdfTestTimeSecond + 1);
  std::int32_t first = 0, second = 0, other = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, r, &first));
  ASSERT_TRUE(SavePerimetri(session, 42, later, &second));
  ASSERT_TRUE(SavePerimetri(session, 43, r, &other));  // the same test of another patient
  EXPECT_NE(first, second);
  EXPECT_NE(first, other);
  std::int32_t numbers[1000];
  EXPECT_EQ(ReadPerimetriIndexes(session, 42, numbers, 1000), 2);
  EXPECT_EQ(numbers[0], first);
  EXPECT_EQ(numbers[1], second);
  EXPECT_EQ(ReadPerimetriIndexes(session, 42, numbers, 1), 1);
  EXPECT_EQ(ReadPerimetriIndexes(session, 44, numbers, 1000), 0);
}

// A save repeated after its commit went through unseen (the answer lost with the
// connection), or of an examination another workstation stored, finds the stored
// examination by the patient, eye and test moment and takes its number: nothing
// is stored twice, and nothing is shown.
TEST_P(Persistence, AnExaminationStoredAlreadyIsFoundAndNeverStoredTwice) {
  ExaminationRecord r = FullRecord(54);
  std::int32_t first = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, r, &first));
  struct Case {
    const char* what;
    S16Slot ExaminationRecord::*field;
    bool same;
  };
  const Case cases[] = {
      {"the same examination", nullptr, true},
      {"the other eye", &ExaminationRecord::TestIdfEye, false},
      {"another day", &ExaminationRecord::TestIdfTestDateDay, false},
      {"another month", &ExaminationRecord::TestIdfTestDateMonth, false},
      {"another year", &ExaminationRecord::TestIdfTestDateYear, false},
      {"another hour", &ExaminationRecord::TestIdfTestTimeHour, false},
      {"another minute", &ExaminationRecord::TestIdfTestTimeMinute, false},
      {"another second", &ExaminationRecord::TestIdfTestTimeSecond, false},
  };
  ScriptedResponder responder;  // fails the test on any message
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExaminationRecord again = r;
    again.PointValues[0].PointBasedB1 = 9;  // the found examination is taken as it is stored
    if (c.field) again.*c.field = static_cast<std::int16_t>(std::int16_t(r.*c.field) + 1);
    std::int32_t number = 0;
    ASSERT_TRUE(SavePerimetri(session, 42, again, &number));
    EXPECT_EQ(number == first, c.same);
    EXPECT_EQ(Rows("perimetriInfo", number), 1);
    EXPECT_EQ(Rows("perimetriData", number), 54);
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo"_s).toInt(), 1 + 7);
  EXPECT_NE(ReadBack(first).PointValues[0].PointBasedB1, 9);
  // Another patient's test of the same moment is another examination.
  std::int32_t other = 0;
  ASSERT_TRUE(SavePerimetri(session, 43, r, &other));
  EXPECT_NE(other, first);
  EXPECT_EQ(FindStoredPerimetri(session, 43, r), other);
  EXPECT_EQ(FindStoredPerimetri(session, 44, r), 0);
}

TEST_P(Persistence, MorePointsThanSlotsStoresTheFourHundredSlots) {
  ExaminationRecord r = FullRecord(0);
  r.PtNrMax = 500;
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, r, &number));
  EXPECT_EQ(Rows("perimetriData", number), 400);
  EXPECT_EQ(std::int16_t(ReadBack(number).PtNrMax), 500);
}

TEST_P(Persistence, FailureAtAPointLeavesNoRowAndTheNextSaveDrawsANewNumber) {
  const QString refusal = RefuseInserts(u"perimetriData"_s, u"NEW.indexno = 5"_s, u"point 5 refused"_s);
  ScriptedResponder responder;
  responder.Expect(refusal);
  std::int32_t failed = 0;
  EXPECT_FALSE(SavePerimetri(session, 42, FullRecord(54), &failed));
  EXPECT_GT(failed, 0);  // written before the inserts
  EXPECT_EQ(Rows("perimetriInfo", failed), 0);
  EXPECT_EQ(Rows("perimetriData", failed), 0);
  EXPECT_EQ(responder.Messages().at(0).icon, MsgIcon::Error);

  std::int32_t next = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, FullRecord(5), &next));
  EXPECT_EQ(next, failed + 1);
}

TEST_P(Persistence, FailingHeaderInsertIsReportedAndRolledBack) {
  const QString refusal = RefuseInserts(u"perimetriInfo"_s, u"true"_s, u"header refused"_s);
  ScriptedResponder responder;
  responder.Expect(refusal);
  std::int32_t number = 0;
  EXPECT_FALSE(SavePerimetri(session, 42, FullRecord(10), &number));
  EXPECT_EQ(Rows("perimetriData", number), 0);
}

TEST_P(Persistence, DeleteRemovesBothTablesAndAnUnknownNumberSucceeds) {
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, FullRecord(54), &number));
  EXPECT_TRUE(DeleteSinglePerimetriExamination(session, number));
  EXPECT_EQ(Rows("perimetriInfo", number), 0);
  EXPECT_EQ(Rows("perimetriData", number), 0);
  EXPECT_TRUE(DeleteSinglePerimetriExamination(session, 987654));
}

// The database keeps no NaN (it becomes NULL): it comes back as NaN, not as a
// plausible 0, in the header and in the points; -0 comes back as 0.
TEST_P(Persistence, NotANumberComesBackAsNotANumber) {
  ExaminationRecord r = FullRecord(3);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  r.TMStimulusDuration = nan;
  r.TestIdfPatientenAge = -0.0f;
  r.PointValues[1].PointBaseNorm = nan;
  r.PointValues[2].PointBaseNorm = std::numeric_limits<float>::infinity();
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, r, &number));
  const ExaminationRecord back = ReadBack(number);
  EXPECT_TRUE(std::isnan(back.TMStimulusDuration));
  EXPECT_EQ(back.TestIdfPatientenAge, 0.0f);
  EXPECT_EQ(back.TMBackgrdIntensity, r.TMBackgrdIntensity);
  EXPECT_EQ(back.PointValues[0].PointBaseNorm, r.PointValues[0].PointBaseNorm);
  EXPECT_TRUE(std::isnan(back.PointValues[1].PointBaseNorm));
  EXPECT_EQ(back.PointValues[2].PointBaseNorm, std::numeric_limits<float>::infinity());
}

TEST_P(Persistence, ReadingAnUnknownNumberLeavesTheRecordZero) {
  const ExaminationRecord back = ReadBack(555);
  const ExaminationRecord zero{};
  EXPECT_EQ(std::memcmp(&back, &zero, sizeof back), 0);
}

TEST(PerimetriTexts, InsertTextBindsTheFieldsInColumnOrder) {
  // The header insert names the fields in the order of the table's columns.
  const QString text = QString::fromUtf8(OracleText::kInsertPerimetriInfo);
  qsizetype at = text.indexOf(u":lopenummer"_s);
  for (const PerimetriField& f : kPerimetriFields) {
    const QRegularExpression placeholder(u':' + QString::fromLatin1(f.name) + u"\\b"_s);
    const qsizetype found = text.indexOf(placeholder, at);
    ASSERT_GT(found, at) << f.name;
    at = found;
  }
}

LUMETRA_ON_EVERY_ENGINE(Persistence);

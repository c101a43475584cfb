/*
 * Fills a raw examination record at fixed byte offsets, saves it through the program and reads the
 * stored row back by column position. Apart from the point count, each value follows from the
 * column number alone, so the writing side and the checking side share the same small value
 * functions and no list of expected values is kept. A field that lands in the wrong column or is
 * read from the wrong offset then shows a value that is not its own. The save must succeed first,
 * since the number it returns is what finds the row.
 */
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/exam/examfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdint>
#include <cstring>

using namespace Qt::StringLiterals;

// The stored layout of klinor.perimetriInfo checked against the record layout as
// written here, column by column, not through the program's own field table: each
// stored field gets a value of its own at its offset, the record is saved, and each
// column of the row must hold its field's value.
namespace {

// The kind decides how many bytes go into the record and how the column is compared: integers
// exactly, floats within rounding, texts by their beginning.
enum Kind { kI32, kS16, kF32, kText };
struct StoredField {
  // Counted from 1, while QSqlQuery counts from 0, so column 4 is read as value(3).
  int column;
  const char* name;
  int offset;
  Kind kind;
  int width;  // bytes the column keeps: an s16 the first two of its 4-byte slot
};

// Columns 4 to 74: the header fields with a column, at their record offsets.
constexpr StoredField kHeaderFields[] = {
    {4, "MemoryVersion", 4, kI32, 4},
    {5, "Type", 48, kS16, 2},
    {6, "PatientNummer", 52, kI32, 4},
    {7, "PatientBirthDay", 120, kS16, 2},
    {8, "PatientBirthMonth", 124, kS16, 2},
    {9, "PatientBirthYear", 128, kS16, 2},
    {10, "PatientIdent", 132, kText, 32},
    {11, "PatientDiagnosis", 164, kText, 64},
    {12, "PatientActAcuity", 228, kText, 16},
    {13, "PatientActSphere", 244, kText, 16},
    {14, "PatientActCylinder", 260, kText, 16},
    {15, "PatientActAxis", 276, kText, 16},
    {16, "PatientActPupil", 292, kText, 16},
    {17, "TestIdfNumber", 308, kI32, 4},
    {18, "TestIdfPatDobDay", 344, kS16, 2},
    {19, "TestIdfPatDobMonth", 348, kS16, 2},
    {20, "TestIdfPatDobYear", 352, kS16, 2},
    {21, "TestIdfPatientenAge", 356, kF32, 4},
    {22, "TestIdfEye", 360, kS16, 2},
    {23, "TestIdfTestDateDay", 364, kS16, 2},
    {24, "TestIdfTestDateMonth", 368, kS16, 2},
    {25, "TestIdfTestDateYear", 372, kS16, 2},
    {26, "TestIdfTestTimeHour", 376, kS16, 2},
    {27, "TestIdfTestTimeMinute", 380, kS16, 2},
    {28, "TestIdfTestTimeSecond", 384, kS16, 2},
    {29, "TestIdfDevice", 388, kS16, 2},
    {30, "TestIdfProgrammNumber", 392, kI32, 4},
    {31, "TestIdfProgrammType", 396, kS16, 2},
    {32, "TestIdfProgrammName", 400, kText, 32},
    {33, "TMBackgrdIntensity", 432, kF32, 4},
    {34, "TMBackgrdColor", 436, kS16, 2},
    {35, "TMStimulusSize", 440, kS16, 2},
    {36, "TMStimulusColor", 444, kS16, 2},
    {37, "TMStimulusDuration", 448, kF32, 4},
    {38, "TMDecibelShift", 452, kS16, 2},
    {39, "TMTestType", 456, kS16, 2},
    {40, "TMStrategieNumber", 460, kI32, 4},
    {41, "TMStrategieGroup", 464, kS16, 2},
    {42, "TMStrategieMeas", 468, kS16, 2},
    {43, "TMStrategieType", 472, kS16, 2},
    {44, "TMStrategieName", 476, kText, 32},
    {45, "TMStrategieBasetestDay", 508, kS16, 2},
    {46, "TMStrategieBasetestMonth", 512, kS16, 2},
    {47, "TMStrategieBasetestYear", 516, kS16, 2},
    {48, "TMStrategieFlucTest", 520, kS16, 2},
    {49, "TMStrategieThresholdDev", 524, kS16, 2},
    {50, "TMStrategieIntensityFix", 528, kS16, 2},
    {51, "TMBlindSpotMark", 532, kS16, 2},
    {52, "TMFixationMark", 536, kS16, 2},
    {53, "TMProfilMeridian", 540, kS16, 2},
    {54, "TMNormalsAvailable", 544, kS16, 2},
    {55, "TRDurationHour", 548, kS16, 2},
    {56, "TRDurationMinute", 552, kS16, 2},
    {57, "TRDurationSecond", 556, kS16, 2},
    {58, "TRQuestions", 560, kS16, 2},
    {59, "TRNoDefects", 564, kS16, 2},
    {60, "TRRelDefects", 568, kS16, 2},
    {61, "TRHighRelDefects", 572, kS16, 2},
    {62, "TRAAbsDefects", 576, kS16, 2},
    {63, "TRBlindSpotX", 580, kS16, 2},
    {64, "TRBlindSpotY", 584, kS16, 2},
    {65, "TRFixLostHits", 588, kS16, 2},
    {66, "TRFixLostTotal", 592, kS16, 2},
    {67, "TRPosCatchTrialsHits", 596, kS16, 2},
    {68, "TRPosCatchTrialsTotal", 600, kS16, 2},
    {69, "TRNegCatchTrialsHits", 604, kS16, 2},
    {70, "TRNegCatchTrialsTotal", 608, kS16, 2},
    {71, "TRZBE", 612, kS16, 2},
    {72, "TRNormCentral", 616, kS16, 2},
    {73, "TRNormShift", 620, kS16, 2},
    {74, "PtNrMax", 624, kS16, 2},
};
// Columns 75 to 92 and 93 to 110: IndexBase1..18 packed at 15028 + 2 (k - 1), then
// FunctionScoreNormalRM1..18 at 15066 + 2 (k - 1).
constexpr int kIndexBaseColumn = 75, kIndexBaseOffset = 15028;
// The first block ends at 15028 + 2 * 18 = 15064, so the two bytes before 15066 belong to neither
// block. Running the two on as one array would shift every function score by one.
constexpr int kFunctionScoreColumn = 93, kFunctionScoreOffset = 15066;

// The base lifts the values above what 16 bits hold: column 4 gives 100000 + 31676 = 131676, so a
// column cut to a short fails.
std::int32_t IntOf(int column) { return 100000 + 7919 * column; }
// Odd columns are negative and even ones positive, so neighbours never agree: 5 gives -55, 8 gives
// 104. The largest, column 110, gives 1430, well inside 16 bits.
std::int16_t ShortOf(int column) { return static_cast<std::int16_t>(column % 2 ? -(column * 11) : column * 13); }
// A quarter is exact in binary, and it is lost if the value passes through an integer: column 21
// gives 21.25.
float FloatOf(int column) { return static_cast<float>(column) + 0.25f; }
// The letters around the number mark both ends of the text, so one cut short is noticed: column 10
// gives C10x.
QByteArray TextOf(int column) { return "C" + QByteArray::number(column) + "x"; }

// Copies with memcpy because the offset is a plain byte position in the record. Nothing is checked
// here: the caller's offset plus the value's size must stay inside the record. A short fills only
// the first two bytes of its slot, and the rest stay zero from the record's initialisation. A text
// takes its closing zero byte along, hence the + 1.
void Put(unsigned char* bytes, int column, int offset, Kind kind) {
  switch (kind) {
    case kI32: { const std::int32_t v = IntOf(column); std::memcpy(bytes + offset, &v, 4); break; }
    case kS16: { const std::int16_t v = ShortOf(column); std::memcpy(bytes + offset, &v, 2); break; }
    case kF32: { const float v = FloatOf(column); std::memcpy(bytes + offset, &v, 4); break; }
    case kText: { const QByteArray t = TextOf(column); std::memcpy(bytes + offset, t.constData(), t.size() + 1); break; }
  }
}

}  // namespace

class StoredLayout : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  OraSession session;
};

TEST_P(StoredLayout, EveryColumnHoldsTheFieldAtItsRecordOffset) {
  ExaminationRecord record{};
  unsigned char* bytes = BytesOf(record);
  for (const StoredField& f : kHeaderFields) Put(bytes, f.column, f.offset, f.kind);
  for (int k = 0; k < 18; ++k) {
    Put(bytes, kIndexBaseColumn + k, kIndexBaseOffset + 2 * k, kS16);
    Put(bytes, kFunctionScoreColumn + k, kFunctionScoreOffset + 2 * k, kS16);
  }
  // Has to come after the loop above, which put 74 * 13 = 962 into this same field and so
  // announced 962 points.
  record.PtNrMax = 0;  // column 74 then holds 0: no point rows
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 4711, record, &number));

  QSqlQuery row(QSqlDatabase::database(m_connection));
  // The star keeps the table's own column order, which is what the column numbers refer to; a
  // named list would hide a moved column.
  ASSERT_TRUE(row.prepare(u"SELECT * FROM klinor.perimetriInfo WHERE lopenummer = ?"_s));
  row.addBindValue(number);
  ASSERT_TRUE(row.exec() && row.next());
  // The server's table has one column more after these: the transaction that stored the row.
  ASSERT_EQ(row.record().count(), Embedded() ? 110 : 111);
  // The patient passed to the save, not the one in the record: column 6 keeps the record's own
  // 100000 + 7919 * 6 = 147514.
  EXPECT_EQ(row.value(0).toInt(), 4711);   // PASIENTNR1
  EXPECT_EQ(row.value(2).toInt(), number);  // lopenummer
  for (const StoredField& f : kHeaderFields) {
    SCOPED_TRACE(f.name);
    const QVariant v = row.value(f.column - 1);
    switch (f.kind) {
      case kI32: EXPECT_EQ(v.toInt(), IntOf(f.column)); break;
      case kS16: EXPECT_EQ(v.toInt(), f.column == 74 ? 0 : ShortOf(f.column)); break;
      case kF32: EXPECT_FLOAT_EQ(v.toFloat(), FloatOf(f.column)); break;
      case kText: EXPECT_TRUE(v.toByteArray().startsWith(TextOf(f.column))) << v.toByteArray().left(8).toStdString(); break;
    }
  }
  // Both packed blocks are checked in one run, 75 to 110, since the expected value depends on the
  // column and not on the block.
  for (int column = kIndexBaseColumn; column <= 110; ++column)
    EXPECT_EQ(row.value(column - 1).toInt(), ShortOf(column)) << "column " << column;
}

LUMETRA_ON_EVERY_ENGINE(StoredLayout);

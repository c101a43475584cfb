/*
 * Pins the binary layout of the examination record: which bytes a field occupies, where the tables
 * lie and how text is cut and terminated. The tests write through a field and look at the raw
 * bytes, or the reverse, so a shifted or widened field shows up as a wrong byte.
 */
#include "exam/examinationitem.h"
#include "exam/examinationrecord.h"
#include "exam/recordtext.h"
#include "tests/exam/examfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The field must lie inside r itself; a pointer into a copy would give a meaningless distance.
std::ptrdiff_t OffsetOf(const ExaminationRecord& r, const void* field) {
  return static_cast<const unsigned char*>(field) - BytesOf(r);
}

}  // namespace

TEST(ExaminationRecord, SixteenBitSlotUsesOnlyItsFirstTwoBytesLittleEndian) {
  ExaminationRecord r{};
  unsigned char* b = BytesOf(r);
  b[362] = 0xAB;  // upper half of the TestIdfEye slot
  b[363] = 0xCD;
  // As 16 bits -2 is 0xFFFE, stored as FE FF; the marker bytes above it must survive the
  // assignment.
  r.TestIdfEye = -2;
  EXPECT_EQ(b[360], 0xFE);
  EXPECT_EQ(b[361], 0xFF);
  EXPECT_EQ(b[362], 0xAB);
  EXPECT_EQ(b[363], 0xCD);
  EXPECT_EQ(std::int16_t(r.TestIdfEye), -2);

  b[624] = 0x90;  // PtNrMax = 400, read from the first two bytes alone
  b[625] = 0x01;
  // A four-byte read would take this byte in and give 0x7F0190 instead of 0x0190, which is 400.
  b[626] = 0x7F;
  EXPECT_EQ(std::int16_t(r.PtNrMax), 400);
}

TEST(ExaminationRecord, PointTablesAndIndexTablesSitAtTheirOffsets) {
  ExaminationRecord r{};
  EXPECT_EQ(OffsetOf(r, &r.PointCoordinates[0]), 628);
  // A coordinate entry takes 8 bytes: 628 + 399 * 8 = 3820. A value entry takes 28: 3828 + 399 *
  // 28 = 15000.
  EXPECT_EQ(OffsetOf(r, &r.PointCoordinates[399]), 3820);
  EXPECT_EQ(OffsetOf(r, &r.PointCoordinates[399].PointCoordinateY), 3824);
  EXPECT_EQ(OffsetOf(r, &r.PointValues[0]), 3828);
  EXPECT_EQ(OffsetOf(r, &r.PointValues[399]), 15000);
  EXPECT_EQ(OffsetOf(r, &r.PointValues[399].PointBaseNorm), 15024);
  // Index entries are packed two bytes apart, unlike the four-byte slots, so entry 17 lies 34
  // bytes in.
  EXPECT_EQ(OffsetOf(r, &r.IndexBase[17]), 15028 + 34);
  EXPECT_EQ(OffsetOf(r, &r.FunctionScoreNormalRM[17]), 15066 + 34);

  r.PointValues[399].PointBaseNorm = 31.5f;
  float norm;
  std::memcpy(&norm, BytesOf(r) + 15024, 4);
  EXPECT_EQ(norm, 31.5f);
  r.FunctionScoreNormalRM[0] = 0x1234;
  EXPECT_EQ(BytesOf(r)[15066], 0x34);
  EXPECT_EQ(BytesOf(r)[15067], 0x12);
}

TEST(ExaminationRecord, TextHelpersKeepTheTerminatorAndStayInsideTheField) {
  ExaminationRecord r;
  // The 0xAA fill makes a stray write, or a missing terminator, visible.
  std::memset(&r, 0xAA, sizeof r);
  const std::string stamp(40, 'N');

  // The field holds 32 bytes, so 31 of the 40 characters fit before the terminator, and the count
  // returned is what was stored.
  EXPECT_EQ(SetRecordText(r.TestIdfPatientName, stamp), 31u);
  EXPECT_EQ(RecordText(r.TestIdfPatientName), std::string(31, 'N'));
  EXPECT_EQ(BytesOf(r)[343], 0);     // terminator, last byte of the field
  EXPECT_EQ(BytesOf(r)[344], 0xAA);  // TestIdfPatDobDay untouched
  EXPECT_EQ(BytesOf(r)[311], 0xAA);  // TestIdfNumber untouched

  EXPECT_EQ(SetRecordText(r.PatientName, stamp), 40u);
  EXPECT_EQ(RecordText(r.PatientName), stamp);
  EXPECT_EQ(BytesOf(r)[56 + 63], 0);  // rest of the field zero-filled
  EXPECT_EQ(BytesOf(r)[120], 0xAA);

  EXPECT_EQ(SetRecordText(r.PatientActPupil, ""), 0u);
  EXPECT_EQ(RecordText(r.PatientActPupil), "");

  // A delivered field without terminator is read to its end and no further.
  std::memset(r.PatientActAxis, 'x', sizeof r.PatientActAxis);
  EXPECT_EQ(RecordText(r.PatientActAxis).size(), 16u);
}

TEST(ExaminationRecord, ItemCarriesTheNumberBehindTheRecord) {
  ExaminationItem item{};
  item.lopenummer = ExaminationItem::kNotStored;
  std::int32_t tail;
  std::memcpy(&tail, reinterpret_cast<const unsigned char*>(&item) + 15200, 4);
  EXPECT_EQ(tail, -1);
}

/*
 * Gives names to the bytes of a fixed-size examination block and has the compiler prove that each
 * name sits at its agreed offset. Code reads and writes the fields in place, with no parsing step,
 * and can copy the block as raw bytes. A change of type, order or array length can therefore
 * change the outside format, and the assertions below the struct stop the build when a field moves
 * or the size differs.
 */
#pragma once

#include "exam/pointcoordinate.h"
#include "exam/pointvalue.h"
#include "exam/s16slot.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// One visual-field examination: the 15200-byte record shared with the perimeter
// receivers, the chart controls, the clipboard format and the database.
//
// The layout is an outside format: every offset below is fixed, reserved areas
// travel byte for byte and are never interpreted. Numbers are little-endian.
struct ExaminationRecord {
  static constexpr int kSize = 15200;
  // Both point arrays have this many slots however few are in use, which keeps everything after
  // them at a fixed offset.
  static constexpr int kPointSlots = 400;
  static constexpr int kIndexCount = 18;

  std::int32_t SourceMark;
  std::int32_t MemoryVersion;
  std::int32_t EntryNumber;
  // Reserved areas are named after their offset: this one covers bytes 12 to 23.
  std::uint8_t Reserved12[12];
  std::int32_t TransferFlag;
  std::uint8_t Reserved28[20];
  // An S16Slot takes up four bytes here, though its readers convert it to a 16-bit value: Type
  // starts at 48 and the next field at 52. Replacing one with a plain int16_t could shift the
  // fields after it.
  S16Slot Type;
  std::int32_t PatientNummer;
  char PatientName[64];
  S16Slot PatientBirthDay;
  S16Slot PatientBirthMonth;
  S16Slot PatientBirthYear;
  char PatientIdent[32];
  char PatientDiagnosis[64];
  char PatientActAcuity[16];
  char PatientActSphere[16];
  char PatientActCylinder[16];
  char PatientActAxis[16];
  char PatientActPupil[16];
  std::int32_t TestIdfNumber;
  // Half the length of PatientName, so a name that fits there may not fit here.
  char TestIdfPatientName[32];
  S16Slot TestIdfPatDobDay;
  S16Slot TestIdfPatDobMonth;
  S16Slot TestIdfPatDobYear;
  float TestIdfPatientenAge;
  // Holds a letter code: 'S' is the left eye, and the export code treats every other value as the
  // right.
  S16Slot TestIdfEye;
  // The date slots run day, month, year. Code that sorts examinations must put the year first, as
  // PrintoutPdf does.
  S16Slot TestIdfTestDateDay;
  S16Slot TestIdfTestDateMonth;
  S16Slot TestIdfTestDateYear;
  S16Slot TestIdfTestTimeHour;
  S16Slot TestIdfTestTimeMinute;
  S16Slot TestIdfTestTimeSecond;
  S16Slot TestIdfDevice;
  std::int32_t TestIdfProgrammNumber;
  S16Slot TestIdfProgrammType;
  char TestIdfProgrammName[32];
  float TMBackgrdIntensity;
  S16Slot TMBackgrdColor;
  S16Slot TMStimulusSize;
  S16Slot TMStimulusColor;
  float TMStimulusDuration;
  S16Slot TMDecibelShift;
  S16Slot TMTestType;
  std::int32_t TMStrategieNumber;
  S16Slot TMStrategieGroup;
  S16Slot TMStrategieMeas;
  S16Slot TMStrategieType;
  char TMStrategieName[32];
  S16Slot TMStrategieBasetestDay;
  S16Slot TMStrategieBasetestMonth;
  S16Slot TMStrategieBasetestYear;
  S16Slot TMStrategieFlucTest;
  S16Slot TMStrategieThresholdDev;
  S16Slot TMStrategieIntensityFix;
  S16Slot TMBlindSpotMark;
  S16Slot TMFixationMark;
  S16Slot TMProfilMeridian;
  S16Slot TMNormalsAvailable;
  S16Slot TRDurationHour;
  S16Slot TRDurationMinute;
  S16Slot TRDurationSecond;
  S16Slot TRQuestions;
  S16Slot TRNoDefects;
  S16Slot TRRelDefects;
  S16Slot TRHighRelDefects;
  S16Slot TRAAbsDefects;
  S16Slot TRBlindSpotX;
  S16Slot TRBlindSpotY;
  S16Slot TRFixLostHits;
  S16Slot TRFixLostTotal;
  S16Slot TRPosCatchTrialsHits;
  S16Slot TRPosCatchTrialsTotal;
  S16Slot TRNegCatchTrialsHits;
  S16Slot TRNegCatchTrialsTotal;
  S16Slot TRZBE;
  S16Slot TRNormCentral;
  S16Slot TRNormShift;
  S16Slot PtNrMax;  // test points in use: slots 0 to PtNrMax - 1
  // Each coordinate takes 8 bytes: 400 of them fill 3200, from 628 to 3828.
  PointCoordinate PointCoordinates[kPointSlots];
  // Each value takes 28 bytes, so the array fills 11200 and ends at 15028.
  PointValue PointValues[kPointSlots];
  // Unlike the S16Slot fields, these are packed two bytes apart: 18 of them take 36 bytes, from
  // 15028 to 15064.
  std::int16_t IndexBase[kIndexCount];              // IndexBase1 .. IndexBase18
  // Keeps the next array at 15066; without these two bytes it would start at 15064.
  std::uint8_t Reserved15064[2];
  std::int16_t FunctionScoreNormalRM[kIndexCount];  // FunctionScoreNormalRM1 .. 18
  std::uint8_t Reserved15102[98];
};

static_assert(std::endian::native == std::endian::little,
              "the record's 32-bit and float fields are read in place: little-endian hosts only");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);
// offsetof is only dependable on a standard-layout type, so the offset checks below rest on this.
static_assert(std::is_standard_layout_v<ExaminationRecord>);
// Allows the record to be copied with memcpy and carried as raw bytes; a member with its own copy
// constructor or destructor would break this.
static_assert(std::is_trivially_copyable_v<ExaminationRecord>);
// Catches padding or a new field at the end, which no offset check would notice.
static_assert(sizeof(ExaminationRecord) == ExaminationRecord::kSize);

// A field that moves fails by name. If PatientName shrank to 60 bytes, PatientBirthDay would land
// at 116 and the build would stop with "PatientBirthDay is not at 120".
#define LUM_RECORD_AT(field, offset) \
  static_assert(offsetof(ExaminationRecord, field) == (offset), #field " is not at " #offset)
LUM_RECORD_AT(SourceMark, 0);
LUM_RECORD_AT(MemoryVersion, 4);
LUM_RECORD_AT(EntryNumber, 8);
LUM_RECORD_AT(Reserved12, 12);
LUM_RECORD_AT(TransferFlag, 24);
LUM_RECORD_AT(Reserved28, 28);
LUM_RECORD_AT(Type, 48);
LUM_RECORD_AT(PatientNummer, 52);
LUM_RECORD_AT(PatientName, 56);
LUM_RECORD_AT(PatientBirthDay, 120);
LUM_RECORD_AT(PatientBirthMonth, 124);
LUM_RECORD_AT(PatientBirthYear, 128);
LUM_RECORD_AT(PatientIdent, 132);
LUM_RECORD_AT(PatientDiagnosis, 164);
LUM_RECORD_AT(PatientActAcuity, 228);
LUM_RECORD_AT(PatientActSphere, 244);
LUM_RECORD_AT(PatientActCylinder, 260);
LUM_RECORD_AT(PatientActAxis, 276);
LUM_RECORD_AT(PatientActPupil, 292);
LUM_RECORD_AT(TestIdfNumber, 308);
LUM_RECORD_AT(TestIdfPatientName, 312);
LUM_RECORD_AT(TestIdfPatDobDay, 344);
LUM_RECORD_AT(TestIdfPatDobMonth, 348);
LUM_RECORD_AT(TestIdfPatDobYear, 352);
LUM_RECORD_AT(TestIdfPatientenAge, 356);
LUM_RECORD_AT(TestIdfEye, 360);
LUM_RECORD_AT(TestIdfTestDateDay, 364);
LUM_RECORD_AT(TestIdfTestDateMonth, 368);
LUM_RECORD_AT(TestIdfTestDateYear, 372);
LUM_RECORD_AT(TestIdfTestTimeHour, 376);
LUM_RECORD_AT(TestIdfTestTimeMinute, 380);
LUM_RECORD_AT(TestIdfTestTimeSecond, 384);
LUM_RECORD_AT(TestIdfDevice, 388);
LUM_RECORD_AT(TestIdfProgrammNumber, 392);
LUM_RECORD_AT(TestIdfProgrammType, 396);
LUM_RECORD_AT(TestIdfProgrammName, 400);
LUM_RECORD_AT(TMBackgrdIntensity, 432);
LUM_RECORD_AT(TMBackgrdColor, 436);
LUM_RECORD_AT(TMStimulusSize, 440);
LUM_RECORD_AT(TMStimulusColor, 444);
LUM_RECORD_AT(TMStimulusDuration, 448);
LUM_RECORD_AT(TMDecibelShift, 452);
LUM_RECORD_AT(TMTestType, 456);
LUM_RECORD_AT(TMStrategieNumber, 460);
LUM_RECORD_AT(TMStrategieGroup, 464);
LUM_RECORD_AT(TMStrategieMeas, 468);
LUM_RECORD_AT(TMStrategieType, 472);
LUM_RECORD_AT(TMStrategieName, 476);
LUM_RECORD_AT(TMStrategieBasetestDay, 508);
LUM_RECORD_AT(TMStrategieBasetestMonth, 512);
LUM_RECORD_AT(TMStrategieBasetestYear, 516);
LUM_RECORD_AT(TMStrategieFlucTest, 520);
LUM_RECORD_AT(TMStrategieThresholdDev, 524);
LUM_RECORD_AT(TMStrategieIntensityFix, 528);
LUM_RECORD_AT(TMBlindSpotMark, 532);
LUM_RECORD_AT(TMFixationMark, 536);
LUM_RECORD_AT(TMProfilMeridian, 540);
LUM_RECORD_AT(TMNormalsAvailable, 544);
LUM_RECORD_AT(TRDurationHour, 548);
LUM_RECORD_AT(TRDurationMinute, 552);
LUM_RECORD_AT(TRDurationSecond, 556);
LUM_RECORD_AT(TRQuestions, 560);
LUM_RECORD_AT(TRNoDefects, 564);
LUM_RECORD_AT(TRRelDefects, 568);
LUM_RECORD_AT(TRHighRelDefects, 572);
LUM_RECORD_AT(TRAAbsDefects, 576);
LUM_RECORD_AT(TRBlindSpotX, 580);
LUM_RECORD_AT(TRBlindSpotY, 584);
LUM_RECORD_AT(TRFixLostHits, 588);
LUM_RECORD_AT(TRFixLostTotal, 592);
LUM_RECORD_AT(TRPosCatchTrialsHits, 596);
LUM_RECORD_AT(TRPosCatchTrialsTotal, 600);
LUM_RECORD_AT(TRNegCatchTrialsHits, 604);
LUM_RECORD_AT(TRNegCatchTrialsTotal, 608);
LUM_RECORD_AT(TRZBE, 612);
LUM_RECORD_AT(TRNormCentral, 616);
LUM_RECORD_AT(TRNormShift, 620);
LUM_RECORD_AT(PtNrMax, 624);
LUM_RECORD_AT(PointCoordinates, 628);
LUM_RECORD_AT(PointValues, 3828);
LUM_RECORD_AT(IndexBase, 15028);
LUM_RECORD_AT(Reserved15064, 15064);
LUM_RECORD_AT(FunctionScoreNormalRM, 15066);
LUM_RECORD_AT(Reserved15102, 15102);
#undef LUM_RECORD_AT

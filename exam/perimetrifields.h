/*
 * Joins each header column of a stored examination to the place of its field in the record, as one
 * compile-time table that the save and the reads both walk. Three lists run side by side by index
 * k: kPerimetriColumns gives name, kind and size, kOffsets the place, and kWidths the bytes the
 * record has there. WidthsAgree compares the sizes while compiling, and Fields merges columns and
 * offsets into kPerimetriFields. The save binds by name, but the reads define by position, first
 * field column plus k, so the order must also be that of the select lists.
 */
#pragma once

#include "db/perimetricolumns.h"
#include "exam/examinationrecord.h"

#include <array>
#include <cstddef>

// A record field stored in a column of klinor.perimetriInfo: the column and where
// the field lies in the record (an s16 value is the slot's first two bytes).
struct PerimetriField : PerimetriColumn {
  // Counted in bytes from the start of ExaminationRecord; users add it to a char pointer to the
  // record and then cast to the type that kind names. Numbered columns that share one array have
  // an offset each: IndexBase4 lies (4 - 1) * 2 = 6 bytes into IndexBase. Since it is an offset
  // and not a pointer, the one constant table serves any record.
  std::size_t offset;
};

namespace perimetri_fields_detail {

// The record offset of each column of kPerimetriColumns, in column order.
inline constexpr std::array<std::size_t, kPerimetriColumns.size()> kOffsets = {{
    offsetof(ExaminationRecord, MemoryVersion),
    offsetof(ExaminationRecord, Type),
    offsetof(ExaminationRecord, PatientNummer),
    offsetof(ExaminationRecord, PatientBirthDay),
    offsetof(ExaminationRecord, PatientBirthMonth),
    offsetof(ExaminationRecord, PatientBirthYear),
    offsetof(ExaminationRecord, PatientIdent),
    offsetof(ExaminationRecord, PatientDiagnosis),
    offsetof(ExaminationRecord, PatientActAcuity),
    offsetof(ExaminationRecord, PatientActSphere),
    offsetof(ExaminationRecord, PatientActCylinder),
    offsetof(ExaminationRecord, PatientActAxis),
    offsetof(ExaminationRecord, PatientActPupil),
    offsetof(ExaminationRecord, TestIdfNumber),
    offsetof(ExaminationRecord, TestIdfPatDobDay),
    offsetof(ExaminationRecord, TestIdfPatDobMonth),
    offsetof(ExaminationRecord, TestIdfPatDobYear),
    offsetof(ExaminationRecord, TestIdfPatientenAge),
    offsetof(ExaminationRecord, TestIdfEye),
    offsetof(ExaminationRecord, TestIdfTestDateDay),
    offsetof(ExaminationRecord, TestIdfTestDateMonth),
    offsetof(ExaminationRecord, TestIdfTestDateYear),
    offsetof(ExaminationRecord, TestIdfTestTimeHour),
    offsetof(ExaminationRecord, TestIdfTestTimeMinute),
    offsetof(ExaminationRecord, TestIdfTestTimeSecond),
    offsetof(ExaminationRecord, TestIdfDevice),
    offsetof(ExaminationRecord, TestIdfProgrammNumber),
    offsetof(ExaminationRecord, TestIdfProgrammType),
    offsetof(ExaminationRecord, TestIdfProgrammName),
    offsetof(ExaminationRecord, TMBackgrdIntensity),
    offsetof(ExaminationRecord, TMBackgrdColor),
    offsetof(ExaminationRecord, TMStimulusSize),
    offsetof(ExaminationRecord, TMStimulusColor),
    offsetof(ExaminationRecord, TMStimulusDuration),
    offsetof(ExaminationRecord, TMDecibelShift),
    offsetof(ExaminationRecord, TMTestType),
    offsetof(ExaminationRecord, TMStrategieNumber),
    offsetof(ExaminationRecord, TMStrategieGroup),
    offsetof(ExaminationRecord, TMStrategieMeas),
    offsetof(ExaminationRecord, TMStrategieType),
    offsetof(ExaminationRecord, TMStrategieName),
    offsetof(ExaminationRecord, TMStrategieBasetestDay),
    offsetof(ExaminationRecord, TMStrategieBasetestMonth),
    offsetof(ExaminationRecord, TMStrategieBasetestYear),
    offsetof(ExaminationRecord, TMStrategieFlucTest),
    offsetof(ExaminationRecord, TMStrategieThresholdDev),
    offsetof(ExaminationRecord, TMStrategieIntensityFix),
    offsetof(ExaminationRecord, TMBlindSpotMark),
    offsetof(ExaminationRecord, TMFixationMark),
    offsetof(ExaminationRecord, TMProfilMeridian),
    offsetof(ExaminationRecord, TMNormalsAvailable),
    offsetof(ExaminationRecord, TRDurationHour),
    offsetof(ExaminationRecord, TRDurationMinute),
    offsetof(ExaminationRecord, TRDurationSecond),
    offsetof(ExaminationRecord, TRQuestions),
    offsetof(ExaminationRecord, TRNoDefects),
    offsetof(ExaminationRecord, TRRelDefects),
    offsetof(ExaminationRecord, TRHighRelDefects),
    offsetof(ExaminationRecord, TRAAbsDefects),
    offsetof(ExaminationRecord, TRBlindSpotX),
    offsetof(ExaminationRecord, TRBlindSpotY),
    offsetof(ExaminationRecord, TRFixLostHits),
    offsetof(ExaminationRecord, TRFixLostTotal),
    offsetof(ExaminationRecord, TRPosCatchTrialsHits),
    offsetof(ExaminationRecord, TRPosCatchTrialsTotal),
    offsetof(ExaminationRecord, TRNegCatchTrialsHits),
    offsetof(ExaminationRecord, TRNegCatchTrialsTotal),
    offsetof(ExaminationRecord, TRZBE),
    offsetof(ExaminationRecord, TRNormCentral),
    offsetof(ExaminationRecord, TRNormShift),
    offsetof(ExaminationRecord, PtNrMax),
    offsetof(ExaminationRecord, IndexBase) + 0,  // IndexBase1
    offsetof(ExaminationRecord, IndexBase) + 2,  // IndexBase2
    offsetof(ExaminationRecord, IndexBase) + 4,  // IndexBase3
    offsetof(ExaminationRecord, IndexBase) + 6,  // IndexBase4
    offsetof(ExaminationRecord, IndexBase) + 8,  // IndexBase5
    offsetof(ExaminationRecord, IndexBase) + 10,  // IndexBase6
    offsetof(ExaminationRecord, IndexBase) + 12,  // IndexBase7
    offsetof(ExaminationRecord, IndexBase) + 14,  // IndexBase8
    offsetof(ExaminationRecord, IndexBase) + 16,  // IndexBase9
    offsetof(ExaminationRecord, IndexBase) + 18,  // IndexBase10
    offsetof(ExaminationRecord, IndexBase) + 20,  // IndexBase11
    offsetof(ExaminationRecord, IndexBase) + 22,  // IndexBase12
    offsetof(ExaminationRecord, IndexBase) + 24,  // IndexBase13
    offsetof(ExaminationRecord, IndexBase) + 26,  // IndexBase14
    offsetof(ExaminationRecord, IndexBase) + 28,  // IndexBase15
    offsetof(ExaminationRecord, IndexBase) + 30,  // IndexBase16
    offsetof(ExaminationRecord, IndexBase) + 32,  // IndexBase17
    offsetof(ExaminationRecord, IndexBase) + 34,  // IndexBase18
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 0,  // FunctionScoreNormalRM1
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 2,  // FunctionScoreNormalRM2
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 4,  // FunctionScoreNormalRM3
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 6,  // FunctionScoreNormalRM4
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 8,  // FunctionScoreNormalRM5
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 10,  // FunctionScoreNormalRM6
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 12,  // FunctionScoreNormalRM7
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 14,  // FunctionScoreNormalRM8
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 16,  // FunctionScoreNormalRM9
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 18,  // FunctionScoreNormalRM10
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 20,  // FunctionScoreNormalRM11
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 22,  // FunctionScoreNormalRM12
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 24,  // FunctionScoreNormalRM13
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 26,  // FunctionScoreNormalRM14
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 28,  // FunctionScoreNormalRM15
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 30,  // FunctionScoreNormalRM16
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 32,  // FunctionScoreNormalRM17
    offsetof(ExaminationRecord, FunctionScoreNormalRM) + 34,  // FunctionScoreNormalRM18
}};

// The record's width of each column's field, in column order: a column must be as
// wide as the slot it stores.
inline constexpr std::array<std::size_t, kPerimetriColumns.size()> kWidths = {{
    4,
    2,
    4,
    2,
    2,
    2,
    sizeof(ExaminationRecord::PatientIdent),
    sizeof(ExaminationRecord::PatientDiagnosis),
    sizeof(ExaminationRecord::PatientActAcuity),
    sizeof(ExaminationRecord::PatientActSphere),
    sizeof(ExaminationRecord::PatientActCylinder),
    sizeof(ExaminationRecord::PatientActAxis),
    sizeof(ExaminationRecord::PatientActPupil),
    4,
    2,
    2,
    2,
    4,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    4,
    2,
    sizeof(ExaminationRecord::TestIdfProgrammName),
    4,
    2,
    2,
    2,
    4,
    2,
    2,
    4,
    2,
    2,
    2,
    sizeof(ExaminationRecord::TMStrategieName),
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
    2,
}};

// Pairs the lists by index alone, without looking at names: the third offset, PatientNummer's,
// goes to whichever column stands third in kPerimetriColumns. A column added, removed or moved
// there therefore needs the same change at the same index in kOffsets and kWidths. The arrays take
// their length from kPerimetriColumns, so an entry too many does not compile, while one too few
// leaves a zero at the end, which as an offset means the start of the record.
constexpr std::array<PerimetriField, kPerimetriColumns.size()> Fields() {
  // The braces are needed because, before C++20, a constexpr function may not declare a variable
  // without initializing it; the loop then replaces every element.
  std::array<PerimetriField, kPerimetriColumns.size()> fields{};
  // The first value fills the PerimetriColumn base and the second fills offset, as C++17
  // aggregates allow. A constructor added to PerimetriField would end that.
  for (std::size_t k = 0; k < fields.size(); ++k) fields[k] = {kPerimetriColumns[k], kOffsets[k]};
  return fields;
}

// Compares each column's declared size with the record's width at the same index. The series read
// depends on it, as it copies size bytes from its column buffer to the field's offset: a size of 4
// over the 2-byte Type at k = 1 would write two bytes beyond the slot. Only widths are compared,
// so two 2-byte fields that change places pass unnoticed, and the order has to be kept by hand.
constexpr bool WidthsAgree() {
  // Both sides are compared as unsigned, so a negative size would become a huge number and count
  // as a difference.
  for (std::size_t k = 0; k < kPerimetriColumns.size(); ++k)
    if (static_cast<std::size_t>(kPerimetriColumns[k].size) != kWidths[k]) return false;
  // Reached only when no index differed.
  return true;
}

}  // namespace perimetri_fields_detail

// Stops the build at the first width that disagrees, so a changed column or text field has to be
// matched in the other list before anything runs. The message does not name the column; compare
// kPerimetriColumns with kWidths entry by entry to find it.
static_assert(perimetri_fields_detail::WidthsAgree(), "a column's width differs from its record field's");

// The 107 stored fields in column order.
inline constexpr std::array<PerimetriField, kPerimetriColumns.size()> kPerimetriFields =
    perimetri_fields_detail::Fields();

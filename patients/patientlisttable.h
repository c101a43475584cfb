#pragma once

#include <QString>

#include <cstdint>

// The rows of a patient search, column by column as one execution delivers them.
struct PatientListTable {
  static constexpr int kRows = 150;

  std::int32_t patientNumber[kRows] = {};
  char name[kRows][40] = {};
  std::uint16_t nameLength[kRows] = {};
  char birth[kRows][12] = {};
  std::uint16_t birthLength[kRows] = {};
  char detail[kRows][60] = {};
  std::uint16_t detailLength[kRows] = {};
  std::int32_t applicationNumber[kRows] = {};
  char consultationTime[kRows][15] = {};
  std::uint16_t consultationTimeLength[kRows] = {};

  QString Name(int row) const;
  QString Birth(int row) const;
  QString Detail(int row) const;
  QString ConsultationTime(int row) const;
  // Copies count rows of another table to the rows from `at` on.
  void CopyRows(const PatientListTable& from, int fromRow, int at, int count);
};

#pragma once

#include "exam/examinationrecord.h"

#include <QDate>
#include <QString>

#include <string>

class DcmDataset;

// An Ophthalmic Visual Field Static Perimetry Measurements instance read back into
// an examination record: points, sensitivities, eye, test moment, reliability and
// the test parameters converted back to the record's units. What DICOM does not
// carry stays zero, and MemoryVersion marks the record as imported from DICOM.
class OpvReader {
 public:
  // MemoryVersion of a record made from a DICOM instance ("DCM").
  static constexpr std::int32_t kImportedMemoryVersion = 0x004D4344;

  struct Result {
    bool ok = false;
    QString reason;  // why the instance cannot become an examination
    ExaminationRecord record{};
    QString patientId;    // as the instance gives it, without DICOM's padding spaces
    QString patientName;  // Patient's Name, "FAMILY^GIVEN^MIDDLE"
    QString sex;          // Patient's Sex: "M", "F", "O" or empty
    QDate born;      // invalid when the instance gives none
    std::string sopInstanceUid;
  };

  static Result Read(DcmDataset& dataset);
  // Loads the file first; a file that is not DICOM is refused with the reason.
  static Result ReadFile(const QString& path);
};

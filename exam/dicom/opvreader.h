#pragma once

#include "exam/sourcedevice.h"
#include "exam/examinationrecord.h"

#include <QDate>
#include <QString>

#include <optional>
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
  // The highest sensitivity a perimeter measures, and how far from fixation a
  // test point may lie.
  static constexpr double kMaxSensitivityDb = 60;
  static constexpr double kMaxEccentricity = 90;

  struct Result {
    bool ok = false;
    QString reason;  // why the instance cannot become an examination
    ExaminationRecord record{};
    QString patientId;    // as the instance gives it, without DICOM's padding spaces
    QString patientName;  // Patient's Name, "FAMILY^GIVEN^MIDDLE"
    QString sex;          // Patient's Sex: "M", "F", "O" or empty
    QDate born;      // invalid when the instance gives none
    std::string sopInstanceUid;
    QString accessionNumber;  // Accession Number, without DICOM's padding spaces
    // The perimeter the instance names, with the visual field index it reported
    // (%) when the instance carries one.
    SourceDevice device;
  };

  // An instance whose points cannot be taken as they are is refused, naming the
  // point: a SEEN sensitivity that is not a number from 0 dB to the maximum, a
  // coordinate beyond 90 degrees, a location given twice, no point at all.
  static Result Read(DcmDataset& dataset);
  // The bytes of a DICOM file: walked first (DicomScan), then read by DCMTK.
  static Result ReadBytes(const QByteArray& bytes);
  // Loads the file first; a file that is not DICOM, or one too large, is refused
  // with the reason.
  static Result ReadFile(const QString& path);
};

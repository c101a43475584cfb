#pragma once

#include "exam/dicom/dicompatient.h"
#include "exam/dicom/opvreader.h"

#include <QString>

#include <cstdint>

// Whether a DICOM instance is the register patient's, key by key: the Patient ID,
// with DICOM's padding spaces removed, is the decimal form of pasientnr1 (no sign,
// no leading zero); the file must give a birth date and it must be the register's;
// the name must agree by the rule of IdentityComparison; and where both sides give
// M or F, the sex must be the same.
class DicomIdentity {
 public:
  // The patient number the ID names exactly; false when it is not one.
  static bool PatientNumber(const QString& patientId, std::int32_t* number);
  // Why the instance is not the patient's, naming both sides; empty when it is.
  // The ID has been matched to the patient before.
  static QString Refusal(const OpvReader::Result& instance, const DicomPatient& patient);
  // Why the ID names no patient number ("pasient-ID «010153» …").
  static QString NoNumberText(const QString& patientId);
};

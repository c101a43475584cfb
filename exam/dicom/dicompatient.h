#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// The patient as a DICOM instance names them: the clinic's patient number, the
// name from the register, the birth date and the sex where the register knows them.
struct DicomPatient {
  std::int32_t number = 0;  // pasientnr1: the Patient ID
  QString surname, firstName;
  QDate born;               // invalid when unknown
  QString sex;              // "M", "F" or empty
};

#pragma once

#include "exam/examinationrecord.h"

#include <QDateTime>
#include <QString>

// Who and what a printed page is about, repeated on every page: the patient,
// the eye and examination, the clinic, who printed it and when.
struct PageIdentity {
  QString analysis;       // "Trend analyse"
  QString patientName;
  QString birthDate;      // DD-MM-YYYY, empty when unknown
  QString patientNumber;
  QString ident;
  QString eye;            // "Høyre øye (OD)", "Begge øyne"
  QString examined;       // "12-03-2024 10:15", or the first and last date of several
  QString age;            // "63 år", empty when unknown
  QString clinic;         // "Lumetra" when the profile names none
  QString printedBy;
  QDateTime printedAt;

  static constexpr const char* kDefaultClinic = "Lumetra";

  // The patient part and the eye, examination and age of one record.
  static PageIdentity Of(const ExaminationRecord& r);
  // The first and last examination of several, with their count.
  static QString ExaminedRange(const ExaminationRecord& first, const ExaminationRecord& last, int count);
};

#pragma once

#include "exam/examinationrecord.h"

#include <optional>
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
  // Set when the examination carried another patient's identity than the one it
  // joined: "Identitet avviker: tatt av …, født …".
  QString identityMark;
  QString eye;            // "Høyre øye (OD)", "Begge øyne"
  QString examined;       // "12-03-2024 10:15", or the first and last date of several
  QString age;            // "63 år", empty when unknown
  QString clinic;         // "Lumetra" when the profile names none
  QString printedBy;
  QDateTime printedAt;

  static constexpr const char* kDefaultClinic = "Lumetra";

  // The patient part and the eye, examination and age of one record.
  static PageIdentity Of(const ExaminationRecord& r);
  // The test moment and eye that name an examination among a patient's, with the
  // device and program that group it into a trend: "20270103140500D/1/30".
  static QString MomentKey(const ExaminationRecord& r);
  // The test dates (DD-MM-YYYY) of the marked examinations of the record's eye,
  // device and program: those its trend leaves out.
  static QStringList MarkedOfTrend(const ExaminationRecord& like, const QString& marks);
  // Who the record names among the marks of kAmbientIdentityMarks; empty when it is not marked.
  static QString CarriedOf(const ExaminationRecord& r, const QString& marks);
  // The visual field index the record's source device reported, among the lines of
  // kAmbientDeviceVfis; none when it reported none.
  static std::optional<double> DeviceVfiOf(const ExaminationRecord& r, const QString& lines);
  // The page's mark for the record; empty when it is not marked.
  static QString MarkOf(const ExaminationRecord& r, const QString& marks);
  // The first and last examination of several, with their count.
  static QString ExaminedRange(const ExaminationRecord& first, const ExaminationRecord& last, int count);
};

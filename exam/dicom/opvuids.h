#pragma once

#include "exam/examinationorigin.h"

#include <QString>

#include <string>

struct ExaminationRecord;

// The UIDs of one examination's instances, derived from its identity: the patient,
// the eye and the test moment. One study per patient and test day, with one series
// of measurements and one of printouts; an examination of a worklist booking is in
// the booking's study instead.
struct OpvUids {
  std::string study, measurementSeries, reportSeries, instance;
  std::string accessionNumber;  // the booking's; empty without one

  static OpvUids Of(const QString& root, std::int32_t patientNumber, const ExaminationRecord& record,
                    const ExaminationOrigin::Booking* booking = nullptr);
  // Whether a booking can name the study: a valid UID and an Accession Number of
  // at most 16 printable characters.
  static bool Usable(const ExaminationOrigin::Booking& booking);
  // The UID of one printout of the examination (analysis names the page).
  static std::string Report(const QString& root, std::int32_t patientNumber, const ExaminationRecord& record,
                            const QString& analysis);
};

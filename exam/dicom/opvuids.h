#pragma once

#include <QString>

#include <string>

struct ExaminationRecord;

// The UIDs of one examination's instances, derived from its identity: the patient,
// the eye and the test moment. One study per patient and test day, with one series
// of measurements and one of printouts.
struct OpvUids {
  std::string study, measurementSeries, reportSeries, instance;

  static OpvUids Of(const QString& root, std::int32_t patientNumber, const ExaminationRecord& record);
  // The UID of one printout of the examination (analysis names the page).
  static std::string Report(const QString& root, std::int32_t patientNumber, const ExaminationRecord& record,
                            const QString& analysis);
};

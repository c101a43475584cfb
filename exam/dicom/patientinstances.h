#pragma once

#include "exam/dicom/dicompatient.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/examinationorigin.h"
#include "exam/sourcedevice.h"
#include "exam/examinationrecord.h"
#include "exam/trendchoices.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DcmFileFormat;
struct PatientRecord;
struct OraSession;

// The DICOM instances of one patient's stored examinations, built in memory for a
// folder or a PACS: one measurement instance per examination.
struct PatientInstances {
  struct Instance {
    QString name;  // file name: patient, test moment, eye
    std::shared_ptr<DcmFileFormat> file;
  };

  bool ok = false;
  QString error;  // why nothing could be built: no such patient, the database's reason
  DicomPatient patient;
  std::vector<Instance> instances;
  // The examinations of the first instances, stamped with the patient as the
  // open patient's examinations are: what printouts of them show.
  std::vector<ExaminationRecord> records;
  int stored = 0;  // the patient's stored examinations, of which the records are all or the newest
  // The records' numbers in the database (-1: not stored), and the clinician's
  // choices of the trend among them: what the trend printouts honour.
  std::vector<std::int32_t> numbers;
  std::vector<TrendChoice> trendChoices;
  // The worklist booking of each of the first instances where it has one: its study.
  std::vector<std::optional<ExaminationOrigin::Booking>> bookings;

  // Every stored examination of the patient, or with newest above 0 the newest
  // that many by test moment.
  static PatientInstances Build(OraSession& session, std::int32_t patientNumber, const DicomSettings& settings,
                                int newest = 0);
  // The same from examinations at hand (the open patient's, stored and collected).
  // devices: the source device of each record where it has one (an imported
  // examination), named instead of the profile's; bookings: the worklist booking
  // of each record where it has one, whose study it is in.
  static PatientInstances FromRecords(const DicomPatient& patient, const std::vector<ExaminationRecord>& records,
                                      const DicomSettings& settings, const std::vector<std::int32_t>& numbers = {},
                                      const std::vector<std::optional<SourceDevice>>& devices = {},
                                      const std::vector<std::optional<ExaminationOrigin::Booking>>& bookings = {});
  static DicomPatient FromRegister(const PatientRecord& record);
  // The register's patient; false when the register has no such patient, or, with
  // the database's reason in failure, when the register could not be read.
  static bool ReadPatient(OraSession& session, std::int32_t patientNumber, DicomPatient& patient, QString& failure);
};

#pragma once

#include "exam/dicom/dicomsettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct PatientInstances;

struct OraSession;

// lumetra-admin dicom-export and Fil → "Eksporter DICOM…": a patient's stored
// examinations as DICOM files in a folder.
struct DicomExportResult {
  bool ok = false;
  QStringList written;  // paths of the files written
  QString error;        // the first failure: patient, database or file
  int examinations = 0;  // the examinations written
  int stored = 0;        // the patient's stored examinations, of which those are all or the newest
};

// Every stored examination of the patient, or with newest above 0 the newest that
// many by test moment. addMore, when given, adds instances (the printouts) to the
// patient's before they are written.
// Writes built instances into the folder (made when missing).
DicomExportResult WriteDicomInstances(const PatientInstances& instances, const QString& folder);
DicomExportResult ExportPatientDicom(OraSession& session, std::int32_t patientNumber, const QString& folder,
                                     const DicomSettings& settings, int newest = 0,
                                     const std::function<void(PatientInstances&)>& addMore = {});

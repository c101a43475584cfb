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
};

// addMore, when given, adds instances (the printouts) to the patient's before they are written.
// Writes built instances into the folder (made when missing).
DicomExportResult WriteDicomInstances(const PatientInstances& instances, const QString& folder);
DicomExportResult ExportPatientDicom(OraSession& session, std::int32_t patientNumber, const QString& folder,
                                     const DicomSettings& settings,
                                     const std::function<void(PatientInstances&)>& addMore = {});

#pragma once

#include "exam/dicom/dicomsettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct OraSession;

// lumetra-admin dicom-export and Fil → "Eksporter DICOM…": a patient's stored
// examinations as DICOM files in a folder.
struct DicomExportResult {
  bool ok = false;
  QStringList written;  // paths of the files written
  QString error;        // the first failure: patient, database or file
};

DicomExportResult ExportPatientDicom(OraSession& session, std::int32_t patientNumber, const QString& folder,
                                     const DicomSettings& settings);

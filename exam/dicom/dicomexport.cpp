/*
 * Builds a patient's DICOM instances from the database, lets the caller add more, and writes each
 * one to the folder under its own name. The first failure ends the work, and its text goes back in
 * the result.
 */
#include "exam/dicom/dicomexport.h"

#include "exam/dicom/patientinstances.h"
#include "platform/system/uitext.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDir>
#include <QFile>

DicomExportResult ExportPatientDicom(OraSession& session, std::int32_t patientNumber, const QString& folder,
                                     const DicomSettings& settings, int newest,
                                     const std::function<void(PatientInstances&)>& addMore) {
  DicomExportResult out;
  PatientInstances built = PatientInstances::Build(session, patientNumber, settings, newest);
  if (!built.ok) {
    out.error = built.error;
    return out;
  }
  // Counted before addMore runs: 3 examinations and 2 added printouts give 3, not 5.
  const int examinations = static_cast<int>(built.instances.size());
  if (addMore) addMore(built);
  out = WriteDicomInstances(built, folder);
  // Set after the write, whose result replaces the whole of out.
  out.examinations = examinations;
  out.stored = built.stored;
  return out;
}

DicomExportResult WriteDicomInstances(const PatientInstances& built, const QString& folder) {
  DicomExportResult out;
  if (!QDir().mkpath(folder)) {
    out.error = UI_TR("Lumetra", "Kan ikke lage mappen %1.").arg(folder);
    return out;
  }
  for (const PatientInstances::Instance& instance : built.instances) {
    const QString path = QDir(folder).filePath(instance.name);
    const QString partial = path + QStringLiteral(".part");
    const OFCondition saved = instance.file->saveFile(QFile::encodeName(partial).constData(), EXS_LittleEndianExplicit);
    // QFile::rename does not overwrite, so an earlier file of that name is removed first; remove
    // also fails when there is none, hence the exists test.
    if (saved.bad() || !(QFile::remove(path) || !QFile::exists(path)) || !QFile::rename(partial, path)) {
      QFile::remove(partial);
      out.error = UI_TR("Lumetra", "Kan ikke skrive %1: %2").arg(path, QString::fromLatin1(saved.text()));
      return out;
    }
    out.written << path;
  }
  out.ok = true;
  return out;
}

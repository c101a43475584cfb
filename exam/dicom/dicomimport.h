#pragma once

#include "exam/dicom/opvreader.h"
#include "exam/examinationorigin.h"

#include <QString>

#include <cstdint>

struct DicomPatient;
struct OraSession;

// lumetra-admin dicom-import: one OPV file into the register. The instance joins
// the patient whose pasientnr1 is its Patient ID and is stored at once, with the
// device it came from in the same transaction; it is
// refused, and nothing stored, when it is not OPV, names no patient of the
// register, gives another birth date, or its eye and test moment are already in
// the patient's series (so the same file imported twice is stored once).
struct DicomImportResult {
  bool stored = false;
  QString file;
  QString reason;              // why it was refused
  bool alreadyStored = false;  // refused: its eye and test moment are in the patient's series
  std::int32_t patientNumber = 0;
  QString patient;             // stored: the register's patient, "HANSEN, OLE, født 01-03-1950"
  std::int32_t lopenummer = -1;
};

// Checks the instance against the register and the patient's stored series;
// reason is empty when it may join. alreadyStored, where given, tells a refusal
// because the examination is in the series already.
QString CheckDicomPatient(OraSession& session, const OpvReader::Result& instance, DicomPatient& patient,
                          bool* alreadyStored = nullptr);
DicomImportResult ImportDicomFile(OraSession& session, const QString& path);
// An instance already read, as the file's; what came with it (the worklist
// booking it was made for) is stored in the examination's transaction.
DicomImportResult ImportDicomInstance(OraSession& session, OpvReader::Result instance,
                                      const ExaminationOrigin& origin = {});

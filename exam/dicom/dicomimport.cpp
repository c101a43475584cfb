/*
 * Takes one DICOM examination into the register: the instance is matched to a patient, compared
 * with the stored series, given the register's name and birth date, and saved. CheckDicomPatient
 * does all the refusing that needs the database and fills in the patient, which
 * ImportDicomInstance relies on afterwards. A refusal travels as a text, where empty means go on,
 * and nothing is written before the final save.
 */
#include "exam/dicom/dicomimport.h"

#include "exam/dicom/dicomidentity.h"
#include "exam/dicom/dicompatient.h"
#include "db/orasession.h"
#include "exam/dicom/patientinstances.h"
#include "exam/identitycomparison.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "platform/system/cp1252.h"
#include "platform/system/uitext.h"

namespace {

// The eye is part of the match: S and D tested at 10:00:05 on the same day are two examinations,
// while the same eye at 10:00:06 is also another one.
bool SameMoment(const ExaminationRecord& a, const ExaminationRecord& b) {
  return std::int16_t(a.TestIdfEye) == std::int16_t(b.TestIdfEye) &&
         std::int16_t(a.TestIdfTestDateYear) == std::int16_t(b.TestIdfTestDateYear) &&
         std::int16_t(a.TestIdfTestDateMonth) == std::int16_t(b.TestIdfTestDateMonth) &&
         std::int16_t(a.TestIdfTestDateDay) == std::int16_t(b.TestIdfTestDateDay) &&
         std::int16_t(a.TestIdfTestTimeHour) == std::int16_t(b.TestIdfTestTimeHour) &&
         std::int16_t(a.TestIdfTestTimeMinute) == std::int16_t(b.TestIdfTestTimeMinute) &&
         std::int16_t(a.TestIdfTestTimeSecond) == std::int16_t(b.TestIdfTestTimeSecond);
}

}  // namespace

QString CheckDicomPatient(OraSession& session, const OpvReader::Result& instance, DicomPatient& patient,
                          bool* alreadyStored) {
  std::int32_t number = 0;
  if (!DicomIdentity::PatientNumber(instance.patientId, &number)) return DicomIdentity::NoNumberText(instance.patientId);
  QString failure;
  // An empty failure text means the lookup worked but found no such patient; a filled one means
  // the database could not be read.
  if (!PatientInstances::ReadPatient(session, number, patient, failure))
    return failure.isEmpty()
               ? UI_TR("Lumetra", "pasient-ID %1 finnes ikke i registeret").arg(instance.patientId)
               : UI_TR("Lumetra", "pasientregisteret kunne ikke leses fra databasen: %1").arg(failure);
  if (const QString refusal = DicomIdentity::Refusal(instance, patient); !refusal.isEmpty()) return refusal;
  const PerimetriSeries series = ReadPerimetriSeries(session, number);
  // Without the stored series nothing tells whether the instance is one of them.
  if (series.Failed())
    return UI_TR("Lumetra", "pasientens undersøkelser kunne ikke leses fra databasen: %1").arg(series.failure);
  for (const ExaminationItem& item : series.items)
    if (SameMoment(item.record, instance.record)) {
      // Only ever set to true here, so the caller must start it at false.
      if (alreadyStored) *alreadyStored = true;
      return UI_TR("Lumetra", "undersøkelsen (samme øye og testtidspunkt) finnes allerede i serien");
    }
  // Comes after the search, so a match among the readable examinations is still reported as
  // already stored. Without a match, an unreadable one might be the same examination, and the
  // instance is refused.
  if (!series.unreadable.empty()) return series.reason;
  return {};
}

DicomImportResult ImportDicomFile(OraSession& session, const QString& path) {
  // A file that could not be read comes back with ok false and is refused there with the reader's
  // reason.
  DicomImportResult out = ImportDicomInstance(session, OpvReader::ReadFile(path));
  out.file = path;
  return out;
}

DicomImportResult ImportDicomInstance(OraSession& session, OpvReader::Result instance,
                                      const ExaminationOrigin& origin) {
  DicomImportResult out;
  if (!instance.ok) {
    out.reason = instance.reason;
    return out;
  }
  DicomPatient patient;
  out.reason = CheckDicomPatient(session, instance, patient, &out.alreadyStored);
  if (!out.reason.isEmpty()) return out;
  out.patientNumber = patient.number;
  // A register birth date marked bornUnchecked is left out of the description.
  out.patient = IdentityComparison::Describe(IdentityComparison::OfRegister(patient.surname, patient.firstName,
                                                                            patient.bornUnchecked ? QDate() : patient.born));
  // A reference into the by-value instance, so the changes below reach the record that is saved
  // but not the caller's copy.
  ExaminationRecord& r = instance.record;
  const QByteArray name = ToCp1252(patient.surname + QStringLiteral(", ") + patient.firstName);
  SetRecordText(r.PatientName, std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
  SetRecordText(r.TestIdfPatientName, std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
  // Without a valid date in the register, the record keeps the birth date it came with.
  if (patient.born.isValid()) {
    r.PatientBirthDay = static_cast<std::int16_t>(patient.born.day());
    r.PatientBirthMonth = static_cast<std::int16_t>(patient.born.month());
    r.PatientBirthYear = static_cast<std::int16_t>(patient.born.year());
  }
  // Stored with the device it came from, or not at all.
  std::int32_t number = -1;
  QString failure;
  ExaminationOrigin with = origin;
  // The instance's own device replaces any the caller's origin held; the rest of the origin is
  // kept.
  with.device = instance.device;
  // On failure the result still names the patient, with stored false and lopenummer -1.
  if (!SavePerimetri(session, patient.number, r, &number, &failure, with)) {
    out.reason = UI_TR("Lumetra", "databasen lagret den ikke: %1").arg(failure);
    return out;
  }
  out.stored = true;
  out.lopenummer = number;
  return out;
}

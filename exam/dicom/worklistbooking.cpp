/*
 * Traces an accession number back to the booking it was made from. Decode splits the text into row
 * and patient number, Find compares these with the database and the instance's Patient ID, and
 * Served derives the identifiers again from a confirmed result. Decode and Served both rely on
 * WorklistQuery::AccessionNumber for the format, so a change there reaches both. Callers must look
 * at found first, since booking and patient may be filled in for a refusal too.
 */
#include "exam/dicom/worklistbooking.h"

#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "exam/dicom/dicomidentity.h"
#include "exam/dicom/worklistquery.h"
#include "platform/system/uitext.h"

using namespace Qt::StringLiterals;

// 0000002A00000539 gives booking 42 and patient 1337. The same text with a small a parses to the
// same numbers but is turned down, because encoding them again gives a capital A. The outputs are
// written only on success.
bool WorklistBooking::Decode(const QString& accession, std::int32_t* booking, std::int32_t* patient) {
  if (accession.size() != 16) return false;
  bool rowOk = false, patientOk = false;
  const quint32 row = accession.left(8).toUInt(&rowOk, 16);
  const quint32 number = accession.mid(8).toUInt(&patientOk, 16);
  // Values above 0x7fffffff would turn negative in the casts below.
  if (!rowOk || !patientOk || row == 0 || number == 0 || row > 0x7fffffffu || number > 0x7fffffffu) return false;
  WorklistEntry entry;
  entry.booking = static_cast<std::int32_t>(row);
  entry.patient = static_cast<std::int32_t>(number);
  // Only the very text the worklist derives (upper case, no sign or space).
  if (WorklistQuery::AccessionNumber(entry) != accession) return false;
  *booking = entry.booking;
  *patient = entry.patient;
  return true;
}

WorklistBooking::Result WorklistBooking::Find(OraSession& session, const QString& accession,
                                              const QString& patientId) {
  Result out;
  // A text of another form is no error: the result stays kNone and the database is not asked.
  if (!Decode(accession, &out.booking, &out.patient)) return out;
  std::int32_t booked = 0;
  OraStatement s;
  s.Open("SelectTimePasient", &session, OracleText::kSelectTimePasient, 1);
  s.BindInt(":id", &out.booking);
  s.DefineInt(&booked, 1);
  s.Execute();
  // Checked before the row count, so that a failed read is not taken for a missing booking.
  if (s.Status() < 0) {
    out.found = Found::kFailed;
    out.why = UI_TR("Lumetra", "timeboken kunne ikke leses fra databasen: %1")
                  .arg(OraErrorText(u"SelectTimePasient"_s, session));
    return out;
  }
  if (s.RowCount() < 1) return out;
  std::int32_t named = 0;
  // Three sources must agree on the patient: the booking's row, the accession number and the
  // Patient ID. A Patient ID that yields no number is refused as well.
  if (booked != out.patient || !DicomIdentity::PatientNumber(patientId, &named) || named != out.patient) {
    out.found = Found::kRefused;
    out.why = UI_TR("Lumetra", "aksesjonsnummeret %1 gjelder en time for en annen pasient enn pasient-ID %2")
                  .arg(accession, patientId);
    return out;
  }
  out.found = Found::kBooking;
  return out;
}

ExaminationOrigin WorklistBooking::Served(const Result& found, const QString& uidRoot, const QString& clinicId) {
  ExaminationOrigin origin;
  if (found.found != Found::kBooking) return origin;
  // Row and patient number are enough, as the accession number and study UID use no other field of
  // the entry.
  WorklistEntry entry;
  entry.booking = found.booking;
  entry.patient = found.patient;
  origin.booking = ExaminationOrigin::Booking{WorklistQuery::AccessionNumber(entry),
                                              QString::fromStdString(WorklistQuery::StudyUid(entry, uidRoot, clinicId))};
  return origin;
}

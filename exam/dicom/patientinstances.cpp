/*
 * Turns a patient's stored examinations into named DICOM visual field instances. Build is the
 * database route: it reads the patient, the examinations, their source devices and bookings, and
 * the trend choices, then passes them to FromRecords, which needs no database and has OpvWriter
 * make each file. A patient, examination, booking or trend choice that cannot be read ends Build
 * with an error text and no instances. Records, numbers, devices and bookings are matched by
 * index, so their order has to stay the same throughout. The test moments are noted on the patient
 * before the first instance is made, because a day's study begins with its first test.
 */
#include "exam/dicom/patientinstances.h"

#include "db/orasession.h"
#include "exam/ctorvadatacontroller.h"
#include "db/orasession.h"
#include "exam/dicom/opvwriter.h"
#include "exam/originrows.h"
#include "exam/sourcedevicestore.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "platform/database/dberrorhandle.h"
#include "patients/patientrecord.h"
#include "platform/system/cp1252.h"
#include "platform/system/uitext.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Each field is taken as a signed 16-bit number. Impossible values, such as month 0, give an
// invalid QDate or QTime, which is passed on as it is.
void NoteTest(DicomPatient& patient, const ExaminationRecord& r) {
  patient.NoteTest(QDate(std::int16_t(r.TestIdfTestDateYear), std::int16_t(r.TestIdfTestDateMonth),
                         std::int16_t(r.TestIdfTestDateDay)),
                   QTime(std::int16_t(r.TestIdfTestTimeHour), std::int16_t(r.TestIdfTestTimeMinute),
                         std::int16_t(r.TestIdfTestTimeSecond)));
}

}  // namespace

// The name fields must be zero-terminated, as their length is found with strlen. A birth date that
// is not a real day becomes an invalid QDate, which FromRecords checks for.
DicomPatient PatientInstances::FromRegister(const PatientRecord& record) {
  DicomPatient patient;
  patient.number = record.pasientnr1;
  patient.surname = FromCp1252(record.etternavn, static_cast<qsizetype>(std::strlen(record.etternavn))).trimmed();
  patient.firstName = FromCp1252(record.fornavn, static_cast<qsizetype>(std::strlen(record.fornavn))).trimmed();
  patient.born = QDate(record.fodselsaar, record.fodselsmaaned, record.fodselsdag);
  // 1 gives M and 2 gives F; another code leaves the sex empty.
  patient.sex = record.kjonn == 1 ? u"M"_s : record.kjonn == 2 ? u"F"_s : QString();
  return patient;
}

// On false, an empty failure means the patient is not in the register and a filled one means the
// database failed. Build chooses its message by this, so failure has to come in empty.
bool PatientInstances::ReadPatient(OraSession& session, std::int32_t number, DicomPatient& patient,
                                   QString& failure) {
  // Quietly: a patient not in the register is this caller's answer, not a
  // database message of its own.
  PatientRecord record;
  record.pasientnr1 = number;
  switch (record.Find(session)) {
    case PatientRecord::Lookup::kFound:
      patient = FromRegister(record);
      return true;
    case PatientRecord::Lookup::kMissing:
      return false;
    case PatientRecord::Lookup::kFailed:
      failure = OraErrorText(u"OraSelectPasientData"_s, session);
      return false;
  }
  return false;
}

// With newest at zero or below, or not less than the number stored, all examinations are taken in
// the order they were read.
PatientInstances PatientInstances::Build(OraSession& session, std::int32_t number, const DicomSettings& settings,
                                         int newest) {
  PatientInstances out;
  QString failure;
  if (!ReadPatient(session, number, out.patient, failure)) {
    out.error = failure.isEmpty()
                    ? UI_TR("Lumetra", "Pasient %1 finnes ikke i registeret.").arg(number)
                    : UI_TR("Lumetra", "Pasientregisteret kunne ikke leses fra databasen: %1").arg(failure);
    return out;
  }
  PerimetriSeries series = ReadPerimetriSeries(session, number);
  if (series.Failed()) {
    out.error = UI_TR("Lumetra", "Pasientens undersøkelser kunne ikke leses fra databasen: %1").arg(series.failure);
    return out;
  }
  // One unreadable examination stops the whole build, so an incomplete set is not passed on as
  // complete.
  if (!series.unreadable.empty()) {
    out.error = UI_TR("Lumetra", "%1 undersøkelser kunne ikke leses: %2")
                    .arg(series.unreadable.size())
                    .arg(series.reason);
    return out;
  }
  const int stored = static_cast<int>(series.items.size());
  // Each day's study begins with its first test, whichever of them are sent.
  for (const ExaminationItem& item : series.items) NoteTest(out.patient, item.record);
  // The cut comes after the loop above on purpose. With tests at 09:00 and 09:20 on one day and
  // newest 1, only the later one is sent, yet the patient still learns of the 09:00 test.
  if (newest > 0 && newest < stored) {
    // Newest first; a record without a valid test moment counts as the oldest.
    const auto moment = [](const ExaminationItem& item) {
      return CTorvaDataController::DateTimeKey(item.record).value_or(-1);
    };
    // Stable, so examinations with equal moments keep the order they were read in and the cut does
    // not vary between them.
    std::stable_sort(series.items.begin(), series.items.end(),
                     [&](const ExaminationItem& a, const ExaminationItem& b) { return moment(a) > moment(b); });
    series.items.resize(static_cast<std::size_t>(newest));
  }
  std::vector<ExaminationRecord> records;
  std::vector<std::int32_t> numbers;
  std::vector<std::optional<SourceDevice>> devices;
  std::vector<std::optional<ExaminationOrigin::Booking>> bookings;
  records.reserve(series.items.size());
  for (const ExaminationItem& item : series.items) {
    records.push_back(item.record);
    numbers.push_back(item.lopenummer);
    devices.push_back(SourceDeviceStore::Read(session, item.lopenummer));
    // An examination's study is never guessed: a booking the database does not give fails the export.
    bool read = false;
    // The read flag, not an empty booking, marks a failure: an examination without a booking is
    // exported as well.
    bookings.push_back(OriginRows::ReadBooking(session, item.lopenummer, &read));
    if (!read) {
      out.error = UI_TR("Lumetra", "Timebestillingen til undersøkelse nr. %1 kunne ikke leses: %2")
                      .arg(item.lopenummer)
                      .arg(OraErrorText(u"OriginRows"_s, session));
      return out;
    }
  }
  // No value means the read failed; an empty list is a valid answer.
  std::optional<std::vector<TrendChoice>> choices = TrendChoices::Read(session, number);
  if (!choices) {
    out.error = UI_TR("Lumetra", "Trendvalgene kunne ikke leses: %1").arg(OraErrorText(u"TrendChoices"_s, session));
    return out;
  }
  // out.patient already carries the moments of the examinations that were cut. stored and
  // trendChoices are filled in afterwards, because FromRecords returns a new object.
  PatientInstances built = FromRecords(out.patient, records, settings, numbers, devices, bookings);
  built.stored = stored;
  built.trendChoices = std::move(*choices);
  return built;
}

// The side lists may be shorter than records. Three records with the single number 5 give 5, -1,
// -1; missing bookings and devices count as none.
PatientInstances PatientInstances::FromRecords(const DicomPatient& patient, const std::vector<ExaminationRecord>& records,
                                               const DicomSettings& settings, const std::vector<std::int32_t>& numbers,
                                               const std::vector<std::optional<SourceDevice>>& devices,
                                               const std::vector<std::optional<ExaminationOrigin::Booking>>& bookings) {
  PatientInstances out;
  out.numbers = numbers;
  out.numbers.resize(records.size(), -1);
  out.bookings = bookings;
  out.bookings.resize(records.size());
  out.patient = patient;
  for (const ExaminationRecord& r : records) NoteTest(out.patient, r);
  const std::int32_t number = patient.number;
  const QByteArray stamp = ToCp1252(out.patient.surname + u", "_s + out.patient.firstName);
  // A view into stamp, which therefore has to outlive the loop.
  const std::string_view text(stamp.constData(), static_cast<std::size_t>(stamp.size()));
  for (std::size_t k = 0; k < records.size(); ++k) {
    // A copy, so the caller's record keeps its own name and birth date while the exported one
    // carries those of the patient passed in.
    ExaminationRecord r = records[k];
    // Cut to 62 bytes; cp1252 uses one byte per character, so no letter is split.
    SetRecordText(r.PatientName, text.substr(0, 62));
    SetRecordText(r.TestIdfPatientName, text);
    // Without a valid birth date the record keeps the one it has.
    if (out.patient.born.isValid()) {
      r.PatientBirthDay = static_cast<std::int16_t>(out.patient.born.day());
      r.PatientBirthMonth = static_cast<std::int16_t>(out.patient.born.month());
      r.PatientBirthYear = static_cast<std::int16_t>(out.patient.born.year());
    }
    r.SourceMark = 4;
    // The altered copy is kept, so that entry k of records, numbers, bookings and instances
    // describes the same examination.
    out.records.push_back(r);
    Instance instance;
    // For patient 1234 and a right eye tested on 5 March 2024 at 09:07:30 this gives
    // 1234_20240305_090730_OD.dcm. Only the eye code S gives OS.
    instance.name = u"%1_%2%3%4_%5%6%7_%8.dcm"_s.arg(number)
                        .arg(std::int16_t(r.TestIdfTestDateYear), 4, 10, QChar(u'0'))
                        .arg(std::int16_t(r.TestIdfTestDateMonth), 2, 10, QChar(u'0'))
                        .arg(std::int16_t(r.TestIdfTestDateDay), 2, 10, QChar(u'0'))
                        .arg(std::int16_t(r.TestIdfTestTimeHour), 2, 10, QChar(u'0'))
                        .arg(std::int16_t(r.TestIdfTestTimeMinute), 2, 10, QChar(u'0'))
                        .arg(std::int16_t(r.TestIdfTestTimeSecond), 2, 10, QChar(u'0'))
                        .arg(std::int16_t(r.TestIdfEye) == 'S' ? u"OS"_s : u"OD"_s);
    // Borrowed from the caller's vector; null when the index is past its end or the entry is
    // empty.
    const SourceDevice* device = k < devices.size() && devices[k] ? &*devices[k] : nullptr;
    instance.file = OpvWriter::Make(r, out.patient, settings, out.bookings[k] ? &*out.bookings[k] : nullptr, device);
    out.instances.push_back(std::move(instance));
  }
  // Reached with an empty record list too, which counts as a success without instances.
  out.ok = true;
  return out;
}

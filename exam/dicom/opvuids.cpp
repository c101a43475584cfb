/*
 * Builds a name from the patient number, the test day or moment and the eye, and has DicomUid turn
 * it into a UID. The names are the identity: a change to their wording or number format gives
 * examinations already exported new UIDs.
 */
#include "exam/dicom/opvuids.h"

#include "exam/dicom/dicomuid.h"
#include "exam/examinationrecord.h"

#include <algorithm>

namespace {

// The numbers are not padded: 7 March 2024 is "2024-3-7".
QByteArray Day(const ExaminationRecord& r) {
  return QByteArray::number(std::int16_t(r.TestIdfTestDateYear)) + '-' +
         QByteArray::number(std::int16_t(r.TestIdfTestDateMonth)) + '-' +
         QByteArray::number(std::int16_t(r.TestIdfTestDateDay));
}

// The eye goes in as its character code, so a right eye ('D') at 09:05:00 ends in "T9:5:0/68".
QByteArray Moment(const ExaminationRecord& r) {
  return Day(r) + 'T' + QByteArray::number(std::int16_t(r.TestIdfTestTimeHour)) + ':' +
         QByteArray::number(std::int16_t(r.TestIdfTestTimeMinute)) + ':' +
         QByteArray::number(std::int16_t(r.TestIdfTestTimeSecond)) + '/' +
         QByteArray::number(std::int16_t(r.TestIdfEye));
}

}  // namespace

bool OpvUids::Usable(const ExaminationOrigin::Booking& booking) {
  const QByteArray accession = booking.accessionNumber.toLatin1();
  // The backslash is barred because DICOM uses it to separate values.
  return DicomUid::Valid(booking.studyInstanceUid.toStdString()) && !accession.isEmpty() && accession.size() <= 16 &&
         std::all_of(accession.begin(), accession.end(), [](char c) { return c > ' ' && c < 127 && c != '\\'; });
}

OpvUids OpvUids::Of(const QString& root, std::int32_t patientNumber, const ExaminationRecord& r,
                    const ExaminationOrigin::Booking* booking) {
  const QByteArray patient = QByteArray::number(patientNumber);
  OpvUids u;
  // The worklist's study wins over the study of the day.
  if (booking && Usable(*booking)) {
    u.study = booking->studyInstanceUid.toStdString();
    u.accessionNumber = booking->accessionNumber.toStdString();
  } else {
    // The name holds the day without the eye, so both eyes tested on one day share a study.
    u.study = DicomUid::FromName(root, "lumetra/study/" + patient + '/' + Day(r));
  }
  // The prefixes keep the three UIDs apart, as the rest of their names is the same.
  u.measurementSeries = DicomUid::FromName(root, "lumetra/series/opv/" + patient + '/' + Moment(r));
  u.reportSeries = DicomUid::FromName(root, "lumetra/series/pdf/" + patient + '/' + Moment(r));
  u.instance = DicomUid::FromName(root, "lumetra/opv/" + patient + '/' + Moment(r));
  return u;
}

std::string OpvUids::Report(const QString& root, std::int32_t patientNumber, const ExaminationRecord& r,
                            const QString& analysis) {
  return DicomUid::FromName(root, "lumetra/pdf/" + QByteArray::number(patientNumber) + '/' + Moment(r) + '/' +
                                      analysis.toUtf8());
}

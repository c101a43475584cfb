/*
 * Builds distinct name texts from patient, test moment and eye and hashes them under the root, so
 * the same examination gets the same UIDs each time. The texts are the identity: altering a
 * prefix, separator or number format changes the UIDs of examinations already exported.
 */
#include "exam/dicom/opvuids.h"

#include "exam/dicom/dicomuid.h"
#include "exam/examinationrecord.h"

namespace {

// No zero padding: month 3 and day 5 are written as 3-5.
QByteArray Day(const ExaminationRecord& r) {
  return QByteArray::number(std::int16_t(r.TestIdfTestDateYear)) + '-' +
         QByteArray::number(std::int16_t(r.TestIdfTestDateMonth)) + '-' +
         QByteArray::number(std::int16_t(r.TestIdfTestDateDay));
}

QByteArray Moment(const ExaminationRecord& r) {
  return Day(r) + 'T' + QByteArray::number(std::int16_t(r.TestIdfTestTimeHour)) + ':' +
         QByteArray::number(std::int16_t(r.TestIdfTestTimeMinute)) + ':' +
         QByteArray::number(std::int16_t(r.TestIdfTestTimeSecond)) + '/' +
         QByteArray::number(std::int16_t(r.TestIdfEye));
}

}  // namespace

OpvUids OpvUids::Of(const QString& root, std::int32_t patientNumber, const ExaminationRecord& r) {
  const QByteArray patient = QByteArray::number(patientNumber);
  OpvUids u;
  // Only the day enters, so both eyes and all tests of a patient's day share the study; the names
  // below add time and eye.
  u.study = DicomUid::FromName(root, "lumetra/study/" + patient + '/' + Day(r));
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

/*
 * Decides whether a DICOM instance belongs to a register patient, and words the refusal when it
 * does not. PatientNumber turns the ID into the number to look up; Refusal then compares birth
 * date, name and sex in that order and returns the first difference.
 */
#include "exam/dicom/dicomidentity.h"

#include "exam/identitycomparison.h"
#include "platform/system/uitext.h"

using namespace Qt::StringLiterals;

namespace {

QString DateText(const QDate& date) { return date.toString(u"dd-MM-yyyy"_s); }

// The birth date is cleared in a copy, as the text is for a differing name, reported only after
// the dates have passed.
QString NameText(const PatientIdentity& identity) {
  PatientIdentity name = identity;
  name.born = {};
  return IdentityComparison::Describe(name);
}

}  // namespace

bool DicomIdentity::PatientNumber(const QString& patientId, std::int32_t* number) {
  qsizetype from = 0, to = patientId.size();
  while (from < to && patientId[from] == u' ') ++from;
  while (to > from && patientId[to - 1] == u' ') --to;
  const QStringView digits = QStringView(patientId).mid(from, to - from);
  // "010153" and "0" are refused here, while " 1250 " has been trimmed to 1250. The digit test
  // below is needed because toInt alone would take a sign.
  if (digits.isEmpty() || digits.front() == u'0') return false;
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  const int value = digits.toInt(&ok);
  if (!ok) return false;  // beyond a patient number's range
  *number = value;
  return true;
}

QString DicomIdentity::NoNumberText(const QString& patientId) {
  return UI_TR("Lumetra", "pasient-ID «%1» er ikke et pasientnummer slik registeret skriver det").arg(patientId);
}

QString DicomIdentity::Refusal(const OpvReader::Result& instance, const DicomPatient& patient) {
  if (!instance.born.isValid()) return UI_TR("Lumetra", "filen oppgir ingen fødselsdato");
  // A register without a valid birth date cannot contradict the file's; name and sex then decide.
  if (patient.born.isValid() && instance.born != patient.born)
    return UI_TR("Lumetra", "fødselsdatoen %1 stemmer ikke med registerets %2")
        .arg(DateText(instance.born), DateText(patient.born));
  PatientIdentity delivered = PatientIdentity::FromName(instance.patientName);
  delivered.sex = instance.sex;
  const PatientIdentity registered =
      IdentityComparison::OfRegister(patient.surname, patient.firstName, patient.born, patient.sex);
  const IdentityComparison::Verdict verdict = IdentityComparison::Compare(delivered, registered);
  if (verdict.nameDiffers)
    return UI_TR("Lumetra", "navnet %1 stemmer ikke med registerets %2").arg(NameText(delivered), NameText(registered));
  if (verdict.sexDiffers)
    return UI_TR("Lumetra", "kjønnet %1 stemmer ikke med registerets %2").arg(delivered.sex, registered.sex);
  return {};
}

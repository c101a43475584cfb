/*
 * Turns an examination record into the texts that identify it on a page, and looks up what is
 * noted about it in lines of key, tab and text. MomentKey builds the key, CarriedOf finds the
 * line, and MarkOf and DeviceVfiOf interpret its text. MarkedOfTrend instead compares only the
 * key's tail, to find lines from other times.
 */
#include "controls/charts/pageidentity.h"

#include "controls/charts/fieldpainter.h"
#include "controls/analysis/recordfacts.h"
#include "exam/recordtext.h"
#include "platform/system/uitext.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString Text(std::string_view bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace

// Missing facts stay empty strings: a birth date DayNumber turns down, a patient number of zero or
// less. The age is cut to whole years, 67.9 to 67.
PageIdentity PageIdentity::Of(const ExaminationRecord& r) {
  PageIdentity id;
  id.patientName = Text(RecordText(r.PatientName)).trimmed();
  if (RecordFacts::DayNumber(std::int16_t(r.PatientBirthYear), std::int16_t(r.PatientBirthMonth),
                             std::int16_t(r.PatientBirthDay)))
    id.birthDate = QString::asprintf("%02d-%02d-%d", int(std::int16_t(r.PatientBirthDay)),
                                     int(std::int16_t(r.PatientBirthMonth)), int(std::int16_t(r.PatientBirthYear)));
  id.patientNumber = r.PatientNummer > 0 ? QString::number(r.PatientNummer) : QString();
  id.ident = Text(RecordText(r.PatientIdent)).trimmed();
  id.eye = FieldPainter::EyeName(r);
  id.examined = FieldPainter::DateTime(r);
  // Without the patient's birth date the age is the one the examination gives: marked so.
  if (const auto age = RecordFacts::AgeAtTest(r))
    id.age = id.birthDate.isEmpty() ? UI_TR("Lumetra", "%1 år (undersøkelsens)").arg(static_cast<int>(std::floor(*age)))
                                    : UI_TR("Lumetra", "%1 år").arg(static_cast<int>(std::floor(*age)));
  return id;
}

// The time fills the first 14 characters, which MarkedOfTrend cuts by position: 5 March 2024 at
// 09:07:30 gives 20240305090730, then the eye character, "/device/program". Changing the format
// breaks the match with lines already written.
QString PageIdentity::MomentKey(const ExaminationRecord& r) {
  return QString::asprintf("%04d%02d%02d%02d%02d%02d%c/%d/%d", int(std::int16_t(r.TestIdfTestDateYear)),
                           int(std::int16_t(r.TestIdfTestDateMonth)), int(std::int16_t(r.TestIdfTestDateDay)),
                           int(std::int16_t(r.TestIdfTestTimeHour)), int(std::int16_t(r.TestIdfTestTimeMinute)),
                           int(std::int16_t(r.TestIdfTestTimeSecond)), char(std::int16_t(r.TestIdfEye) & 0x7f),
                           int(std::int16_t(r.TestIdfDevice)), int(r.TestIdfProgrammNumber));
}

// Dates come in the order of the lines, one for each match, rebuilt from the key: 20240305 becomes
// 05-03-2024.
QStringList PageIdentity::MarkedOfTrend(const ExaminationRecord& like, const QString& marks) {
  QStringList dates;
  const QString group = MomentKey(like).mid(14);  // eye, device and program
  for (QStringView line : QStringView(marks).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringView key = line.left(line.indexOf(u'\t'));
    if (key.size() > 14 && key.mid(14) == group)
      dates << key.mid(6, 2).toString() + u'-' + key.mid(4, 2) + u'-' + key.left(4);
  }
  return dates;
}

QString PageIdentity::CarriedOf(const ExaminationRecord& r, const QString& marks) {
  if (marks.isEmpty()) return {};
  // The tab closes the key, so program 1 doesn't match a line for program 12. The first matching
  // line wins.
  const QString key = MomentKey(r) + u'\t';
  for (QStringView line : QStringView(marks).split(u'\n'))
    if (line.startsWith(key)) return line.mid(key.size()).toString();
  return {};
}

// No line, text that isn't a number and values outside 0 to 100 all give no value; "91.5" is read,
// "91,5" is not.
std::optional<double> PageIdentity::DeviceVfiOf(const ExaminationRecord& r, const QString& lines) {
  bool ok = false;
  const double percent = CarriedOf(r, lines).toDouble(&ok);
  return ok && percent >= 0 && percent <= 100 ? std::optional<double>(percent) : std::nullopt;
}

QString PageIdentity::MarkOf(const ExaminationRecord& r, const QString& marks) {
  const QString carried = CarriedOf(r, marks);
  return carried.isEmpty() ? QString() : UI_TR("Lumetra", "Identitet avviker: tatt av %1").arg(carried);
}

// Two examinations with the same date show that date once, followed by the count; a single one
// shows no count.
QString PageIdentity::ExaminedRange(const ExaminationRecord& first, const ExaminationRecord& last, int count) {
  const QString a = FieldPainter::Date(first), b = FieldPainter::Date(last);
  const QString span = a == b ? a : a + u" – "_s + b;
  return count == 1 ? span : UI_TR("Lumetra", "%1 (%2 undersøkelser)").arg(span).arg(count);
}

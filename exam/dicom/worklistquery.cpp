/*
 * Reads a worklist query, tests bookings against it and builds the answers. Read keeps a UTF-8
 * copy of the whole identifier and picks out the matching keys; Matches applies them to an entry,
 * and Answer fills in another copy of the identifier. From and To turn the date key into the span
 * of days it concerns. Accession number and study UID are computed from the entry each time, so
 * the same booking gets the same values in every answer under the same root and clinic.
 */
#include "exam/dicom/worklistquery.h"

#include "exam/dicom/dicomuid.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A missing tag reads as an empty text, which the matching takes as no restriction. The const_cast
// is there because DCMTK's search is not a const method.
QString Text(const DcmItem& item, const DcmTagKey& tag) {
  OFString value;
  if (const_cast<DcmItem&>(item).findAndGetOFStringArray(tag, value).bad()) return {};
  return QString::fromUtf8(value.c_str()).trimmed();
}

// * any run of characters, ? one character; the rest literally.
bool Wild(const QString& pattern, const QString& value, Qt::CaseSensitivity cs) {
  // On a mismatch the latest star takes in one more character and matching restarts just after it.
  // A*C against ABCC: the star first covers nothing, then B, then BC, and the last C matches. Only
  // the latest star need be retried, so the loop needs no recursion.
  const qsizetype n = pattern.size(), m = value.size();
  qsizetype p = 0, v = 0, star = -1, resume = 0;
  while (v < m) {
    if (p < n && pattern[p] == u'*') {
      star = p++;
      resume = v;
    } else if (p < n && (pattern[p] == u'?' || QString::compare(pattern.mid(p, 1), value.mid(v, 1), cs) == 0)) {
      ++p;
      ++v;
    } else if (star >= 0) {
      p = star + 1;
      v = ++resume;
    } else {
      return false;
    }
  }
  while (p < n && pattern[p] == u'*') ++p;
  // Pattern left over means the value was too short, as with ABC against AB.
  return p == n;
}

// An empty key or a lone star lets every value through.
bool Key(const QString& key, const QString& value, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  return key.isEmpty() || key == u"*"_s || Wild(key, value, cs);
}

QDate ParseDate(const QString& text) { return QDate::fromString(text, u"yyyyMMdd"_s); }

// A time of day in seconds from a partial TM value: missing parts are the
// earliest (from) or the latest (to) they can be. -1: not a time.
int ParseTime(QString text, bool latest) {
  // A fraction of a second is dropped. What remains must be HH, HHMM or HHMMSS: 14 becomes 50400
  // as a lower bound and 53999, which is 14:59:59, as an upper one.
  text = text.section(u'.', 0, 0);
  if (text.isEmpty() || text.size() % 2 != 0 || text.size() > 6) return -1;
  int parts[3] = {0, latest ? 59 : 0, latest ? 59 : 0};
  for (qsizetype i = 0; i < text.size() / 2; ++i) {
    bool ok = false;
    parts[i] = text.mid(i * 2, 2).toInt(&ok);
    if (!ok) return -1;
  }
  // Second 60 is let through because TM allows it for a leap second.
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 60) return -1;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// A single value or a range: A-B, A-, -B.
bool DateMatches(const QString& key, const QDate& date) {
  if (key.isEmpty()) return true;
  if (!key.contains(u'-')) return ParseDate(key) == date;
  // Both ends belong to the range. A bound that is given but unreadable fails the match instead of
  // leaving that side open.
  const QString from = key.section(u'-', 0, 0), to = key.section(u'-', 1);
  if (!from.isEmpty() && (!ParseDate(from).isValid() || date < ParseDate(from))) return false;
  if (!to.isEmpty() && (!ParseDate(to).isValid() || date > ParseDate(to))) return false;
  // A lone hyphen has no bound at all and matches nothing.
  return !from.isEmpty() || !to.isEmpty();
}

bool TimeMatches(const QString& key, const QTime& time) {
  if (key.isEmpty()) return true;
  const int at = time.msecsSinceStartOfDay() / 1000;
  // A single time is used as both bounds, so 1430 covers 14:30:00 to 14:30:59.
  const QString from = key.contains(u'-') ? key.section(u'-', 0, 0) : key;
  const QString to = key.contains(u'-') ? key.section(u'-', 1) : key;
  if (from.isEmpty() && to.isEmpty()) return false;
  const int lower = from.isEmpty() ? 0 : ParseTime(from, false);
  // An open end gets 86400, above the last second of a day, 86399. An unreadable bound is -1 and
  // fails the test below.
  const int upper = to.isEmpty() ? 86400 : ParseTime(to, true);
  return lower >= 0 && upper >= 0 && at >= lower && at <= upper;
}

// Writes only attributes the query asked for; a tag that is absent stays absent.
void Fill(DcmItem& item, const DcmTagKey& tag, const QString& value) {
  if (item.tagExists(tag)) item.putAndInsertString(tag, value.toUtf8().constData());
}

}  // namespace

std::optional<WorklistQuery> WorklistQuery::Read(const DcmDataset& identifier) {
  // Works on a copy because the conversion to UTF-8 changes the dataset, and Answer later needs
  // the converted keys.
  auto keys = std::make_shared<DcmDataset>(identifier);
  OFString charset;
  keys->findAndGetOFStringArray(DCM_SpecificCharacterSet, charset);
  // A query without a character set, or with ISO_IR 6, is plain ASCII and so already valid UTF-8.
  // Only a conversion that fails makes Read give up.
  if (!charset.empty() && charset != "ISO_IR 192" && charset != "ISO_IR 6" && keys->convertToUTF8().bad())
    return std::nullopt;
  WorklistQuery q;
  q.m_patientId = Text(*keys, DCM_PatientID);
  q.m_accession = Text(*keys, DCM_AccessionNumber);
  q.m_name = Text(*keys, DCM_PatientName);
  DcmItem* step = nullptr;
  // Only the first item of the sequence is read. Without one the four step keys stay empty and
  // restrict nothing.
  if (keys->findAndGetSequenceItem(DCM_ScheduledProcedureStepSequence, step, 0).good() && step) {
    q.m_modality = Text(*step, DCM_Modality);
    q.m_station = Text(*step, DCM_ScheduledStationAETitle);
    q.m_date = Text(*step, DCM_ScheduledProcedureStepStartDate);
    q.m_time = Text(*step, DCM_ScheduledProcedureStepStartTime);
  }
  q.m_keys = std::move(keys);
  return q;
}

// Every key must match. The station is compared with the caller's own title, so a query naming
// another station finds nothing, and only the name ignores case: hansen* finds Hansen^Kari.
bool WorklistQuery::Matches(const WorklistEntry& entry, const QString& caller) const {
  const QString name = entry.family + u'^' + entry.given;
  return Key(m_patientId, QString::number(entry.patient)) && Key(m_accession, AccessionNumber(entry)) &&
         Key(m_name, name, Qt::CaseInsensitive) && Key(m_modality, u"OPV"_s) && Key(m_station, caller) &&
         DateMatches(m_date, entry.start.date()) && TimeMatches(m_time, entry.start.time());
}

// No date key means today. A range without a start begins 31 days before its end: -20240331 gives
// 29 February 2024. A date that cannot be read comes back invalid.
QDate WorklistQuery::From(const QDate& today) const {
  if (m_date.isEmpty()) return today;
  if (!m_date.contains(u'-')) return ParseDate(m_date);
  const QDate from = ParseDate(m_date.section(u'-', 0, 0));
  return from.isValid() ? from : ParseDate(m_date.section(u'-', 1)).addDays(-31);
}

QDate WorklistQuery::To(const QDate& today) const {
  if (m_date.isEmpty()) return today;
  if (!m_date.contains(u'-')) return ParseDate(m_date);
  const QDate to = ParseDate(m_date.section(u'-', 1));
  // An open end reaches 31 days past the start: 20240301- ends on 1 April 2024. From does not call
  // To, so the two cannot loop.
  return to.isValid() ? to : From(today).addDays(31);
}

// Each number is padded to eight digits, so the text is 16 long, the most an SH value may have.
// Booking 255 and patient 4096 give 000000FF00001000. WorklistBooking::Decode depends on this
// exact form.
QString WorklistQuery::AccessionNumber(const WorklistEntry& entry) {
  return u"%1%2"_s.arg(quint32(entry.booking), 8, 16, QChar(u'0'))
      .arg(quint32(entry.patient), 8, 16, QChar(u'0'))
      .toUpper();
}

// The name must stay as it is, down to the spaces: WorklistBooking::Served derives the study again
// from it, and any change would part it from UIDs already handed out.
std::string WorklistQuery::StudyUid(const WorklistEntry& entry, const QString& uidRoot, const QString& clinicId) {
  return DicomUid::FromName(uidRoot, (u"worklist "_s + clinicId + u' ' + AccessionNumber(entry)).toUtf8());
}

// Needs the keys that Read stored. Attributes not filled in below go back as the query sent them.
std::unique_ptr<DcmDataset> WorklistQuery::Answer(const WorklistEntry& entry, const QString& caller,
                                                  const QString& uidRoot, const QString& clinicId) const {
  auto answer = std::make_unique<DcmDataset>(*m_keys);
  // Set whether or not it was asked for, since Fill writes UTF-8.
  answer->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
  const QString accession = AccessionNumber(entry);
  Fill(*answer, DCM_PatientID, QString::number(entry.patient));
  Fill(*answer, DCM_PatientName, entry.family + u'^' + entry.given);
  Fill(*answer, DCM_PatientBirthDate, entry.born.isValid() ? entry.born.toString(u"yyyyMMdd"_s) : QString());
  Fill(*answer, DCM_PatientSex, entry.sex);
  Fill(*answer, DCM_AccessionNumber, accession);
  Fill(*answer, DCM_RequestedProcedureID, accession);
  Fill(*answer, DCM_RequestedProcedureDescription, u"Perimetri"_s);
  Fill(*answer, DCM_StudyInstanceUID, QString::fromStdString(StudyUid(entry, uidRoot, clinicId)));
  DcmItem* step = nullptr;
  // Fills the same first item that Read took its keys from.
  if (answer->findAndGetSequenceItem(DCM_ScheduledProcedureStepSequence, step, 0).good() && step) {
    Fill(*step, DCM_Modality, u"OPV"_s);
    Fill(*step, DCM_ScheduledStationAETitle, caller);
    Fill(*step, DCM_ScheduledProcedureStepStartDate, entry.start.date().toString(u"yyyyMMdd"_s));
    Fill(*step, DCM_ScheduledProcedureStepStartTime, entry.start.time().toString(u"HHmmss"_s));
    Fill(*step, DCM_ScheduledProcedureStepID, accession);
    Fill(*step, DCM_ScheduledProcedureStepDescription, u"Perimetri"_s);
  }
  return answer;
}

// Sums up the restricting keys in one line, each value cut at 64 characters. For a name it says
// only that one was given, which keeps the name itself out of the text.
QString WorklistQuery::Describe() const {
  QStringList keys;
  auto add = [&](const char* label, const QString& value) {
    if (!value.isEmpty() && value != u"*"_s) keys << QString::fromLatin1(label) + u' ' + value.left(64);
  };
  add("pasient-ID", m_patientId);
  add("aksesjonsnummer", m_accession);
  if (!m_name.isEmpty() && m_name != u"*"_s) keys << u"navn (oppgitt)"_s;
  add("modalitet", m_modality);
  add("AE-tittel", m_station);
  add("dato", m_date);
  add("tid", m_time);
  return keys.isEmpty() ? u"alle"_s : keys.join(u", "_s);
}

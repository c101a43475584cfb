/*
 * Turns values into DICOM attributes and back, and catches the reason behind DCMTK's failures.
 * PutPatientAndStudy builds the patient and study attributes out of PutText, Date and Time; Text,
 * DateOf and TimeOf go the other way and give an empty or invalid value for input they can't use.
 * QuietLog has to run before TakeLastDcmtkError has anything to return, and the error must be
 * fetched on the thread where it was logged.
 */
#include "exam/dicom/dicomitems.h"

#include "exam/dicom/dicompatient.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <dcmtk/oflog/oflog.h>
#include <dcmtk/oflog/spi/logevent.h>

#include <cstdio>

namespace DicomItems {

namespace {

thread_local std::string t_lastError;

// DCMTK's log lines are kept, not printed: the last error of each thread is the
// reason a failure that DCMTK reports only in its log (a rejection's) gives.
class KeepLastError : public dcmtk::log4cplus::Appender {
 public:
  // log4cplus needs this call in the derived destructor: it closes the appender through a virtual
  // call, which the base destructor could no longer make.
  ~KeepLastError() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const dcmtk::log4cplus::spi::InternalLoggingEvent& event) override {
    const std::string& message = event.getMessage();
    // DcmSCU tells a rejection's result, source and reason only as a debug line.
    if (event.getLogLevel() >= dcmtk::log4cplus::ERROR_LOG_LEVEL || message.rfind("Association Rejected", 0) == 0)
      t_lastError = message;
  }
};

}  // namespace

void QuietLog() {
  // The static's initializer runs once even when several threads arrive together, so repeated
  // calls cost nothing and add no second appender.
  static const bool once = [] {
    OFLog::configure(OFLogger::ERROR_LOG_LEVEL);
    dcmtk::log4cplus::Logger root = dcmtk::log4cplus::Logger::getRoot();
    root.removeAllAppenders();
    root.addAppender(dcmtk::log4cplus::SharedAppenderPtr(new KeepLastError));
    // Overrides the root's error level for the network loggers alone, so that the rejection line
    // reaches append, which drops their other debug lines.
    OFLog::getLogger("dcmtk.dcmnet").setLogLevel(OFLogger::DEBUG_LOG_LEVEL);
    return true;
  }();
  (void)once;
}

QString TakeLastDcmtkError() {
  QString text = QString::fromLocal8Bit(t_lastError.c_str()).simplified();
  // Cleared so that a later failure without a log line isn't given this reason.
  t_lastError.clear();
  return text;
}

void PutCode(DcmItem& item, const char* value, const char* scheme, const char* meaning) {
  item.putAndInsertString(DCM_CodeValue, value);
  item.putAndInsertString(DCM_CodingSchemeDesignator, scheme);
  item.putAndInsertString(DCM_CodeMeaning, meaning);
}

DcmItem& Append(DcmItem& item, const DcmTagKey& sequence) {
  DcmItem* added = nullptr;
  // Item number -2 tells DCMTK to append a new item; the dataset owns it.
  item.findOrCreateSequenceItem(sequence, added, -2);
  return *added;
}

void PutText(DcmItem& item, const DcmTagKey& tag, const QString& text) {
  item.putAndInsertString(tag, text.toUtf8().constData());
}

void PutPatientAndStudy(DcmItem& ds, const DicomPatient& p, const std::string& studyUid, const QDate& date,
                        const QTime& time, const std::string& accessionNumber) {
  const std::string day = Date(date);
  PutText(ds, DCM_PatientName, p.surname + u'^' + p.firstName);
  ds.putAndInsertString(DCM_PatientID, std::to_string(p.number).c_str());
  ds.putAndInsertString(DCM_PatientBirthDate, Date(p.born).c_str());
  ds.putAndInsertString(DCM_PatientSex, p.sex.toLatin1().constData());
  if (p.bornUnchecked)
    PutText(ds, DCM_PatientComments, QStringLiteral("Birth date as the perimeter gave it, not checked against the register"));
  ds.putAndInsertString(DCM_StudyInstanceUID, studyUid.c_str());
  ds.putAndInsertString(DCM_StudyDate, day.c_str());
  // The earlier of this test and the day's first noted one: with 09:10:00 noted, a test at
  // 09:25:00 gets 091000.
  ds.putAndInsertString(DCM_StudyTime, Time(p.StudyTime(date, time)).c_str());
  ds.putAndInsertString(DCM_ReferringPhysicianName, "");
  ds.putAndInsertString(DCM_StudyID, day.c_str());
  ds.putAndInsertString(DCM_AccessionNumber, accessionNumber.c_str());
  ds.putAndInsertString(DCM_StudyDescription, "Perimetri");
}

DicomPatient PatientOf(const DicomPatient& registered, const QDate& recordBirth) {
  DicomPatient p = registered;
  if (!p.born.isValid() && recordBirth.isValid()) {
    p.born = recordBirth;
    p.bornUnchecked = true;
  }
  return p;
}

std::string Date(const QDate& date) {
  // DICOM dates have exactly eight digits, so a year needing a fifth gives an empty value.
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
  return text;
}

std::string Time(const QTime& time) {
  if (!time.isValid()) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", time.hour(), time.minute(), time.second());
  return text;
}

QString Text(DcmItem& item, const DcmTagKey& tag) {
  OFString value;
  // Several values come back as one string, joined by backslashes.
  if (item.findAndGetOFStringArray(tag, value).bad()) return {};
  return QString::fromUtf8(value.c_str(), static_cast<qsizetype>(value.size())).trimmed();
}

QDate DateOf(const std::string& da) {
  if (da.size() < 8) return {};
  return QDate::fromString(QString::fromLatin1(da.substr(0, 8).c_str()), QStringLiteral("yyyyMMdd"));
}

QTime TimeOf(const std::string& tm) {
  if (tm.size() < 4) return {};
  const QString t = QString::fromLatin1(tm.c_str());
  // Seconds may be absent and fractions are ignored: 0930 gives 09:30:00 and 093015.5 gives
  // 09:30:15. An hour of 25 gives an invalid time.
  const int h = t.mid(0, 2).toInt(), m = t.mid(2, 2).toInt(), s = tm.size() >= 6 ? t.mid(4, 2).toInt() : 0;
  return QTime(h, m, s);
}

}  // namespace DicomItems

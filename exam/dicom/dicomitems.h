#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <string>

struct DicomPatient;
class DcmItem;
class DcmTagKey;

// Small helpers shared by the instance writers and readers.
namespace DicomItems {

// DCMTK's own log is silent: its reasons reach the user in the program's lines.
void QuietLog();
// The last error DCMTK logged on this thread since the last call (empty: none),
// on one line.
QString TakeLastDcmtkError();
// A coded entry: Code Value, Coding Scheme Designator, Code Meaning.
void PutCode(DcmItem& item, const char* value, const char* scheme, const char* meaning);
// A new item appended to the sequence at tag.
DcmItem& Append(DcmItem& item, const DcmTagKey& sequence);
void PutText(DcmItem& item, const DcmTagKey& tag, const QString& text);
// The Patient module, and the General Study module of the study of the day of a
// test at the time: its time is the day's first test. The Accession Number is the
// worklist booking's, empty without one.
void PutPatientAndStudy(DcmItem& item, const DicomPatient& patient, const std::string& studyUid, const QDate& day,
                        const QTime& time, const std::string& accessionNumber = {});
// The patient of an instance of the record: the register's, with the record's
// birth date, marked as unchecked, where the register has none.
DicomPatient PatientOf(const DicomPatient& registered, const QDate& recordBirth);
std::string Date(const QDate& date);  // YYYYMMDD, empty for an invalid date
std::string Time(const QTime& time);  // HHMMSS, empty for an invalid time
// The text of an element (empty when absent), converted from UTF-8.
QString Text(DcmItem& item, const DcmTagKey& tag);
QDate DateOf(const std::string& da);
QTime TimeOf(const std::string& tm);

}  // namespace DicomItems

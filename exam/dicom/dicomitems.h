#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <string>

class DcmItem;
class DcmTagKey;

// Small helpers shared by the instance writers and readers.
namespace DicomItems {

// A coded entry: Code Value, Coding Scheme Designator, Code Meaning.
void PutCode(DcmItem& item, const char* value, const char* scheme, const char* meaning);
// A new item appended to the sequence at tag.
DcmItem& Append(DcmItem& item, const DcmTagKey& sequence);
void PutText(DcmItem& item, const DcmTagKey& tag, const QString& text);
std::string Date(const QDate& date);  // YYYYMMDD, empty for an invalid date
std::string Time(const QTime& time);  // HHMMSS, empty for an invalid time
// The text of an element (empty when absent), converted from UTF-8.
QString Text(DcmItem& item, const DcmTagKey& tag);
QDate DateOf(const std::string& da);
QTime TimeOf(const std::string& tm);

}  // namespace DicomItems

#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the 8-bit code page of the record's text fields and of the texts
// that the database client hands to and from the program. The five bytes the code
// page leaves undefined map to the C1 controls of the same value, so every byte
// survives a round trip through Unicode text.
QString FromCp1252(const char* bytes, qsizetype size);
inline QString FromCp1252(const QByteArray& bytes) { return FromCp1252(bytes.constData(), bytes.size()); }

// A character the code page lacks becomes '?'.
QByteArray ToCp1252(const QString& text);

#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// UIDs that follow from what they name: the same name gives the same UID on every
// run and workstation, so an examination exported again keeps its SOP Instance
// UID without anything stored. Under the clinic's root when the profile gives one,
// else a 2.25. UID from a name-based (SHA-1) UUID.
class DicomUid {
 public:
  static std::string FromName(const QString& root, const QByteArray& name);
  // The digits of the 128-bit number, most significant first (no leading zeros).
  static std::string Decimal(const unsigned char (&bytes)[16]);
  // Whether text is a valid UID: at most 64 characters, digit components without
  // leading zeros, separated by single dots.
  static bool Valid(const std::string& text);
};

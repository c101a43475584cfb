#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// The private profile file with the Windows semantics: sections and keys are
// case-insensitive, a missing key gives the default, integers are read from the
// leading digits, and a write keeps every byte of the rest of the file as it was.
// The text is read and written in the file's own encoding: UTF-8 when it is
// that, else the Windows code page (Windows-1252) that profiles written on
// Windows are in. A file that is not a text profile (a database, say) is never
// written.
class ProfileFile {
 public:
  // LUMETRA_PROFILE when set, else XYZXYZ.INI in the user's configuration folder.
  static QString DefaultPath();

  static QString GetString(const QString& path, const QString& section, const QString& key,
                           const QString& defaultValue = {});
  static int GetInt(const QString& path, const QString& section, const QString& key, int defaultValue);
  // Several integers of one section, read in one pass.
  static std::vector<int> GetInts(const QString& path, const QString& section, const QStringList& keys,
                                  int defaultValue);
  // Whether the file is missing or a text profile: no control bytes besides tab,
  // line breaks and form feed, at most 1 MiB.
  static bool IsTextProfile(const QString& path);
  // False when the file cannot be written, is not a text profile, or the value
  // holds a line break or a character the file's encoding lacks; the old file
  // then stays as it was. The new file replaces the old one whole (renamed over it).
  static bool WriteString(const QString& path, const QString& section, const QString& key,
                          const QString& value);
  // Several keys of one section in one write: all of them or, on failure, none.
  static bool WriteStrings(const QString& path, const QString& section,
                           const QList<QPair<QString, QString>>& entries);
};

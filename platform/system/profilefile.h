#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// The private profile file with the Windows semantics: sections and keys are
// case-insensitive, a missing key gives the default, integers are read from the
// leading digits, and a write keeps the rest of the file as it was.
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
  // False when the file cannot be written; the old file then stays as it was.
  static bool WriteString(const QString& path, const QString& section, const QString& key,
                          const QString& value);
  // Several keys of one section in one write: all of them or, on failure, none.
  static bool WriteStrings(const QString& path, const QString& section,
                           const QList<QPair<QString, QString>>& entries);
};

#pragma once

#include <QByteArray>
#include <QString>

// Files of the program's user alone, whatever the process's umask: files are
// made 0600 and the folders made for them 0700; a folder that exists already is
// left as it is.
class PrivateFile {
 public:
  // Makes the folder and every missing folder above it, each 0700. True when the
  // folder exists afterwards.
  static bool MakeFolder(const QString& folder, QString* why = nullptr);
  // Writes the whole file anew: into a new 0600 file beside it that replaces it
  // once complete, so a reader never meets half a file. With sync the bytes and
  // the replacement are on the disk when it returns true. On failure nothing is
  // left behind and the old file, if any, is unchanged.
  static bool Write(const QString& path, const QByteArray& bytes, bool sync, QString* why = nullptr);
  // Makes an empty 0600 file at a path where none exists (for a writer that
  // opens by name afterwards, which keeps the mode of what it finds).
  static bool Create(const QString& path, QString* why = nullptr);
  // A small file (a mark, a number) read whole with the system's calls alone:
  // at most limit bytes of it; empty when it is missing or cannot be read.
  static QByteArray ReadSmall(const QString& path, int limit = 64);
  // Makes the folder's changes (a file made, renamed or removed) durable.
  static bool SyncFolder(const QString& folder);
};

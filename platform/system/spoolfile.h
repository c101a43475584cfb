#pragma once

#include <QByteArray>
#include <QString>

// A file of the user alone (made 0600 when missing) that is appended to at its
// end and emptied, opened by name for one use and closed with the object: the
// system's calls with no buffer between, so a save that appends a line pays a
// write, not a library's checks of the file.
class SpoolFile {
 public:
  explicit SpoolFile(const QString& path) : m_path(path) {}
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Opens it to read and append, made when missing; false when it cannot be.
  bool Open();
  // Its size when opened, and after each append or emptying.
  qint64 Size() const { return m_size; }
  // Adds the bytes at its end; when not all of them could be written the file
  // is cut back to what it held before, so no part of them stays.
  bool Append(const QByteArray& bytes);
  // Cuts it back to size bytes (the size it had before an append).
  bool CutTo(qint64 size);
  // Everything it holds; false when it could not be read whole.
  bool ReadAll(QByteArray& bytes) const;

 private:
  QString m_path;
  int m_fd = -1;
  qint64 m_size = 0;
};

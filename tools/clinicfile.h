#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A new clinic database file as lumetra-admin makes it: readable and writable by
// its owner alone (0600), or by its owner and one group (0660) where several
// users of a workstation share it, and the same for its -wal and -shm files. It
// is made under a umask that never lets anyone else in, even for a moment. When
// making it fails (a full disk, say) every file it made is removed again, so a
// retry starts clean.
class ClinicFile {
 public:
  explicit ClinicFile(const QString& path) : m_path(path) {}

  // The group that shares the file; false with a message when there is no such group.
  bool SetGroup(const QString& name, QString& error);
  // Runs make, which creates the database at the path; false with its message.
  bool Make(const std::function<bool(QString& error)>& make, QString& error);

 private:
  QStringList Files() const;
  bool Restrict(QString& error) const;

  QString m_path;
  QString m_group;
  long long m_gid = -1;
};

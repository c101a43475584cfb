#pragma once

#include <QString>

// An exclusive lock of the system's on a file kept for it (made owner-only when
// missing, never removed): nothing is written or synced to take it, and the
// system lets go of it when the process ends, so no stale lock stays behind.
class SystemFileLock {
 public:
  explicit SystemFileLock(const QString& path) : m_path(path) {}
  ~SystemFileLock();
  SystemFileLock(const SystemFileLock&) = delete;
  SystemFileLock& operator=(const SystemFileLock&) = delete;

  // Takes the lock, waiting up to waitMs while another process holds it; false
  // when it was not given (or the file could not be opened).
  bool TryLock(int waitMs);
  // Lets go of the lock and keeps the file open for the next TryLock.
  void Unlock();

 private:
  QString m_path;
#ifdef Q_OS_WIN
  void* m_handle = nullptr;
#else
  int m_fd = -1;
#endif
};

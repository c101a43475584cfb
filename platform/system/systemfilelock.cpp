/*
 * Takes an exclusive file lock by polling: each attempt returns at once, and one refused because
 * the lock is held elsewhere is repeated after a short sleep until the deadline passes. TryLock
 * opens the file on first use and keeps it; Unlock leaves it open, and the destructor closes it.
 */
#include "platform/system/systemfilelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
constexpr int kPollMs = 5;  // between attempts while another process holds it
}  // namespace

SystemFileLock::~SystemFileLock() {
#ifdef Q_OS_WIN
  if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));  // lets go of the lock
#else
  if (m_fd >= 0) ::close(m_fd);  // lets go of the lock
#endif
}

bool SystemFileLock::TryLock(int waitMs) {
  const QDeadlineTimer deadline(waitMs);
#ifdef Q_OS_WIN
  if (!m_handle) {
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(m_path.utf16()), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = h;
  }
  for (;;) {
    OVERLAPPED at{};
    // The lock covers one byte at offset 0, and Unlock has to name the same range.
    if (LockFileEx(static_cast<HANDLE>(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION || deadline.hasExpired()) return false;
    QThread::msleep(kPollMs);
  }
#else
  if (m_fd < 0) {
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return false;
  }
  for (;;) {
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return true;
    // Any error but a lock held elsewhere fails without waiting. With waitMs 0 the deadline has
    // already expired, so there is just one attempt.
    if (errno != EWOULDBLOCK || deadline.hasExpired()) return false;
    QThread::msleep(kPollMs);
  }
#endif
}

void SystemFileLock::Unlock() {
#ifdef Q_OS_WIN
  OVERLAPPED at{};
  if (m_handle) UnlockFileEx(static_cast<HANDLE>(m_handle), 0, 1, 0, &at);
#else
  if (m_fd >= 0) ::flock(m_fd, LOCK_UN);
#endif
}

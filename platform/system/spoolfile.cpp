/*
 * Drives one append-mode file descriptor through a small set of helpers, written once for Windows
 * and once for POSIX under the same names. Open has to succeed first, as the other methods fail
 * without a descriptor. It measures the file once; after that the size is the object's own count,
 * moved by Append and CutTo and trusted by ReadAll.
 */
#include "platform/system/spoolfile.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
int OpenFile(const QString& path) {
  return _wopen(reinterpret_cast<const wchar_t*>(path.utf16()), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY |
                _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
qint64 End(int fd) { return _lseeki64(fd, 0, SEEK_END); }
// The CRT call counts in 32 bits, so one request is capped at 1 GiB and the caller's loop asks for
// the rest.
long long WriteSome(int fd, const char* bytes, long long size) {
  return _write(fd, bytes, static_cast<unsigned>(std::min<long long>(size, 1 << 30)));
}
bool Cut(int fd, qint64 size) { return _chsize_s(fd, size) == 0; }
// This moves the file position, which does no harm to a later Append: append mode seeks to the end
// before each write.
long long ReadAt(int fd, char* bytes, long long size, qint64 at) {
  if (_lseeki64(fd, at, SEEK_SET) != at) return -1;
  return _read(fd, bytes, static_cast<unsigned>(std::min<long long>(size, 1 << 30)));
}
void CloseFile(int fd) { _close(fd); }
#else
int OpenFile(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}
qint64 End(int fd) { return ::lseek(fd, 0, SEEK_END); }
long long WriteSome(int fd, const char* bytes, long long size) {
  return ::write(fd, bytes, static_cast<size_t>(size));
}
bool Cut(int fd, qint64 size) { return ::ftruncate(fd, size) == 0; }
long long ReadAt(int fd, char* bytes, long long size, qint64 at) {
  return ::pread(fd, bytes, static_cast<size_t>(size), at);
}
void CloseFile(int fd) { ::close(fd); }
#endif

}  // namespace

SpoolFile::~SpoolFile() {
  if (m_fd >= 0) CloseFile(m_fd);
}

bool SpoolFile::Open() {
  if (m_fd < 0) m_fd = OpenFile(m_path);
  if (m_fd < 0) return false;
  m_size = End(m_fd);
  return m_size >= 0;
}

bool SpoolFile::Append(const QByteArray& bytes) {
  if (m_fd < 0) return false;
  const qint64 before = m_size;
  const char* at = bytes.constData();
  // A write may take less than asked: of 10 bytes with 4 written, the next round starts at byte 4
  // with 6 left. An empty array succeeds without a write.
  for (long long left = bytes.size(); left > 0;) {
    const long long written = WriteSome(m_fd, at, left);
    if (written <= 0) {
      CutTo(before);
      return false;
    }
    at += written;
    left -= written;
  }
  m_size = before + bytes.size();
  return true;
}

bool SpoolFile::CutTo(qint64 size) {
  if (m_fd < 0 || !Cut(m_fd, size)) return false;
  m_size = size;
  return true;
}

bool SpoolFile::ReadAll(QByteArray& bytes) const {
  if (m_fd < 0) return false;
  bytes.resize(m_size);
  for (qint64 done = 0; done < m_size;) {
    const long long read = ReadAt(m_fd, bytes.data() + done, m_size - done, done);
    // Zero here means the file ends before the counted size; bytes then keeps its full length,
    // only partly filled.
    if (read <= 0) return false;
    done += read;
  }
  return true;
}

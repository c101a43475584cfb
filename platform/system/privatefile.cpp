/*
 * Creates, replaces and reads files meant for their owner alone. Write and Create first make the
 * missing folders through MakeFolder, then open with NewOnly and owner-only permissions, so the
 * mode holds from the moment a file exists. Write fills a temporary file, closes it and renames it
 * over the target, in that order, with SyncFile and SyncFolder adding durability on request.
 * Failures return false and, where the caller passed a why pointer, leave a reason in it.
 */
#include "platform/system/privatefile.h"

#include "platform/system/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#else
#include <fcntl.h>
#include <io.h>
#endif

using namespace Qt::StringLiterals;

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void Tell(QString* why, const QString& text) {
  if (why) *why = text;
}

// Flushing first hands Qt's buffered bytes to the system; a sync alone would not cover them.
bool SyncFile(QFile& file) {
  if (!file.flush()) return false;
#ifdef Q_OS_UNIX
  return ::fsync(file.handle()) == 0;
#else
  return ::_commit(file.handle()) == 0;
#endif
}
}  // namespace

bool PrivateFile::MakeFolder(const QString& folder, QString* why) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (QFileInfo(path).isDir()) return true;
  // The missing folders from the top down, each made owner-only.
  QStringList missing;
  // For /a/b/c with only /a present, the walk upwards collects /a/b and then /a/b/c in creation
  // order. A root is its own parent, so the check inside ends the loop there.
  for (QString at = path; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
    missing.prepend(at);
    if (QFileInfo(at).path() == at) break;
  }
  for (const QString& at : missing) {
    // A failed mkdir is accepted when the folder is there after all, as when another process made
    // it in between.
    if (!QDir().mkdir(at, kOwnerFolder) && !QFileInfo(at).isDir()) {
      Tell(why, QString::fromLocal8Bit(std::strerror(errno)) + u" ("_s + at + u')');
      return false;
    }
  }
  // Catches a path that exists but is a file: nothing was missing, so no mkdir failed.
  if (QFileInfo(path).isDir()) return true;
  Tell(why, UI_TR("Lumetra", "%1 er ingen mappe").arg(path));
  return false;
}

bool PrivateFile::Create(const QString& path, QString* why) {
  if (!MakeFolder(QFileInfo(path).absolutePath(), why)) return false;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
    Tell(why, file.errorString());
    return false;
  }
  return true;
}

QByteArray PrivateFile::ReadSmall(const QString& path, int limit) {
  QByteArray bytes(limit, Qt::Uninitialized);
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::read(fd, bytes.data(), static_cast<size_t>(limit));
  ::close(fd);
#else
  const int fd = _wopen(reinterpret_cast<const wchar_t*>(path.utf16()), _O_RDONLY | _O_BINARY);
  if (fd < 0) return {};
  const int n = _read(fd, bytes.data(), static_cast<unsigned>(limit));
  _close(fd);
#endif
  // Zero means an empty file and a negative count an error; both give an empty result. Otherwise
  // the uninitialized rest of the buffer is cut off, and a 100-byte file read with limit 64 gives
  // its first 64 bytes.
  if (n <= 0) return {};
  bytes.truncate(static_cast<qsizetype>(n));
  return bytes;
}

bool PrivateFile::SyncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#else
  (void)folder;
  return true;  // the rename is durable once the file's own data is
#endif
}

bool PrivateFile::Write(const QString& path, const QByteArray& bytes, bool sync, QString* why) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (!MakeFolder(folder, why)) return false;
  // A name of its own beside the target: a crash leaves at most this file, never a torn target.
  const QString temporary = folder + u"/."_s + info.fileName() + u".new"_s;
  // For /d/x.ini this is /d/.x.ini.new. Being in the same folder keeps it on the target's file
  // system, which a rename needs.
  QFile file(temporary);
  // One a crash left behind is removed first (only then: a write pays no extra call).
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly) &&
      (!QFile::remove(temporary) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))) {
    Tell(why, file.errorString());
    return false;
  }
  bool written = file.write(bytes) == bytes.size() && (!sync || SyncFile(file));
  // Without sync nothing has flushed yet, so a full disk shows here, before the old file is
  // replaced.
  if (written && !file.flush()) written = false;
  const QString writeError = file.errorString();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    Tell(why, writeError);
    QFile::remove(temporary);
    return false;
  }
  // QFile::rename refuses to replace: the system's rename replaces atomically.
#ifdef Q_OS_UNIX
  const bool renamed = ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
#else
  QFile::remove(path);
  const bool renamed = QFile::rename(temporary, path);
#endif
  if (!renamed) {
    Tell(why, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(temporary);
    return false;
  }
  // Syncing the file covers its contents, not its new name, which is stored in the folder.
  if (sync && !SyncFolder(folder)) {
    Tell(why, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  return true;
}

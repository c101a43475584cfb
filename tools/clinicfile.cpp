/*
 * Creates a database file with fixed access rights and clears away what a failed attempt made. A
 * caller may choose a group first, then hands over a callback that writes the database. The umask
 * limits the files while they are created, and their final mode is set once the callback has
 * succeeded. The stored group id decides both steps: -1 means the owner alone.
 */
#include "tools/clinicfile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/system/uitext.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

QStringList ClinicFile::Files() const {
  return {m_path, m_path + u"-wal"_s, m_path + u"-shm"_s, m_path + u"-journal"_s};
}

bool ClinicFile::SetGroup(const QString& name, QString& error) {
#ifdef Q_OS_UNIX
  const struct group* g = getgrnam(name.toLocal8Bit().constData());
  if (!g) {
    error = UI_TR("Lumetra", "Det finnes ingen gruppe «%1».").arg(name);
    return false;
  }
  m_group = name;
  m_gid = g->gr_gid;
  return true;
#else
  error = UI_TR("Lumetra", "--group er for POSIX-systemer; på Windows gjelder mappens tilgangsrettigheter.");
  (void)name;
  return false;
#endif
}

bool ClinicFile::Restrict(QString& error) const {
#ifdef Q_OS_UNIX
  const mode_t mode = m_gid >= 0 ? 0660 : 0600;
  for (const QString& file : Files()) {
    const QByteArray name = QFile::encodeName(file);
    if (!QFileInfo::exists(file)) continue;
    // An owner of -1 leaves the file's owner as it is; only the group changes.
    if (m_gid >= 0 && chown(name.constData(), static_cast<uid_t>(-1), static_cast<gid_t>(m_gid)) != 0) {
      error = UI_TR("Lumetra", "%1 kan ikke gis til gruppen «%2»: %3")
                  .arg(file, m_group, QString::fromLocal8Bit(strerror(errno)));
      return false;
    }
    if (chmod(name.constData(), mode) != 0) {
      error = UI_TR("Lumetra", "Tilgangsrettighetene til %1 kan ikke settes: %2")
                  .arg(file, QString::fromLocal8Bit(strerror(errno)));
      return false;
    }
  }
#else
  (void)error;
#endif
  return true;
}

// What exists is noted before make runs, so a failure removes just the files that appeared during
// this call.
bool ClinicFile::Make(const std::function<bool(QString& error)>& make, QString& error) {
  std::vector<bool> existed;
  for (const QString& file : Files()) existed.push_back(QFileInfo::exists(file));
#ifdef Q_OS_UNIX
  // A file requested as 0644 comes out as 0640 under 0007 and 0600 under 0077. The umask belongs
  // to the whole process, so the old value returns right after make.
  const mode_t previous = umask(m_gid >= 0 ? 0007 : 0077);
#endif
  bool ok = make(error);
#ifdef Q_OS_UNIX
  umask(previous);
#endif
  ok = ok && Restrict(error);
  if (!ok) {
    const QStringList files = Files();
    for (qsizetype i = 0; i < files.size(); ++i)
      if (!existed[static_cast<std::size_t>(i)]) QFile::remove(files[i]);
  }
  return ok;
}

/*
 * Reads section LUM of the profile into a PgSettings. Numbers pass through one shared range check,
 * while the texts are only trimmed and normalized.
 */
#include "platform/database/pgsettings.h"

#include "platform/system/profilefile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

int Number(const QString& path, const QString& key, int fallback, int most = PgSettings::kMaxSeconds) {
  bool ok = false;
  const int value = ProfileFile::GetString(path, u"LUM"_s, key).trimmed().toInt(&ok);
  // An empty text leaves ok false. With a most of 600, "600" is taken, while "0", "601" and "10s"
  // give the fallback.
  return ok && value >= 1 && value <= most ? value : fallback;
}

}  // namespace

PgSettings PgSettings::FromProfile(const QString& profilePath) {
  PgSettings s;
  s.m_statementSeconds = Number(profilePath, u"StatementTimeout"_s, kStatementSeconds);
  s.m_lockSeconds = Number(profilePath, u"LockTimeout"_s, kLockSeconds);
  s.m_keepaliveIdle = Number(profilePath, u"KeepaliveIdle"_s, kKeepaliveIdleSeconds);
  s.m_keepaliveInterval = Number(profilePath, u"KeepaliveInterval"_s, kKeepaliveIntervalSeconds);
  s.m_keepaliveCount = Number(profilePath, u"KeepaliveCount"_s, kKeepaliveCount, kMaxKeepaliveCount);
  s.m_sslMode = ProfileFile::GetString(profilePath, u"LUM"_s, u"SslMode"_s).trimmed().toLower();
  const QString rootCert = ProfileFile::GetString(profilePath, u"LUM"_s, u"SslRootCert"_s).trimmed();
  // An empty path must stay empty: resolved against the folder, it would become the folder itself
  // and count as a certificate.
  if (!rootCert.isEmpty())
    s.m_sslRootCert = QDir::cleanPath(QFileInfo(profilePath).dir().absoluteFilePath(rootCert));
  return s;
}

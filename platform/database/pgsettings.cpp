#include "platform/database/pgsettings.h"

#include "platform/system/profilefile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

int Seconds(const QString& path, const QString& key, int fallback) {
  bool ok = false;
  const int value = ProfileFile::GetString(path, u"LUM"_s, key).trimmed().toInt(&ok);
  return ok && value >= 1 && value <= PgSettings::kMaxSeconds ? value : fallback;
}

}  // namespace

PgSettings PgSettings::FromProfile(const QString& profilePath) {
  PgSettings s;
  s.m_statementSeconds = Seconds(profilePath, u"StatementTimeout"_s, kStatementSeconds);
  s.m_lockSeconds = Seconds(profilePath, u"LockTimeout"_s, kLockSeconds);
  s.m_sslMode = ProfileFile::GetString(profilePath, u"LUM"_s, u"SslMode"_s).trimmed().toLower();
  const QString rootCert = ProfileFile::GetString(profilePath, u"LUM"_s, u"SslRootCert"_s).trimmed();
  if (!rootCert.isEmpty())
    s.m_sslRootCert = QDir::cleanPath(QFileInfo(profilePath).dir().absoluteFilePath(rootCert));
  return s;
}

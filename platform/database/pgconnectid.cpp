/*
 * Splits a server's connect identifier into host, port, database, role and SSL mode, and joins
 * them again without the role. Parse cuts the text at its delimiters first and decodes the percent
 * escapes of the pieces afterwards, so an escaped delimiter counts as data. WithoutRole escapes
 * them again, which lets Parse read its result.
 */
#include "platform/database/pgconnectid.h"

#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString Decoded(const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); }

QString Encoded(const QString& part) {
  return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

const QStringList kSslModes = {u"disable"_s, u"allow"_s, u"prefer"_s, u"require"_s,
                               u"verify-ca"_s, u"verify-full"_s};

}  // namespace

bool PgConnectId::IsServerId(const QString& connectId) {
  return connectId.startsWith(QLatin1StringView(kScheme));
}

bool PgConnectId::Parse(const QString& connectId, PgConnectId& id, QString& error) {
  // Clears what an earlier call left, so the port starts at 5432 again; after a refusal id may be
  // half filled and must not be used.
  id = PgConnectId();
  if (!IsServerId(connectId)) {
    error = u"a server identifier starts with postgresql://"_s;
    return false;
  }
  QString rest = connectId.mid(qsizetype(qstrlen(kScheme)));
  const qsizetype query = rest.indexOf(u'?');
  const QString options = query < 0 ? QString() : rest.mid(query + 1);
  if (query >= 0) rest.truncate(query);
  const qsizetype slash = rest.indexOf(u'/');
  if (slash < 0 || slash + 1 >= rest.size()) {
    error = u"the identifier names no database: postgresql://HOST:PORT/DATABASE"_s;
    return false;
  }
  QString authority = rest.left(slash);
  id.m_database = Decoded(rest.mid(slash + 1));
  // Tested after decoding, so a/b and a%2Fb are both refused.
  if (id.m_database.contains(u'/')) {
    error = u"the database name holds a '/'"_s;
    return false;
  }
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    const QString userInfo = authority.left(at);
    // The role is still encoded here: a raw colon is refused, while %3A passes and becomes part of
    // the name.
    if (userInfo.contains(u':')) {
      error = u"a password does not belong in the identifier"_s;
      return false;
    }
    id.m_role = Decoded(userInfo);
    authority = authority.mid(at + 1);
  }
  QString portText;
  if (authority.startsWith(u'[')) {
    const qsizetype close = authority.indexOf(u']');
    if (close < 0) {
      error = u"an IPv6 address lacks its ']'"_s;
      return false;
    }
    id.m_host = authority.mid(1, close - 1);
    const QString after = authority.mid(close + 1);
    if (!after.isEmpty() && !after.startsWith(u':')) {
      error = u"unexpected text after the address"_s;
      return false;
    }
    portText = after.mid(1);
  } else {
    // For %2Frun:5433 the host becomes /run and the port text 5433; "db:" leaves the port text
    // empty, which keeps the default port.
    const qsizetype colon = authority.lastIndexOf(u':');
    id.m_host = Decoded(colon < 0 ? authority : authority.left(colon));
    if (colon >= 0) portText = authority.mid(colon + 1);
  }
  if (id.m_host.isEmpty()) {
    error = u"the identifier names no host"_s;
    return false;
  }
  if (!portText.isEmpty()) {
    bool ok = false;
    id.m_port = portText.toInt(&ok);
    if (!ok || id.m_port < 1 || id.m_port > 65535) {
      error = u"the port must be a number from 1 to 65535"_s;
      return false;
    }
  }
  if (!options.isEmpty()) {
    // A repeated sslmode is accepted and the last one wins; an empty piece, as after a trailing &,
    // is refused.
    for (const QString& option : options.split(u'&')) {
      if (!option.startsWith(u"sslmode="_s) || !kSslModes.contains(option.mid(8))) {
        error = u"the only option is sslmode=disable|allow|prefer|require|verify-ca|verify-full"_s;
        return false;
      }
      id.m_sslMode = option.mid(8);
    }
  }
  return true;
}

QString PgConnectId::WithoutRole() const {
  // Parse took the brackets off an IPv6 address; without them its colons would run into the port,
  // which is written even when it is the default.
  const QString host = m_host.contains(u':') ? u'[' + m_host + u']' : Encoded(m_host);
  QString id = QLatin1StringView(kScheme) + host + u':' + QString::number(m_port) + u'/' +
               Encoded(m_database);
  if (!m_sslMode.isEmpty()) id += u"?sslmode="_s + m_sslMode;
  return id;
}

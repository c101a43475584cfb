/*
 * Splits a server identifier into hosts, database, role and TLS mode, and writes it back in one
 * normal form. Parse cuts the raw text at its separators first, in the order query, database,
 * role, hosts, and decodes percent escapes only within the pieces, so an escaped separator does
 * not split anything. WithoutRole goes the other way and escapes what Parse would otherwise take
 * for a separator. An identifier is usable only after Parse returned true, since a failure can
 * leave it half filled.
 */
#include "platform/database/pgconnectid.h"

#include "platform/system/uitext.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString Decoded(const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); }

// Escapes everything but letters, digits and - . _ ~, so the result is plain ASCII and Latin-1
// reads it unchanged.
QString Encoded(const QString& part) {
  return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

bool IsIPv6(const QString& name) {
  return name.contains(u':') && std::all_of(name.begin(), name.end(), [](QChar c) {
           return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' || c == u'.';
         });
}

// A host's name goes to libpq in a list of names separated by commas and, for
// Qt's driver, in options separated by semicolons: neither may be part of one.
bool ParseHost(const QString& spec, PgConnectId::Host& host, QString& error) {
  QString portText;
  bool hasPort = false;
  if (spec.startsWith(u'[')) {
    const qsizetype close = spec.indexOf(u']');
    if (close < 0) {
      error = UI_TR("Lumetra", "en IPv6-adresse mangler sin ']'");
      return false;
    }
    // For [::1]:5433 close is 4, so mid(1, 3) gives ::1 and the remaining :5433 gives the port.
    host.name = spec.mid(1, close - 1);
    if (!IsIPv6(host.name)) {
      error = UI_TR("Lumetra", "[%1] er ingen IPv6-adresse").arg(host.name);
      return false;
    }
    const QString after = spec.mid(close + 1);
    if (!after.isEmpty() && !after.startsWith(u':')) {
      error = UI_TR("Lumetra", "uventet tekst etter adressen");
      return false;
    }
    hasPort = !after.isEmpty();
    portText = after.mid(1);
  } else {
    // The last raw colon divides name and port; db1 without a colon keeps kDefaultPort.
    const qsizetype colon = spec.lastIndexOf(u':');
    host.name = Decoded(colon < 0 ? spec : spec.left(colon));
    hasPort = colon >= 0;
    if (hasPort) portText = spec.mid(colon + 1);
  }
  if (host.name.isEmpty()) {
    error = UI_TR("Lumetra", "identifikatoren nevner ingen vert (VERT:PORT, flere skilt med ',')");
    return false;
  }
  if (std::any_of(host.name.begin(), host.name.end(),
                  [](QChar c) { return c == u',' || c == u';' || c.unicode() < 0x20; })) {
    error = UI_TR("Lumetra", "en vert inneholder ',', ';' eller et kontrolltegn");
    return false;
  }
  if (hasPort) {
    // At most five digits keep toInt within an int; an empty or longer port text becomes 0 and
    // fails the range check.
    const bool digits = !portText.isEmpty() && portText.size() <= 5 &&
                        std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
    host.port = digits ? portText.toInt() : 0;
    if (host.port < 1 || host.port > 65535) {
      error = UI_TR("Lumetra", "porten må være et tall fra 1 til 65535");
      return false;
    }
  }
  return true;
}

const QStringList kSslModes = {u"disable"_s, u"allow"_s, u"prefer"_s, u"require"_s,
                               u"verify-ca"_s, u"verify-full"_s};

}  // namespace

bool PgConnectId::IsServerId(const QString& connectId) {
  return connectId.startsWith(QLatin1StringView(kScheme)) || connectId.startsWith(QLatin1StringView(kShortScheme));
}

bool PgConnectId::Parse(const QString& connectId, PgConnectId& id, QString& error) {
  id = PgConnectId();
  if (!IsServerId(connectId)) {
    error = UI_TR("Lumetra", "en serveridentifikator begynner med postgresql://");
    return false;
  }
  QString rest = connectId.mid(qsizetype(qstrlen(connectId.startsWith(QLatin1StringView(kScheme)) ? kScheme
                                                                                                : kShortScheme)));
  const qsizetype query = rest.indexOf(u'?');
  const QString options = query < 0 ? QString() : rest.mid(query + 1);
  if (query >= 0) rest.truncate(query);
  const qsizetype slash = rest.indexOf(u'/');
  if (slash < 0 || slash + 1 >= rest.size()) {
    error = UI_TR("Lumetra", "identifikatoren nevner ingen database: postgresql://VERT:PORT/DATABASE");
    return false;
  }
  QString authority = rest.left(slash);
  id.m_database = Decoded(rest.mid(slash + 1));
  // The name is already decoded here, so a slash written as %2F is refused like a plain one.
  if (id.m_database.contains(u'/') ||
      std::any_of(id.m_database.begin(), id.m_database.end(), [](QChar c) { return c.unicode() < 0x20; })) {
    error = UI_TR("Lumetra", "databasenavnet inneholder '/' eller et kontrolltegn");
    return false;
  }
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    const QString userInfo = authority.left(at);
    // Tested before decoding: a colon that belongs to the role itself is written %3A and passes.
    if (userInfo.contains(u':')) {
      error = UI_TR("Lumetra", "et passord hører ikke hjemme i identifikatoren");
      return false;
    }
    id.m_role = Decoded(userInfo);
    authority = authority.mid(at + 1);
  }
  // An empty authority still splits into one empty spec, which ParseHost refuses; that is why
  // success means at least one host.
  for (const QString& spec : authority.split(u',')) {
    Host host;
    if (!ParseHost(spec, host, error)) return false;
    id.m_hosts.push_back(host);
  }
  if (!options.isEmpty()) {
    for (const QString& option : options.split(u'&')) {
      // Every connection takes the writable server: saying so changes nothing.
      if (option == u"target_session_attrs=read-write"_s) continue;
      // The value after the eight characters of sslmode= must match a mode exactly, so an empty
      // one fails. Of several sslmode options the last one counts.
      if (!option.startsWith(u"sslmode="_s) || !kSslModes.contains(option.mid(8))) {
        error = UI_TR("Lumetra", "valgene er sslmode=disable|allow|prefer|require|verify-ca|verify-full og "
                                 "target_session_attrs=read-write");
        return false;
      }
      id.m_sslMode = option.mid(8);
    }
  }
  return true;
}

QString PgConnectId::WithoutRole() const {
  QStringList hosts;
  for (const Host& h : m_hosts)
    hosts << (IsIPv6(h.name) ? u'[' + h.name + u']' : Encoded(h.name)) + u':' + QString::number(h.port);
  QString id = QLatin1StringView(kScheme) + hosts.join(u',') + u'/' + Encoded(m_database);
  if (!m_sslMode.isEmpty()) id += u"?sslmode="_s + m_sslMode;
  return id;
}

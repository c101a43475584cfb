#include "platform/database/pgtransport.h"

#include "platform/database/pgconnectid.h"
#include "platform/database/pgsettings.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList kModes = {u"disable"_s, u"allow"_s, u"prefer"_s, u"require"_s, u"verify-ca"_s,
                            u"verify-full"_s};

bool IsSocketFolder(const QString& host) { return host.startsWith(u'/') || host.startsWith(u'@'); }

// Whether the test holds for every host the identifier names.
template <typename Test>
bool EveryHost(const PgConnectId& id, Test test) {
  return std::all_of(id.Hosts().begin(), id.Hosts().end(), [&](const PgConnectId::Host& h) { return test(h.name); });
}

}  // namespace

bool PgTransport::IsLocalHost(const QString& host) {
  if (IsSocketFolder(host) || host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0) return true;
  // Qt reads an address that libpq would look up as a name (" 127.0.0.1").
  QHostAddress address;
  return host == host.trimmed() && address.setAddress(host) && address.isLoopback();
}

bool PgTransport::Choose(const PgConnectId& id, const PgSettings& settings, PgTransport& transport,
                         QString& error) {
  transport = PgTransport();
  const bool fromId = !id.SslMode().isEmpty();
  QString mode = fromId ? id.SslMode() : settings.SslMode();
  if (!mode.isEmpty() && !kModes.contains(mode)) {
    error = u"the profile's LUM/SslMode is \"%1\"; it takes disable, allow, prefer, require, verify-ca "
            u"or verify-full"_s.arg(mode);
    return false;
  }
  const QString& rootCert = settings.SslRootCert();
  const bool local = EveryHost(id, &PgTransport::IsLocalHost);
  if (mode.isEmpty()) {
    mode = !rootCert.isEmpty() ? u"verify-full"_s : local ? QString() : u"require"_s;
  } else if (!local && (mode == u"allow"_s || mode == u"prefer"_s)) {
    error = (fromId ? u"the identifier's sslmode=%1"_s : u"the profile's LUM/SslMode=%1"_s).arg(mode) +
            u" could let the connection to a server off this machine go without TLS and carry the password "
            u"in the clear; "_s +
            (fromId ? u"use sslmode=verify-full or require (or leave it out), or sslmode=disable"_s
                    : u"set LUM/SslMode to verify-full (with LUM/SslRootCert) or require, or to disable"_s) +
            u" only for a server on a trusted network"_s;
    return false;
  }
  if (mode != u"disable"_s && !rootCert.isEmpty()) {
    // Qt's driver splits its options at ';'.
    if (rootCert.contains(u';')) {
      error = u"the profile's LUM/SslRootCert (%1) holds a ';', which the connection options cannot "
              u"carry"_s.arg(rootCert);
      return false;
    }
    if (!QFileInfo(rootCert).isReadable()) {
      error = u"the profile's LUM/SslRootCert names %1, which cannot be read"_s.arg(rootCert);
      return false;
    }
    transport.m_rootCert = rootCert;
  }
  transport.m_sslMode = mode;
  // A socket folder carries no TLS and the password stays on this machine.
  transport.m_channelBinding =
      (mode == u"require"_s || mode.startsWith(u"verify-"_s)) && !EveryHost(id, &IsSocketFolder);
  return true;
}

QString PgTransport::Explained(const QString& reason) const {
  if (reason.contains(u"channel binding"_s))
    return u"the clinic server did not offer SCRAM with channel binding over TLS, so the password was not "
           u"sent; its pg_hba.conf must ask for scram-sha-256: "_s + reason;
  const QString mode = m_sslMode.isEmpty() ? u"prefer"_s : m_sslMode;
  if (reason.contains(u"certificate"_s, Qt::CaseInsensitive))
    return u"the clinic server's certificate was not accepted (sslmode=%1, CA certificate %2): "_s
               .arg(mode, m_rootCert.isEmpty() ? u"~/.postgresql/root.crt"_s : u"LUM/SslRootCert "_s + m_rootCert) +
           reason;
  if (reason.contains(u"SSL"_s)) return u"no TLS connection to the clinic server (sslmode=%1): "_s.arg(mode) + reason;
  return reason;
}

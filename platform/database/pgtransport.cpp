/*
 * Settles the TLS mode, root certificate and channel binding before a connection is tried, and
 * words the failure afterwards. Choose takes the identifier's mode or else the profile's, fills in
 * a missing one by where the hosts are, and refuses combinations it can't use. Explained then
 * reads the mode and certificate that Choose stored, so it describes the connection as it was
 * attempted.
 */
#include "platform/database/pgtransport.h"

#include "platform/system/uitext.h"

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
  // Starting from a blank transport means a refusal leaves no earlier choice behind; the members
  // are set only after the checks that guard them.
  transport = PgTransport();
  const bool fromId = !id.SslMode().isEmpty();
  QString mode = fromId ? id.SslMode() : settings.SslMode();
  if (!mode.isEmpty() && !kModes.contains(mode)) {
    error = UI_TR("Lumetra", "profilens LUM/SslMode er «%1»; den tar disable, allow, prefer, require, verify-ca "
                             "eller verify-full")
                .arg(mode);
    return false;
  }
  const QString& rootCert = settings.SslRootCert();
  const bool local = EveryHost(id, &PgTransport::IsLocalHost);
  if (mode.isEmpty()) {
    // A root certificate decides first, even for a local server. Without one, a local server keeps
    // the empty mode and any remote host brings require.
    mode = !rootCert.isEmpty() ? u"verify-full"_s : local ? QString() : u"require"_s;
  } else if (!local && (mode == u"allow"_s || mode == u"prefer"_s)) {
    error = (fromId ? UI_TR("Lumetra", "identifikatorens sslmode=%1 kunne la forbindelsen til en server utenfor denne "
                                       "maskinen gå uten TLS og bære passordet i klartekst; bruk sslmode=verify-full "
                                       "eller require (eller utelat den), eller sslmode=disable bare for en server på "
                                       "et betrodd nett")
                    : UI_TR("Lumetra", "profilens LUM/SslMode=%1 kunne la forbindelsen til en server utenfor denne "
                                       "maskinen gå uten TLS og bære passordet i klartekst; sett LUM/SslMode til "
                                       "verify-full (med LUM/SslRootCert) eller require, eller til disable bare for en "
                                       "server på et betrodd nett"))
                .arg(mode);
    return false;
  }
  // Under disable the certificate is neither checked nor passed on, so an unreadable file does not
  // stop such a connection.
  if (mode != u"disable"_s && !rootCert.isEmpty()) {
    // Qt's driver splits its options at ';'.
    if (rootCert.contains(u';')) {
      error = UI_TR("Lumetra", "profilens LUM/SslRootCert (%1) inneholder ';', som forbindelsens valg ikke kan bære")
                  .arg(rootCert);
      return false;
    }
    if (!QFileInfo(rootCert).isReadable()) {
      error = UI_TR("Lumetra", "profilens LUM/SslRootCert nevner %1, som ikke kan leses").arg(rootCert);
      return false;
    }
    transport.m_rootCert = rootCert;
  }
  // An empty mode, allow or prefer gets this far only when the hosts are all local, and channel
  // binding stays off for them. Under require, a list mixing a socket folder with a network host
  // still demands it.
  transport.m_sslMode = mode;
  // A socket folder carries no TLS and the password stays on this machine.
  transport.m_channelBinding =
      (mode == u"require"_s || mode.startsWith(u"verify-"_s)) && !EveryHost(id, &IsSocketFolder);
  return true;
}

QString PgTransport::Explained(const QString& reason) const {
  // The order of the tests matters: libpq's text about channel binding can also mention SSL, and
  // so can one about a certificate, so the broad SSL test comes last.
  if (reason.contains(u"channel binding"_s))
    return UI_TR("Lumetra", "klinikkserveren tilbød ikke SCRAM med kanalbinding over TLS, så passordet ble ikke "
                            "sendt; dens pg_hba.conf må be om scram-sha-256: %1")
        .arg(reason);
  const QString mode = m_sslMode.isEmpty() ? u"prefer"_s : m_sslMode;
  if (reason.contains(u"certificate"_s, Qt::CaseInsensitive))
    return UI_TR("Lumetra", "klinikkserverens sertifikat ble ikke godtatt (sslmode=%1, CA-sertifikat %2): %3")
        .arg(mode, m_rootCert.isEmpty() ? u"~/.postgresql/root.crt"_s : u"LUM/SslRootCert "_s + m_rootCert, reason);
  if (reason.contains(u"SSL"_s))
    return UI_TR("Lumetra", "ingen TLS-forbindelse til klinikkserveren (sslmode=%1): %2").arg(mode, reason);
  // Other reasons pass unchanged, and the messages above carry the reason whole, because
  // PostgresEngine::Connect searches the result for "password authentication failed".
  return reason;
}

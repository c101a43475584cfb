#pragma once

#include <QString>

class PgConnectId;
class PgSettings;

// How a connection to a clinic server travels: the TLS options libpq gets for
// the identifier and the profile's settings. The identifier's own ?sslmode= wins
// over the profile's LUM/SslMode. A password never crosses the network in the
// clear:
// - over TLS (require, verify-ca, verify-full) libpq demands SCRAM with channel
//   binding, so a server that asks for a clear-text or MD5 password is refused
//   before the password leaves;
// - a host off this machine gets TLS: no mode becomes require, allow and prefer
//   (which could end without TLS) are refused; only an explicit disable connects
//   without it.
// With SslRootCert and no mode the server's certificate and name are checked
// (verify-full).
class PgTransport {
 public:
  // False with the reason (naming the setting to change) when the combination
  // could send the password in the clear or a setting is unusable; nothing has
  // been sent then.
  static bool Choose(const PgConnectId& id, const PgSettings& settings, PgTransport& transport,
                     QString& error);
  // Whether one host is on this machine: a socket folder, localhost, 127.0.0.0/8 or ::1.
  static bool IsLocalHost(const QString& host);

  const QString& SslMode() const { return m_sslMode; }  // empty: libpq's default (prefer)
  const QString& RootCert() const { return m_rootCert; }  // empty: libpq's default
  bool ChannelBinding() const { return m_channelBinding; }

  // libpq's reason for a failed connection, with what it means for TLS ahead of
  // it when it is about the certificate, TLS or channel binding.
  QString Explained(const QString& reason) const;

 private:
  QString m_sslMode;
  QString m_rootCert;
  bool m_channelBinding = false;
};

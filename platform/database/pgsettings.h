#pragma once

#include <QString>

#include <chrono>

// The workstation's settings for a clinic server, from section LUM of the
// profile: how long a statement may run on the server (StatementTimeout, in
// seconds) and wait for a lock (LockTimeout, in seconds). A value missing, not
// a number or out of range takes the default. The program waits for an answer
// at most ClientBound, a little longer than the statement may run: a link that
// stops forwarding ends the exchange there. TCP keepalives find a peer that
// went away while the connection is idle: KeepaliveIdle seconds without traffic
// before the first probe, KeepaliveInterval seconds between probes, and
// KeepaliveCount probes unanswered end the connection.
//
// TLS to the server: SslMode (disable, allow, prefer, require, verify-ca or
// verify-full; kept as written, PgTransport checks it) and SslRootCert, the file
// of the CA certificate the server's certificate must chain to (a relative path
// is taken from the profile's folder).
class PgSettings {
 public:
  static constexpr int kStatementSeconds = 10;
  static constexpr int kLockSeconds = 5;
  static constexpr int kMaxSeconds = 600;
  static constexpr int kKeepaliveIdleSeconds = 10;
  static constexpr int kKeepaliveIntervalSeconds = 5;
  static constexpr int kKeepaliveCount = 3;
  static constexpr int kMaxKeepaliveCount = 20;

  static PgSettings FromProfile(const QString& profilePath);

  int StatementSeconds() const { return m_statementSeconds; }
  int LockSeconds() const { return m_lockSeconds; }
  std::chrono::milliseconds ClientBound() const { return std::chrono::seconds(m_statementSeconds + 5); }
  int KeepaliveIdleSeconds() const { return m_keepaliveIdle; }
  int KeepaliveIntervalSeconds() const { return m_keepaliveInterval; }
  int KeepaliveCount() const { return m_keepaliveCount; }
  const QString& SslMode() const { return m_sslMode; }  // empty when not set
  const QString& SslRootCert() const { return m_sslRootCert; }  // empty when not set

 private:
  int m_statementSeconds = kStatementSeconds;
  int m_lockSeconds = kLockSeconds;
  int m_keepaliveIdle = kKeepaliveIdleSeconds;
  int m_keepaliveInterval = kKeepaliveIntervalSeconds;
  int m_keepaliveCount = kKeepaliveCount;
  QString m_sslMode;
  QString m_sslRootCert;
};

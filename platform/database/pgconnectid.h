#pragma once

#include <QString>

// A clinic server's connect identifier: postgresql://[ROLE@]HOST[:PORT]/DATABASE,
// optionally ?sslmode=MODE. HOST is a name, an address ([...] for IPv6) or a
// percent-encoded socket folder (%2Fvar%2Frun%2Fpostgresql). A password is never
// part of it: the server's role credentials come from the login (or, for the
// administrator's tool, from libpq's usual places).
class PgConnectId {
 public:
  static constexpr const char* kScheme = "postgresql://";

  static bool IsServerId(const QString& connectId);
  // False with the reason when the identifier is malformed.
  static bool Parse(const QString& connectId, PgConnectId& id, QString& error);

  const QString& Host() const { return m_host; }
  int Port() const { return m_port; }
  const QString& Database() const { return m_database; }
  const QString& Role() const { return m_role; }  // empty unless given
  const QString& SslMode() const { return m_sslMode; }  // empty: libpq's default
  // The identifier without a role, as the profile holds it.
  QString WithoutRole() const;

 private:
  QString m_host;
  int m_port = 5432;
  QString m_database;
  QString m_role;
  QString m_sslMode;
};

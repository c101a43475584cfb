#pragma once

#include <QList>
#include <QString>

// A clinic server's connect identifier:
// postgresql://[ROLE@]HOST[:PORT][,HOST[:PORT]...]/DATABASE, optionally
// ?sslmode=MODE and target_session_attrs=read-write (which every connection
// uses anyway); postgres:// reads as postgresql://. The identifier a failover
// manager shows is so taken as it is. Each HOST is a name, an address ([...] for IPv6) or a
// percent-encoded socket folder (%2Fvar%2Frun%2Fpostgresql); several hosts name
// a primary and its standbys, of which a connection takes the writable one. A
// password is never part of it: the server's role credentials come from the
// login (or, for the administrator's tool, from libpq's usual places).
class PgConnectId {
 public:
  static constexpr const char* kScheme = "postgresql://";
  static constexpr const char* kShortScheme = "postgres://";  // libpq's other spelling, read as the same
  static constexpr int kDefaultPort = 5432;

  struct Host {
    QString name;
    int port = kDefaultPort;
    bool operator==(const Host&) const = default;
  };

  static bool IsServerId(const QString& connectId);
  // False with the reason when the identifier is malformed.
  static bool Parse(const QString& connectId, PgConnectId& id, QString& error);

  const QList<Host>& Hosts() const { return m_hosts; }  // at least one after a Parse
  const QString& Database() const { return m_database; }
  const QString& Role() const { return m_role; }  // empty unless given
  const QString& SslMode() const { return m_sslMode; }  // empty: libpq's default
  // The identifier without a role, as the profile holds it.
  QString WithoutRole() const;

 private:
  QList<Host> m_hosts;
  QString m_database;
  QString m_role;
  QString m_sslMode;
};

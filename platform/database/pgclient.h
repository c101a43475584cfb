#pragma once

#include <QByteArray>
#include <QString>

class PgConnectId;
class PgSettings;
class PgTransport;
class QSqlDatabase;
struct pg_conn;

// What the server engine needs of libpq beyond Qt's driver: whether a server
// answers, whether it checked a password, and SCRAM verifiers made on the client
// so that a new password never travels or lands in a server log in the clear.
class PgClient {
 public:
  static constexpr int kConnectTimeoutSeconds = 10;
  // Every connection goes to a server that takes writes: of a primary and its
  // standbys, the primary, also after a standby was promoted to be one.
  static constexpr const char* kTargetSession = "read-write";

  // True when a server answers at the identifier (it may still refuse a login);
  // otherwise false with libpq's reason.
  static bool Answers(const PgConnectId& id, const PgTransport& transport, QString& cause);

  enum class Probe { kOpen, kNeedsPassword, kFailed };
  // Tries the role with the password libpq finds itself (PGPASSWORD, ~/.pgpass).
  static Probe TryWithoutPassword(const PgConnectId& id, const PgTransport& transport, const QString& role,
                                  QString& error);

  // Whether the open connection has broken (the server went away).
  static bool Lost(const QSqlDatabase& db);
  // Whether the server asked the open connection for a password.
  static bool UsedPassword(const QSqlDatabase& db);
  // The SCRAM-SHA-256 verifier of the password for the role; empty on failure.
  static QByteArray ScramVerifier(const QSqlDatabase& db, const QString& role, const QString& password);

  // libpq's connection options for the identifier, the settings and the
  // transport, ready for Qt's driver: every host of the identifier with its port,
  // the writable one taken, the server's statement and lock timeouts, TCP
  // keepalives, a bound on data the server does not acknowledge, and TLS.
  static QString DriverOptions(const PgConnectId& id, const PgSettings& settings, const PgTransport& transport);
  // libpq's connection under Qt's driver; none without one.
  static pg_conn* Handle(const QSqlDatabase& db);
  // The open connection's socket, -1 without one.
  static int Socket(const QSqlDatabase& db);
};

#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <memory>

// A private PostgreSQL cluster for the tests of one process: initdb in a new
// temporary folder (as the postgres user when run as root), the server on a Unix
// socket in that folder and a free loopback port, SCRAM-SHA-256 for every login,
// a superuser with a random password. Started on first use, stopped at exit; the
// server also ends when the test process dies. Without fsync unless
// LUMETRA_PG_DURABLE is set. A test may also start clusters of its own: a
// primary and its streaming standby.
class PgTestCluster {
 public:
  static PgTestCluster& Shared();
  // A cluster of the caller's own with the server settings given (name=value),
  // stopped when it is destroyed. A standby may stream from it: replication
  // connections from loopback log in with the superuser's password.
  static std::unique_ptr<PgTestCluster> New(const QStringList& settings = {});
  // A hot standby of this cluster, made by pg_basebackup -R, streaming from it
  // as applicationName; it answers when this returns. Check its Error().
  std::unique_ptr<PgTestCluster> NewStandby(const QString& applicationName) const;
  ~PgTestCluster();
  PgTestCluster(const PgTestCluster&) = delete;
  PgTestCluster& operator=(const PgTestCluster&) = delete;
  // A second cluster, started on first use, that speaks TLS as a clinic's server
  // should: ssl=on with a certificate for localhost and 127.0.0.1 from a CA of its
  // own (CaFile), TCP only over TLS (hostssl) on 127.0.0.1 and 127.0.0.2, and
  // ClearTextRole asked for its password in the clear. OtherCaFile is an
  // unrelated CA's certificate.
  static PgTestCluster& Tls();
  static QString ClearTextRole() { return QStringLiteral("KLARTEKST"); }
  QString CaFile() const { return m_folder + QStringLiteral("/tls/ca.crt"); }
  QString OtherCaFile() const { return m_folder + QStringLiteral("/tls/other-ca.crt"); }

  // Empty while the server runs; otherwise why it could not start (with its log).
  const QString& Error() const { return m_error; }
  int Port() const { return m_port; }
  const QString& Folder() const { return m_folder; }
  static QString AdminRole() { return QStringLiteral("lumetra_admin"); }
  // The one role the server lets in over TCP without checking its password.
  static QString TrustedRole() { return QStringLiteral("TILLIT"); }
  const QString& AdminPassword() const { return m_password; }
  // postgresql://127.0.0.1:PORT/DATABASE
  QString ConnectId(const QString& database) const;
  // A superuser connection on the database; false with the server's reason.
  bool OpenAdmin(const QString& connectionName, const QString& database, QString& error) const;

  // A new empty database; its name is made of the process id and a serial number.
  bool CreateDatabase(QString& name, QString& error) const;
  // Drops the database (ending its sessions) and every role but the superuser:
  // roles belong to the whole cluster, and the next test makes its own again.
  void DropDatabase(const QString& name) const;

  void Stop();
  // Stops the server (a fast shutdown: every session ends), keeping its files,
  // and starts it again on the same port: what a clinic's server restart does.
  void StopServer();
  bool StartServerAgain();
  // What a failing machine does to a primary: pg_ctl stop -m immediate, no
  // shutdown checkpoint, every session cut. False with pg_ctl's output otherwise.
  bool StopImmediately(QString& error);
  // pg_ctl promote of a standby, waiting until it takes writes.
  bool Promote(QString& error);

  // A loopback port nobody listens on at the moment.
  static int FreePort();

 private:
  explicit PgTestCluster(bool tls) : m_tls(tls) {}
  // A new cluster, started, and stopped at exit.
  static PgTestCluster& Started(bool tls);
  void Start();
  bool MakeFolder();
  bool MakeCertificates(QString& error) const;
  bool StartServer(int port = 0);
  // Runs one of the server's programs as the cluster's account to its end.
  bool RunProgram(const QString& program, const QStringList& args, QString& error) const;

  QStringList m_settings;  // -c name=value each
  QString m_error;
  QString m_folder;
  QString m_bin;
  QString m_password;
  int m_port = 0;
  pid_t m_server = -1;
  bool m_tls = false;
};

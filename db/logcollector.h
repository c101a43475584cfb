#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class SpoolFile;
class SystemFileLock;
struct OraSession;

// The copy of the access log outside the database: each row this workstation
// writes goes, as it is written, to the clinic's log collector (syslog over TCP,
// RFC 5424, SyslogFrame), at least once and in order. Rows are read back from
// the log after their statement or commit, put into a spool of the workstation
// (0600, one a clinic) and sent from there; while the collector does not answer
// they wait in the spool, and the user is told once.
class LogCollector {
 public:
  // Profile section LOGG: Host, Port, CaFile (the CA of the collector's
  // certificate), Tls ("off" lets a collector on another machine go without TLS;
  // one on this machine goes without unless a CaFile is given), Retry (seconds
  // between attempts while it does not answer, default 30).
  struct Settings {
    QString host;
    int port = 0;
    QString caFile;
    bool tls = false;
    int retrySeconds = 30;
    QString refusal;  // why the settings cannot be used (TLS asked, no CA), empty when they can
    bool Enabled() const { return !host.isEmpty() && port > 0; }
  };
  static Settings FromProfile(const QString& path);

  // The process's collector; off until a profile names one.
  static LogCollector& Process();
  void Use(const Settings& settings);
  void UseProfile(const QString& path) { Use(FromProfile(path)); }
  // Where the spool lives; by default the user's data folder.
  void SetSpoolFolder(const QString& folder) { m_folder = folder; }
  QString SpoolPath(const QString& clinicId) const;

  // After a statement outside a transaction or a commit: the session's new rows
  // go to the spool and from there to the collector.
  void Ship(OraSession& session);
  // The same on a connection of its own; server: a clinic server (only the rows
  // of this workstation's own role come back), else an embedded database.
  void Ship(QSqlDatabase& db, bool server, const QString& clinicId);
  // Sends what waits in the clinic's spool; true when it is empty afterwards.
  bool Send(const QString& clinicId);

  LogCollector();
  ~LogCollector();

  // The bytes to send, asked for once the collector took the connection.
  using Bytes = std::function<bool(QByteArray&)>;

 private:
  // Takes the lock of the clinic's spool (one writer at a time: the program and
  // lumetra-admin may share it); the lock's file stays open between ships.
  bool Lock(const QString& clinicId);
  void Unlock();
  // The number of the newest row the clinic's spool has taken (0: none yet);
  // read under the lock, since another writer of the spool moves it too.
  qint64 Marked(const QString& clinicId) const;
  // Under the lock: the frames (rows up to newest) added to the spool, and what
  // waits there sent.
  void SpoolAndSend(const QString& clinicId, const QByteArray& frames, qint64 newest);
  // Under the lock: the spool's bytes to the collector, and the spool emptied
  // when they were taken. added: the bytes just appended, sent as they are when
  // nothing waited before them.
  bool SendSpool(SpoolFile& spool, const QByteArray& added);
  bool Deliver(const Bytes& bytes, QString& why) const;

  Settings m_settings;
  QString m_folder;
  QString m_lockPath;
  std::unique_ptr<SystemFileLock> m_lock;
  qint64 m_nextTry = 0;  // msecs since the epoch before which no send is tried
  bool m_told = false;   // the user was told that the collector does not answer
};

#pragma once

#include <QString>

#include <memory>

class DbEnvironment;
class DbErrorHandle;
class DbServer;
class DbServiceContext;
class DbUserSession;

// The process's one database session: the client handles the login fills.
struct OraSession {
  OraSession();
  ~OraSession();
  OraSession(const OraSession&) = delete;
  OraSession& operator=(const OraSession&) = delete;

  std::unique_ptr<DbServer> m_server;
  std::unique_ptr<DbErrorHandle> m_error;
  std::unique_ptr<DbServiceContext> m_serviceContext;
  std::unique_ptr<DbUserSession> m_userSession;
  std::unique_ptr<DbEnvironment> m_environment;

  bool IsOpen() const;
  // The logged-in user's number; -1000 when nobody is logged in.
  int UserNumber() const;
  // The identity of the clinic database logged in to (ClinicIdentity); empty
  // when nobody is logged in.
  QString ClinicId() const;
};

// Outcome of one run of the login sequence.
struct OraLoginResult {
  enum Kind { kOpen, kRefused, kSetupFailed } kind;
  QString setupMessage;  // for kSetupFailed: the failing step's message
};

// Sets the session up from scratch (releasing an earlier attempt's handles),
// attaches to connectId and begins the session with the credentials. A refusal
// leaves its error record in the session's error handle.
OraLoginResult OraLogin(OraSession& session, const QString& connectId, const QString& user,
                        const QString& password);

// False when the commit failed; its error record is then in the session.
bool OraCommit(OraSession& session);
void OraRollback(OraSession& session);
// Whether the latest error says the database as a whole cannot take work now
// (locked, full, read-only, gone, damaged) rather than refusing one statement.
bool OraDatabaseUnavailable(const OraSession& session);
// Whether the session's connection to a clinic server is gone (the server
// restarted or ended it, the network failed, a reconnect failed).
bool OraConnectionLost(const OraSession& session);
// Makes a lost connection again with the session's login; false with the
// server's reason in the error record. An open transaction is gone either way.
bool OraReconnect(OraSession& session);
// Shows the first error record's text in an error box.
void ReportOciError(const QString& label, OraSession& session);
// The text ReportOciError shows: the database's reason, or where there is none
// a sentence that says so, naming the failing step.
QString OraErrorText(const QString& label, const OraSession& session);
// Makes a session whose database went away and came back usable again before
// work is sent (the file of an embedded database put back in place). False, with
// the reason in the session's error record, while it cannot reach it.
bool OraRevive(OraSession& session);
// Brings the database file up to date with its write-ahead log where no reader
// needs it (an embedded database; nothing on a server), waiting for nobody.
void OraCheckpoint(OraSession& session);
// Ends the session and releases the handles; skips what was never set up.
void OraLogoff(OraSession& session);

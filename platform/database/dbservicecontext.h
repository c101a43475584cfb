#pragma once

#include "platform/database/dbtypes.h"

class DbEngine;
class DbErrorHandle;
class DbServer;
class DbUserSession;

// Carries the server attachment and the user session; statements, commit and
// rollback run on it.
class DbServiceContext {
 public:
  void SetServer(DbServer* server) { m_server = server; }
  void SetSession(DbUserSession* session) { m_session = session; }
  DbServer* Server() const { return m_server; }
  DbUserSession* Session() const { return m_session; }
  DbEngine* Engine() const;
  // The engine when the session is open; otherwise sets the error record.
  DbEngine* OpenEngine(DbErrorHandle& error) const;

  int Commit(DbErrorHandle& error);
  int Rollback(DbErrorHandle& error);

 private:
  DbServer* m_server = nullptr;
  DbUserSession* m_session = nullptr;
};

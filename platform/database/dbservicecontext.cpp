/*
 * Passes commit and rollback to the attached server's engine, and OpenEngine gives that engine out
 * only while a user session is open; server and session are borrowed pointers that must outlive
 * their use here.
 */
#include "platform/database/dbservicecontext.h"

#include "platform/database/dberrorhandle.h"
#include "platform/database/dbserver.h"
#include "platform/database/dbusersession.h"

using namespace Qt::StringLiterals;

DbEngine* DbServiceContext::Engine() const { return m_server ? m_server->Engine() : nullptr; }

DbEngine* DbServiceContext::OpenEngine(DbErrorHandle& error) const {
  DbEngine* engine = Engine();
  // A session object alone is not enough: it must have begun.
  if (!engine || !m_session || !m_session->IsOpen()) {
    error.Set(3114, u"ORA-03114: not connected to ORACLE"_s);
    return nullptr;
  }
  return engine;
}

int DbServiceContext::Commit(DbErrorHandle& error) {
  DbEngine* engine = OpenEngine(error);
  return engine ? engine->Commit(error) : kDbError;
}

int DbServiceContext::Rollback(DbErrorHandle& error) {
  DbEngine* engine = OpenEngine(error);
  return engine ? engine->Rollback(error) : kDbError;
}

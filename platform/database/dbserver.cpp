/*
 * Owns the engine behind one database attachment, picked by connect identifier; attaching first
 * drops the earlier one, and detaching destroys the engine, so pointers from Engine() end there.
 */
#include "platform/database/dbserver.h"

#include "platform/database/dbenvironment.h"
#include "platform/database/dberrorhandle.h"

using namespace Qt::StringLiterals;

int DbServer::Attach(const QString& connectId, DbErrorHandle& error) {
  Detach();
  std::unique_ptr<DbEngine> engine = DbEngine::ForConnectId(connectId, m_environment.Catalogs());
  if (!engine) {
    error.Set(12154, u"ORA-12154: the connect identifier \"%1\" names no known database engine"_s
                         .arg(connectId));
    return kDbError;
  }
  const int rc = engine->Attach(connectId, error);
  if (rc != kDbSuccess) return rc;
  // Kept only once attached; a failure leaves Engine() null.
  m_engine = std::move(engine);
  return kDbSuccess;
}

int DbServer::Detach() {
  if (m_engine) m_engine->Detach();
  m_engine.reset();
  return kDbSuccess;
}

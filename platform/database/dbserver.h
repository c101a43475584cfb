#pragma once

#include "platform/database/dbengine.h"

#include <memory>

class DbEnvironment;
class DbErrorHandle;

// The attachment to a database, chosen by the connect identifier.
class DbServer {
 public:
  explicit DbServer(const DbEnvironment& environment) : m_environment(environment) {}
  ~DbServer() { Detach(); }

  int Attach(const QString& connectId, DbErrorHandle& error);
  int Detach();
  DbEngine* Engine() const { return m_engine.get(); }

 private:
  const DbEnvironment& m_environment;
  std::unique_ptr<DbEngine> m_engine;
};

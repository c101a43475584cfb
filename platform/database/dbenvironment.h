#pragma once

#include "platform/database/dbtypes.h"

// Parent of the client's handles. Holds the engines' statement catalogs.
class DbEnvironment {
 public:
  explicit DbEnvironment(const DbCatalogs& catalogs) : m_catalogs(catalogs) {}
  const DbCatalogs& Catalogs() const { return m_catalogs; }

 private:
  DbCatalogs m_catalogs;
};

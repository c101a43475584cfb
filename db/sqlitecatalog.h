#pragma once

#include "platform/database/dbtypes.h"

// The embedded engine's form of every statement text of the system.
const DbCatalog& SqliteCatalog();

#pragma once

#include "platform/database/dbtypes.h"

// The clinic server engine's form of every statement text of the system.
const DbCatalog& PostgresCatalog();

#pragma once

#include "platform/database/dbtypes.h"

// The embedded engine's form of every statement text of the system.
const DbCatalog& SqliteCatalog();

// The access log's rows of one action and workstation since a time, among its
// newest rows (the log has no index beside the number): action, workstation and
// time (YYYY-MM-DD HH:MM:SS.SSS, UTC) bound in that order.
QString SqliteRecentLogRows();

// The access log's rows after a number (bound first) that one workstation (bound
// second) wrote, in order: what goes to the log collector.
QString SqliteLogRowsAfter();

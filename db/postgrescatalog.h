#pragma once

#include "platform/database/dbtypes.h"

// The clinic server engine's form of every statement text of the system.
const DbCatalog& PostgresCatalog();

// The access log's rows after a number (bound) that the session's role wrote at
// this workstation, in order, through the server's function for it: what goes
// to the log collector (a clinician reads nothing else of the log).
QString PostgresOwnLogRowsAfter();

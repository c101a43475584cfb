#pragma once

#include "db/accessaction.h"
#include "tools/serveradmin.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// lumetra-admin's commands on the access log, and the rows of its own commands.
namespace AuditCommands {

// audit CONNECT [--patient NR] [--user NAME] [--since YYYY-MM-DD]: CSV on standard
// output, a header line and one line per event, oldest first. 0, 1 on failure, 2
// for a wrong command line.
int Audit(const QStringList& args, const ServerAdmin::PasswordPrompt& prompt);
// audit-verify CONNECT: checks the whole chain; 0 when every row fits, 1 naming
// the first that does not (or when the log cannot be read).
int Verify(const QStringList& args, const ServerAdmin::PasswordPrompt& prompt);

// The row of an administrator's command on an embedded database file or on the
// administrator's server connection. False with the reason.
bool LogOnFile(const QString& path, AccessAction action, const QString& detail, QString& error);
bool LogOnServer(QSqlDatabase& db, AccessAction action, const QString& detail, QString& error);

}  // namespace AuditCommands

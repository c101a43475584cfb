#pragma once

#include "tools/serveradmin.h"

#include <QString>

// lumetra-admin's backup, restore and verify of a clinic database.
namespace ClinicBackup {

// backup SOURCE DEST: a copy of the embedded database SOURCE as it stands at one
// moment, taken with SQLite's online backup while workstations go on working (the
// WAL's contents included), written to DEST (never over an existing file) with the
// clinic file's own rights (0600, or 0660 for its group), then checked as verify
// checks. 0, or 1 naming what failed (nothing is left at DEST then).
int Backup(const QString& source, const QString& dest);
// restore BACKUP DEST: checks the backup, puts its contents in place at DEST (a
// new file, or the clinic file's contents replaced through SQLite, so its -wal and
// -shm stay consistent) and writes an access-log row naming the backup and its
// newest row, then checks DEST. 0, or 1 naming what failed.
int Restore(const QString& backup, const QString& dest);
// verify CONNECT: the file's integrity (embedded), the schema version, the access
// log's chain and the number of examinations, one line each. 0 when all is well.
int Verify(const QString& connectId, const ServerAdmin::PasswordPrompt& prompt);

}  // namespace ClinicBackup

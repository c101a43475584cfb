#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <ostream>

struct OraSession;

// lumetra-admin's commands on the journal of collected examinations of the
// clinic the session is logged in to, on this machine and for this user.
namespace JournalCommands {

// The line of an examination stored: "Lagret FILE for pasient N som undersøkelse M".
QString StoredText(const QString& what, std::int32_t patient, std::int32_t examination);

// What waits and what was set aside, one line each: where it lies, its file's
// name, what it is and why it waits or was set aside. 0.
int List(OraSession& session, std::ostream& out);
// Checks again what waits and what was set aside (all, or the files named) and
// stores what passes now, each with its row in the access log; its file goes.
// 0 when every one considered was stored, 1 otherwise (each named with why).
int Take(OraSession& session, const QStringList& names, std::ostream& out, std::ostream& err);
// Deletes the files set aside that are named. 0 when every one is gone.
int Discard(OraSession& session, const QStringList& names, std::ostream& out, std::ostream& err);

}  // namespace JournalCommands

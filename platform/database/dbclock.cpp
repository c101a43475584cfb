/*
 * Answers with the pinned moment while it is valid, otherwise with the current time.
 */
#include "platform/database/dbclock.h"

namespace {
QDateTime g_pinned;
}

QDateTime DbClock::Now() { return g_pinned.isValid() ? g_pinned : QDateTime::currentDateTime(); }
void DbClock::Pin(const QDateTime& moment) { g_pinned = moment; }
void DbClock::Unpin() { g_pinned = QDateTime(); }

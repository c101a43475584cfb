/*
 * Keeps one pinned moment for the whole process; while it is invalid, the real clock answers.
 */
#include "platform/system/systemclock.h"

namespace {
QDateTime g_pinned;
}

QDateTime SystemClock::Now() { return g_pinned.isValid() ? g_pinned : QDateTime::currentDateTime(); }
void SystemClock::Pin(const QDateTime& moment) { g_pinned = moment; }
void SystemClock::Unpin() { g_pinned = QDateTime(); }

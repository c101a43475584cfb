#pragma once

#include <QDateTime>

// The database's "now" (sysdate): the local clock, or a moment tests pin.
class DbClock {
 public:
  static QDateTime Now();
  static void Pin(const QDateTime& moment);
  static void Unpin();
};

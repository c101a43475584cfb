#pragma once

#include <QDate>
#include <QDateTime>

// The program's "now": the local clock, or a moment a test pins. The database's
// current date (sysdate) and the reading of typed dates both take it from here.
class SystemClock {
 public:
  static QDateTime Now();
  static QDate Today() { return Now().date(); }
  static void Pin(const QDateTime& moment);
  static void Unpin();
};

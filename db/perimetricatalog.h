#pragma once

#include "platform/database/dbtypes.h"

#include <QString>

// The examination texts every engine runs nearly as written: the header and point
// inserts (sysdate as the engine's :lum_now), the number list in number order, the
// number of a stored examination by its identity, the header read with its
// columns named (of one examination or of all a patient's), the point reads and
// the deletes.
class PerimetriCatalog {
 public:
  // storedDate: the engine's form of the storage date as Oracle shows it (DD.MM.YY);
  // textSlotsAsBytes: the engine keeps the record's text slots as bytes.
  static void Add(DbCatalog& catalog, const QString& storedDate, bool textSlotsAsBytes);
  // The trend choices' texts; changedDay: the engine's form of the change's day as DD-MM-YYYY.
  static void AddTrendChoices(DbCatalog& catalog, const QString& changedDay);
};

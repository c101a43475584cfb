#pragma once

#include "db/accessaction.h"

#include <QString>

#include <cstdint>

struct OraSession;

// The access log of the clinic database: one row per event, linked into a hash
// chain. Written on the session through the statement layer: inside the session's
// open transaction the row is part of it (committed or rolled back with the
// change it tells of); without one it is a statement of its own, in the database
// when the call returns.
class AccessLog {
 public:
  // patient and lopenummer are -1 where they do not apply. False when the row
  // could not be written; the session's error record then holds the reason.
  static bool Write(OraSession& session, AccessAction action, std::int32_t patient = -1,
                    std::int32_t lopenummer = -1, const QString& detail = {});
  // The same; on failure the database's reason is shown (the action is refused).
  static bool WriteOrReport(OraSession& session, AccessAction action, std::int32_t patient = -1,
                            std::int32_t lopenummer = -1, const QString& detail = {});
  // The workstation the rows name: its host name.
  static QString Workstation();
  // The longest detail kept; a longer one is cut.
  static constexpr int kDetailLength = 200;
};

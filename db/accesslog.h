#pragma once

#include "db/accessaction.h"

#include <QString>
#include <QStringList>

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
  // could not be written; the session's error record then holds the reason. A
  // clinic server writes the rows of a stored or removed examination itself.
  static bool Write(OraSession& session, AccessAction action, std::int32_t patient = -1,
                    std::int32_t lopenummer = -1, const QString& detail = {});
  // The same; on failure the database's reason is shown (the action is refused).
  static bool WriteOrReport(OraSession& session, AccessAction action, std::int32_t patient = -1,
                            std::int32_t lopenummer = -1, const QString& detail = {});
  // A refused login, under the name typed, at the refusal. An embedded database is
  // reached without a login and takes the row at once (kWritten), up to
  // kRefusalsPerMinute rows of the workstation a minute; beyond them the refusal
  // is held (kHeld) for one row that counts them (WriteHeldRefusals). A clinic
  // server admits nobody it refused: its own log records the refusal (kNotHere).
  enum class Refusal { kWritten, kHeld, kNotHere };
  static Refusal WriteRefusedLogin(OraSession& session, const QString& typedName);
  // One row for the refusals held, naming the names typed; false when none could
  // be written (the database cannot be reached).
  static bool WriteHeldRefusals(OraSession& session, const QStringList& typedNames);
  static constexpr int kRefusalsPerMinute = 5;
  // The workstation the rows name: its host name.
  static QString Workstation();
  // The longest detail kept; a longer one is cut.
  static constexpr int kDetailLength = 200;
};

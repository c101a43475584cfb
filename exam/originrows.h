#pragma once

#include "exam/examinationorigin.h"

#include <cstdint>
#include <optional>

struct OraSession;

// The rows an examination's origin keeps beside the stored examination, keyed by
// its number: the worklist booking (klinor.perimetri_bestilling) and the source
// device (klinor.perimetri_utstyr, SourceDeviceStore).
class OriginRows {
 public:
  // Writes the origin's rows in the session's transaction (the save's, which
  // commits or rolls them back with the examination); false with the database's
  // reason in the session.
  static bool Write(OraSession& session, std::int32_t lopenummer, const ExaminationOrigin& origin);
  // The examination's booking: none when it has no row. False in read (with the
  // reason in the session) when the database could not tell.
  static std::optional<ExaminationOrigin::Booking> ReadBooking(OraSession& session, std::int32_t lopenummer,
                                                               bool* read = nullptr);
};

#pragma once

#include "exam/sourcedevice.h"

#include <cstdint>
#include <optional>

struct OraSession;

// An examination's source device in klinor.perimetri_utstyr, keyed by its number.
class SourceDeviceStore {
 public:
  // Inserts the device row within the session's open transaction (the
  // examination's save commits it); false with the database's reason in the session.
  static bool Write(OraSession& session, std::int32_t lopenummer, const SourceDevice& device);
  // The examination's device, none when it has no row (or the database cannot tell).
  static std::optional<SourceDevice> Read(OraSession& session, std::int32_t lopenummer);
};

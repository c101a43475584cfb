#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct OraSession;

// The perimeter an imported examination came from, as its instance named it:
// kept beside the examination (klinor.perimetri_utstyr) so that an export names
// it again instead of this clinic's profile or the record's layout.
struct SourceDevice {
  QString manufacturer;      // Manufacturer (0008,0070)
  QString modelName;         // Manufacturer's Model Name (0008,1090)
  QString softwareVersions;  // Software Versions (0018,1020)

  bool Empty() const { return manufacturer.isEmpty() && modelName.isEmpty() && softwareVersions.isEmpty(); }

  // The examination's device row; false with the database's reason in the session.
  static bool Write(OraSession& session, std::int32_t lopenummer, const SourceDevice& device);
  // The examination's device, none when it has no row (or the database cannot tell).
  static std::optional<SourceDevice> Read(OraSession& session, std::int32_t lopenummer);
};

#pragma once

#include <QString>

#include <optional>

// The perimeter an imported or received examination came from, as its instance
// named it: kept beside the examination (SourceDeviceStore) so that an export
// names it again instead of this clinic's profile or the record's layout.
struct SourceDevice {
  QString manufacturer;      // Manufacturer (0008,0070)
  QString modelName;         // Manufacturer's Model Name (0008,1090)
  QString softwareVersions;  // Software Versions (0018,1020)
  std::optional<double> vfi;  // the visual field index the device reported (%)

  bool Empty() const {
    return manufacturer.isEmpty() && modelName.isEmpty() && softwareVersions.isEmpty() && !vfi;
  }
  bool operator==(const SourceDevice&) const = default;
};

#pragma once

#include "exam/sourcedevice.h"

#include <QString>

#include <optional>

// What an examination brings beside its record from where it came, kept with it
// while it is collected (the series, the journal on this machine's disk) and
// stored in the examination's own transaction.
struct ExaminationOrigin {
  // The worklist booking it was made for: the Accession Number and the Study
  // Instance UID the worklist served. Its export names that study.
  struct Booking {
    QString accessionNumber;   // at most 16 characters
    QString studyInstanceUid;  // at most 64 characters
    bool operator==(const Booking&) const = default;
  };
  std::optional<Booking> booking;
  // The perimeter a received or imported instance came from, as it named itself.
  SourceDevice device{};

  bool Empty() const { return !booking && device.Empty(); }
  bool operator==(const ExaminationOrigin&) const = default;
};

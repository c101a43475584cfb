#pragma once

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

  bool Empty() const { return !booking; }
  bool operator==(const ExaminationOrigin&) const = default;
};

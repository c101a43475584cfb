#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// A walk over the bytes of a DICOM file before DCMTK builds a data set of them.
// DCMTK's parser recurses once per nested sequence and allocates what a length
// says; the walk is iterative and refuses, with the reason, a stream that nests
// sequences deeper, holds a longer element or more elements, or is longer than
// the limits allow, and one whose structure does not hold together (a length
// beyond what encloses it, an item outside a sequence, an unknown VR). It knows
// explicit and implicit VR, little and big endian, undefined lengths (items,
// sequences, encapsulated fragments, UN sequences in implicit VR) and the
// deflated transfer syntax, whose inflated stream is bounded too.
class DicomScan {
 public:
  struct Limits {
    int depth = 32;                          // sequences inside one another
    std::int64_t element = 8 * 1024 * 1024;  // bytes of one value
    std::int64_t instance = 16 * 1024 * 1024;  // bytes of the file (and of an inflated data set)
    std::int64_t elements = 100000;          // elements and items in all
  };

  // A Part 10 file: preamble, "DICM", the meta group, then the data set in the
  // meta's transfer syntax. Empty when DCMTK may read it; else why not.
  static QString File(QByteArrayView bytes, const Limits& limits);
  static QString File(QByteArrayView bytes);
};

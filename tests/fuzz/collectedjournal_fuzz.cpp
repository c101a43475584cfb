// A journal file of any bytes under a checksum that holds: decoding never fails
// badly or reads beyond the bytes, and what decodes is exactly the file the
// journal writes for it (one form per examination, nothing it would not write).
#include "exam/collectedjournal.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QCryptographicHash>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The first byte chooses whether the checksum is mended (most inputs) or left as it came.
  const bool mend = size > 0 && data[0] != 0xff;
  if (mend) bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  CollectedJournal::Entry entry;
  if (!CollectedJournal::Decode(bytes, entry)) return 0;
  if (CollectedJournal::Encode(entry.clinic, entry.patient, entry.record, entry.origin) != bytes) {
    std::fprintf(stderr, "a decoded file is not the one the journal writes for it\n");
    std::abort();
  }
  return 0;
}

// The identifier of a worklist query as the receiver takes it (its spooled file,
// walked before DCMTK reads it): read, matched
// against a booking, answered and described for the log. The answer must encode,
// keep its accession number to 16 characters, and nothing may crash or read
// beyond the identifier.
#include "exam/dicom/dicomscan.h"
#include "exam/dicom/worklistquery.h"
#include "tests/fuzz/fuzzsupport.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcostrmb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!DicomScan::File(QByteArrayView(data, static_cast<qsizetype>(size))).isEmpty()) return 0;
  DcmInputBufferStream in;
  in.setBuffer(data, static_cast<offile_off_t>(size));
  in.setEos();
  DcmFileFormat file;
  file.transferInit();
  const OFCondition read = file.read(in, EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
  file.transferEnd();
  if (read.bad()) return 0;
  const std::optional<WorklistQuery> query = WorklistQuery::Read(*file.getDataset());
  if (!query) return 0;

  WorklistEntry entry;
  entry.booking = 17;
  entry.patient = 1042;
  entry.family = QStringLiteral("S\u00D8RENSEN");
  entry.given = QStringLiteral("\u00C5SE");
  entry.born = QDate(1944, 12, 24);
  entry.sex = QStringLiteral("F");
  entry.start = QDateTime(QDate(2027, 1, 4), QTime(9, 30));
  query->Matches(entry, QStringLiteral("PERIMETER"));
  const QDate today(2027, 1, 4);
  (void)query->From(today);
  (void)query->To(today);
  (void)query->Describe();
  const std::unique_ptr<DcmDataset> answer =
      query->Answer(entry, QStringLiteral("PERIMETER"), QString(), QStringLiteral("ab"));
  OFString accession;
  if (answer->findAndGetOFString(DCM_AccessionNumber, accession).good() && accession.length() > 16)
    Finding("an accession number beyond 16 characters");
  std::vector<Uint8> buffer(1 << 20);
  DcmOutputBufferStream out(buffer.data(), buffer.size());
  answer->transferInit();
  const OFCondition written = answer->write(out, EXS_LittleEndianExplicit, EET_ExplicitLength, nullptr);
  answer->transferEnd();
  if (written.bad() && written != EC_StreamNotifyClient) Finding("the answer does not encode");
  return 0;
}

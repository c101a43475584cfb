// The bytes of a file as dicom-import and the DICOM receiver take them: walked,
// read by DCMTK and turned into an examination. What is taken must hold what the
// import promises (1 to 400 points, each location once, within 90 degrees, SEEN
// from 0 to 60 dB), and exported again it must read back to the same points.
#include "exam/dicom/opvreader.h"
#include "exam/dicom/opvwriter.h"
#include "tests/fuzz/fuzzsupport.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

// Made once by the initializer and kept for the life of the process, so every input that gets as
// far as the export overwrites the same again.dcm.
QTemporaryDir* g_dir = nullptr;

// A point is passed as its index from 0 and printed from 1. Checks that concern the examination as
// a whole pass -1, which prints as point 0. The abort is what makes the fuzzer report the input
// and keep it.
[[noreturn]] void Finding(const char* what, int point) {
  std::fprintf(stderr, "%s (point %d)\n", what, point + 1);
  std::abort();
}

// The count is checked before anything else because it bounds the loop over the fixed point slots.
void CheckTaken(const ExaminationRecord& r) {
  const int n = std::int16_t(r.PtNrMax);
  if (n < 1 || n > ExaminationRecord::kPointSlots) Finding("point count out of range", n);
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < n; ++i) {
    const int x = std::int16_t(r.PointCoordinates[i].PointCoordinateX);
    const int y = std::int16_t(r.PointCoordinates[i].PointCoordinateY);
    // The fields are read as signed 16-bit values, so a stored 0xFFFF counts as -1 here and not as
    // 65535.
    const int b1 = std::int16_t(r.PointValues[i].PointBasedB1);
    if (std::abs(x) > 90 || std::abs(y) > 90) Finding("a coordinate beyond 90 degrees", i);
    // -1 passes beside the 0 to 60 dB of a seen point; -2 and 61 do not.
    if (b1 < -1 || b1 > 60) Finding("a sensitivity out of range", i);
    // emplace reports false when the same x and y pair is already in the set.
    if (!seen.emplace(x, y).second) Finding("a location twice", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  g_dir = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const OpvReader::Result read = OpvReader::ReadBytes(bytes);
  if (!read.ok) {
    // Refusing a file is a normal outcome and ends the input, but the caller must be told why.
    if (read.reason.isEmpty()) Finding("a refusal without a reason", -1);
    return 0;
  }
  CheckTaken(read.record);

  DicomPatient patient;
  patient.number = 1;
  patient.surname = QStringLiteral("FUZZ");
  // The export goes through a real file, so the second read gets the bytes DCMTK wrote and not a
  // data set still in memory.
  const QString path = g_dir->filePath(QStringLiteral("again.dcm"));
  if (OpvWriter::Make(read.record, patient, DicomSettings{})
          ->saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit)
          .bad())
    Finding("the taken examination cannot be written", -1);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Finding("the written file is gone", -1);
  const OpvReader::Result again = OpvReader::ReadBytes(file.readAll());
  if (!again.ok) {
    // The reader's own reason is printed first, since Finding takes only a fixed text and does not
    // return.
    std::fprintf(stderr, "%s\n", again.reason.toUtf8().constData());
    Finding("the exported examination is refused", -1);
  }
  const ExaminationRecord &a = read.record, &b = again.record;
  // Equal counts come first: the loop below runs to a's count and indexes b with it. Points are
  // compared slot by slot, so a changed order is a finding too.
  if (std::int16_t(a.PtNrMax) != std::int16_t(b.PtNrMax)) Finding("the export changed the point count", -1);
  for (int i = 0; i < std::int16_t(a.PtNrMax); ++i)
    if (std::int16_t(a.PointCoordinates[i].PointCoordinateX) != std::int16_t(b.PointCoordinates[i].PointCoordinateX) ||
        std::int16_t(a.PointCoordinates[i].PointCoordinateY) != std::int16_t(b.PointCoordinates[i].PointCoordinateY) ||
        std::int16_t(a.PointValues[i].PointBasedB1) != std::int16_t(b.PointValues[i].PointBasedB1))
      Finding("the export changed a point", i);
  if (std::int16_t(a.TestIdfEye) != std::int16_t(b.TestIdfEye)) Finding("the export changed the eye", -1);
  return 0;
}

// The export of one examination as a DICOM file: building the measurement
// instance (with the analyses it carries) and writing it, beside its floor: the
// same analyses computed, the same elements made by copying those of an
// instance built before (the least making them takes), and the same encode and
// write of a new instance each time.
// Each iteration writes a file of its own name out of a ring, as an export
// writes new files: rewriting one file truncates pages the disk may still be
// taking from the previous iteration, and the truncation waits for that write,
// which makes the wall time of either side the disk's under other I/O.
#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/normativemodel.h"
#include "controls/analysis/visualfieldindex.h"
#include "demo/demofield.h"
#include "exam/dicom/opvwriter.h"

#include <benchmark/benchmark.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

ExaminationRecord Field() {
  std::mt19937 rng(11);
  return DemoField::Make(10001, QDate(1950, 1, 1), 'D', QDateTime(QDate(2024, 5, 6), QTime(10, 0)), 0.4, 1, rng);
}

// File names in a temporary folder, taken in turn: by the time a name comes
// round again the disk has long taken what was written under it.
class FileRing {
 public:
  QByteArray Next() {
    m_next = (m_next + 1) % kFiles;
    return QFile::encodeName(m_dir.filePath(QStringLiteral("e%1.dcm").arg(m_next)));
  }

 private:
  static constexpr int kFiles = 64;
  QTemporaryDir m_dir;
  int m_next = 0;
};

DicomPatient Patient() {
  DicomPatient p;
  p.number = 10001;
  p.surname = QStringLiteral("Ødegård");
  p.firstName = QStringLiteral("Åse");
  p.born = QDate(1950, 1, 1);
  return p;
}

void BM_ExportExamination(benchmark::State& state) {
  FileRing files;
  const ExaminationRecord record = Field();
  const DicomPatient patient = Patient();
  for (auto _ : state) {
    auto file = OpvWriter::Make(record, patient, DicomSettings{});
    if (file->saveFile(files.Next().constData(), EXS_LittleEndianExplicit).bad()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_ExportExamination)->Unit(benchmark::kMicrosecond);

// Floor: the analyses the instance carries, its elements copied from one built
// before the loop, and that new instance written to a file of the same ring.
void BM_ExportExaminationFloor(benchmark::State& state) {
  FileRing files;
  const ExaminationRecord record = Field();
  const NormativeModel& model = NormativeModel::Builtin24d2();
  const auto built = OpvWriter::Make(record, Patient(), DicomSettings{});
  for (auto _ : state) {
    const NormativeAnalysis normative = NormativeAnalysis::Of(record, model);
    benchmark::DoNotOptimize(FieldAnalysis::Of(record));
    benchmark::DoNotOptimize(VisualFieldIndex::Of(normative, model));
    DcmFileFormat file(*built);
    if (file.saveFile(files.Next().constData(), EXS_LittleEndianExplicit).bad()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_ExportExaminationFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

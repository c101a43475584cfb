// The export of one examination as a DICOM file: building the measurement
// instance (with the normative analysis) and writing it, beside the floor that
// writes the same, already built instance to the same folder.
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

DicomPatient Patient() {
  DicomPatient p;
  p.number = 10001;
  p.surname = QStringLiteral("Ødegård");
  p.firstName = QStringLiteral("Åse");
  p.born = QDate(1950, 1, 1);
  return p;
}

void BM_ExportExamination(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("e.dcm")));
  const ExaminationRecord record = Field();
  const DicomPatient patient = Patient();
  for (auto _ : state) {
    auto file = OpvWriter::Make(record, patient, DicomSettings{});
    if (file->saveFile(path.constData(), EXS_LittleEndianExplicit).bad()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_ExportExamination)->Unit(benchmark::kMicrosecond);

// Floor: the same instance, built once, written to the same file.
void BM_WriteBuiltInstance(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("e.dcm")));
  auto file = OpvWriter::Make(Field(), Patient(), DicomSettings{});
  for (auto _ : state)
    if (file->saveFile(path.constData(), EXS_LittleEndianExplicit).bad()) state.SkipWithError("save failed");
}
BENCHMARK(BM_WriteBuiltInstance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

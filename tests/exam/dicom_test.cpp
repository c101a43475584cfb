#include "demo/demofield.h"
#include "exam/dicom/opvwriter.h"
#include "tests/exam/iodcheck.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

DicomPatient Patient() {
  DicomPatient p;
  p.number = 10042;
  p.surname = u"Ødegård"_s;
  p.firstName = u"Åse Mærsk"_s;
  p.born = QDate(1950, 3, 14);
  p.sex = u"F"_s;
  return p;
}

ExaminationRecord Field(char eye) {
  std::mt19937 rng(7);
  return DemoField::Make(10042, QDate(1950, 3, 14), eye, QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12)), 0.5, 1,
                         rng);
}

TEST(OpvInstance, PassesTheIodCheck) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"r.dcm"_s);
  auto file = OpvWriter::Make(Field('D'), Patient(), DicomSettings{});
  ASSERT_TRUE(file->saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit).good());
  EXPECT_TRUE(IodErrors(path).isEmpty()) << IodReport(path).toStdString();
  if (qEnvironmentVariableIsSet("KEEP")) QFile::copy(path, u"/tmp/i22/r.dcm"_s);
}

}  // namespace

#include "demo/demofield.h"
#include "exam/dicom/dicomuid.h"
#include "exam/dicom/opvreader.h"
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

std::string Flag(DcmItem& item, const DcmTagKey& tag) {
  OFString value;
  item.findAndGetOFString(tag, value);
  return value.c_str();
}

// Every kind of measurement instance passes dciodvfy and says whether it has normals.
TEST(OpvInstance, EveryKindPassesTheIodCheck) {
  ExaminationRecord noAge = Field('D');
  noAge.TestIdfPatientenAge = 0;
  noAge.TestIdfPatDobYear = 0;  // and the register gives no birth date either
  ExaminationRecord offGrid = Field('S');
  offGrid.PointCoordinates[0].PointCoordinateX = 30;  // a point the 24-2 model has no location for
  struct Case {
    const char* name;
    ExaminationRecord record;
    bool unknownBirth;
    const char* laterality;
    const char* pointNormals;
    const char* resultNormals;
    unsigned long points;
  } cases[] = {
      {"right eye with normals", Field('D'), false, "R", "YES", "YES", 52},  // the two blind-spot locations left out
      {"left eye with normals", Field('S'), false, "L", "YES", "YES", 52},
      {"no age: no normals", noAge, true, "R", "NO", "NO", 54},
      {"off the model's grid", offGrid, false, "L", "NO", "YES", 54},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DicomPatient patient = Patient();
    if (c.unknownBirth) patient.born = QDate();
    const QString path = dir.filePath(QString::fromUtf8(c.name) + u".dcm"_s);
    auto file = OpvWriter::Make(c.record, patient, DicomSettings{});
    ASSERT_TRUE(file->saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit).good());
    EXPECT_TRUE(IodErrors(path).isEmpty()) << IodReport(path).toStdString();
    DcmDataset& ds = *file->getDataset();
    EXPECT_EQ(Flag(ds, DCM_MeasurementLaterality), c.laterality);
    EXPECT_EQ(Flag(ds, DCM_TestPointNormalsDataFlag), c.pointNormals);
    EXPECT_EQ(Flag(ds, DCM_VisualFieldTestNormalsFlag), c.resultNormals);
    EXPECT_EQ(Flag(ds, DCM_PatientName), "Ødegård^Åse Mærsk");
    EXPECT_FALSE(ds.tagExists(DCM_Laterality));
    DcmSequenceOfItems* points = nullptr;
    ASSERT_TRUE(ds.findAndGetSequence(DCM_VisualFieldTestPointSequence, points).good());
    EXPECT_EQ(points->card(), c.points);
  }
}

TEST(OpvInstance, TheSameExaminationKeepsItsUidsAndAnotherDayStartsAnotherStudy) {
  const ExaminationRecord right = Field('D'), left = Field('S');
  ExaminationRecord later = right;
  later.TestIdfTestDateDay = 7;
  auto uid = [](const ExaminationRecord& r, const DcmTagKey& tag, const QString& root = {}) {
    DicomSettings settings;
    settings.uidRoot = root;
    return Flag(*OpvWriter::Make(r, Patient(), settings)->getDataset(), tag);
  };
  EXPECT_EQ(uid(right, DCM_SOPInstanceUID), uid(right, DCM_SOPInstanceUID));
  EXPECT_NE(uid(right, DCM_SOPInstanceUID), uid(left, DCM_SOPInstanceUID));
  EXPECT_EQ(uid(right, DCM_StudyInstanceUID), uid(left, DCM_StudyInstanceUID));
  EXPECT_NE(uid(right, DCM_StudyInstanceUID), uid(later, DCM_StudyInstanceUID));
  EXPECT_EQ(uid(right, DCM_SOPInstanceUID).rfind("2.25.", 0), 0u);
  const std::string rooted = uid(right, DCM_SOPInstanceUID, u"1.2.826.0.1.3680043.9.7777"_s);
  EXPECT_EQ(rooted.rfind("1.2.826.0.1.3680043.9.7777.1.", 0), 0u);
  EXPECT_LE(rooted.size(), 64u);
  EXPECT_TRUE(DicomUid::Valid(rooted));
}

TEST(OpvInstance, UnitsAreConvertedBothWays) {
  EXPECT_NEAR(OpvWriter::CandelaFromApostilb(31.5), 10.03, 0.01);
  EXPECT_NEAR(OpvWriter::ApostilbFromCandela(OpvWriter::CandelaFromApostilb(31.5)), 31.5, 1e-9);
  for (int size = 0; size <= 5; ++size) EXPECT_EQ(OpvWriter::GoldmannSize(OpvWriter::GoldmannArea(size)), size);
  EXPECT_NEAR(OpvWriter::GoldmannArea(3), 0.145, 0.001);  // square degrees
  EXPECT_EQ(OpvWriter::GoldmannArea(9), -1);
}

}  // namespace

// Known answers on the orientation of test points, from outside the program:
// tests/data/dicom/opv_R.dcm and opv_L.dcm were written by hand from the standard
// (PS3.3 C.8.26.4: coordinates in degrees, right and up positive, true orientation
// for both eyes) and made into files by DCMTK's dump2dcm (their .dump beside them).
namespace {

struct KnownPoint {
  int x, y;
  int b1;  // the record's sensitivity: dB, or -1 for a stimulus not seen
};

struct KnownField {
  const char* file;
  char eye;
  KnownPoint points[3];
};

constexpr KnownField kKnownFields[] = {
    {"opv_R.dcm", 'D', {{9, 3, 28}, {-3, 15, 31}, {-27, -3, -1}}},
    {"opv_L.dcm", 'S', {{-9, 3, 29}, {3, 21, 25}, {27, -3, -1}}},
};

}  // namespace

TEST(OpvOrientation, AFileOfAnotherWriterIsReadPointByPoint) {
  for (const KnownField& known : kKnownFields) {
    SCOPED_TRACE(known.file);
    const OpvReader::Result read =
        OpvReader::ReadFile(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/data/dicom/") + QString::fromLatin1(known.file));
    ASSERT_TRUE(read.ok) << read.reason.toStdString();
    EXPECT_EQ(std::int16_t(read.record.TestIdfEye), known.eye);
    ASSERT_EQ(std::int16_t(read.record.PtNrMax), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::int16_t(read.record.PointCoordinates[i].PointCoordinateX), known.points[i].x);
      EXPECT_EQ(std::int16_t(read.record.PointCoordinates[i].PointCoordinateY), known.points[i].y);
      EXPECT_EQ(std::int16_t(read.record.PointValues[i].PointBasedB1), known.points[i].b1);
    }
  }
}

// The export of the same points, read back with DCMTK alone (not the program's
// reader): each point's coordinates as the standard orients them.
TEST(OpvOrientation, AnExportedFileGivesEachPointRightAndUpPositive) {
  for (const KnownField& known : kKnownFields) {
    SCOPED_TRACE(known.file);
    ExaminationRecord r = Field(known.eye);
    r.PtNrMax = 3;
    for (int i = 0; i < 3; ++i) {
      r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(known.points[i].x);
      r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(known.points[i].y);
      r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(known.points[i].b1);
    }
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"field.dcm"_s));
    ASSERT_TRUE(OpvWriter::Make(r, Patient(), DicomSettings{})->saveFile(path.constData(), EXS_LittleEndianExplicit).good());
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.constData()).good());
    DcmSequenceOfItems* points = nullptr;
    ASSERT_TRUE(file.getDataset()->findAndGetSequence(DCM_VisualFieldTestPointSequence, points).good());
    ASSERT_EQ(points->card(), 3u);
    for (unsigned long i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      Float32 x = 0, y = 0, sensitivity = -99;
      ASSERT_TRUE(points->getItem(i)->findAndGetFloat32(DCM_VisualFieldTestPointXCoordinate, x).good());
      ASSERT_TRUE(points->getItem(i)->findAndGetFloat32(DCM_VisualFieldTestPointYCoordinate, y).good());
      points->getItem(i)->findAndGetFloat32(DCM_SensitivityValue, sensitivity);
      EXPECT_EQ(x, static_cast<Float32>(known.points[i].x));
      EXPECT_EQ(y, static_cast<Float32>(known.points[i].y));
      EXPECT_EQ(Flag(*points->getItem(i), DCM_StimulusResults), known.points[i].b1 < 0 ? "NOT SEEN" : "SEEN");
      if (known.points[i].b1 >= 0) EXPECT_EQ(sensitivity, static_cast<Float32>(known.points[i].b1));
    }
  }
}

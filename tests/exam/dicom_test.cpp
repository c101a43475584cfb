#include "demo/demofield.h"
#include "exam/dicom/dicomuid.h"
#include "exam/dicom/opvreader.h"
#include "exam/dicom/opvwriter.h"
#include "tests/controls/referencedata.h"
#include "tests/exam/hostiledicom.h"
#include "tests/exam/iodcheck.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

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

// The generator is local and seeded with 7 on each call, so two calls for the same eye start from
// the same random state.
ExaminationRecord Field(char eye) {
  std::mt19937 rng(7);
  return DemoField::Make(10042, QDate(1950, 3, 14), eye, QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12)), 0.5, 1,
                         rng);
}

// The lookup result is ignored: a missing attribute gives an empty string, so the caller's
// comparison fails. The return copies the text before value is destroyed.
std::string Flag(DcmItem& item, const DcmTagKey& tag) {
  OFString value;
  item.findAndGetOFString(tag, value);
  return value.c_str();
}

// The field without its points on the 24-2 blind-spot locations (15°, ±3° on the
// temporal side: right of fixation for the right eye, left for the left).
ExaminationRecord WithoutBlindSpot(ExaminationRecord r) {
  const int temporal = std::int16_t(r.TestIdfEye) == 'S' ? -15 : 15;
  int kept = 0;
  for (int i = 0; i < std::int16_t(r.PtNrMax); ++i) {
    const int x = std::int16_t(r.PointCoordinates[i].PointCoordinateX), y = std::int16_t(r.PointCoordinates[i].PointCoordinateY);
    if (x == temporal && std::abs(y) == 3) continue;
    r.PointCoordinates[kept] = r.PointCoordinates[i];
    r.PointValues[kept++] = r.PointValues[i];
  }
  EXPECT_EQ(kept, std::int16_t(r.PtNrMax) - 2);
  r.PtNrMax = static_cast<std::int16_t>(kept);
  return r;
}

// Every kind of measurement instance passes dciodvfy without a warning and says
// whether it has normals; where the register has no birth date the record's
// stands, marked as not checked against the register.
TEST(OpvInstance, EveryKindPassesTheIodCheck) {
  ExaminationRecord noAge = Field('D');
  noAge.TestIdfPatientenAge = 0;
  noAge.TestIdfPatDobYear = 0;  // and the register gives no birth date either
  ExaminationRecord offGrid = Field('S');
  offGrid.PointCoordinates[0].PointCoordinateX = 30;  // a point the 24-2 model has no location for
  ExaminationRecord noCatchTrials = Field('D');  // a programme that gives none
  noCatchTrials.TRPosCatchTrialsHits = noCatchTrials.TRPosCatchTrialsTotal = 0;
  noCatchTrials.TRNegCatchTrialsHits = noCatchTrials.TRNegCatchTrialsTotal = 0;
  struct Case {
    const char* name;
    ExaminationRecord record;
    bool unknownBirth;
    const char* laterality;
    const char* pointNormals;
    const char* resultNormals;
    unsigned long points;
    const char* born;
  } cases[] = {
      // Every point is exported; TD and PD per point only where every point has a normal.
      {"right eye", Field('D'), false, "R", "NO", "YES", 54, "19500314"},
      {"left eye", Field('S'), false, "L", "NO", "YES", 54, "19500314"},
      {"right eye without the blind spot", WithoutBlindSpot(Field('D')), false, "R", "YES", "YES", 52, "19500314"},
      {"left eye without the blind spot", WithoutBlindSpot(Field('S')), false, "L", "YES", "YES", 52, "19500314"},
      {"no age: no normals", noAge, true, "R", "NO", "NO", 54, ""},
      {"off the model's grid", offGrid, false, "L", "NO", "YES", 54, "19500314"},
      {"no birth date in the register", Field('D'), true, "R", "NO", "YES", 54, "19500314"},
      {"no catch trials", noCatchTrials, false, "R", "NO", "YES", 54, "19500314"},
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
    EXPECT_FALSE(IodReport(path).contains(u"Warning"_s)) << IodReport(path).toStdString();
    DcmDataset& ds = *file->getDataset();
    EXPECT_EQ(Flag(ds, DCM_StudyTime), "101112");
    EXPECT_EQ(Flag(ds, DCM_PatientBirthDate), c.born);
    EXPECT_EQ(Flag(ds, DCM_PatientComments),
              c.unknownBirth && *c.born ? "Birth date as the perimeter gave it, not checked against the register" : "");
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

// The export carries the visual field index as DICOM's global index "Visual Field
// Index" (DCM 111852) in % (UCUM), in a Data Observation Sequence item of the Visual
// Field Global Results Index Sequence, without normative probability; the import
// reads a device's index from there. The field: a 50-year-old's normals rounded up,
// (3, 3) at 10 dB: 100 − 3.29 × (100 − 100 × 10 / 32.85684) / 47.2 = 95.151 %.
TEST(OpvInstance, TheVisualFieldIndexGoesOutAndComesBack) {
  ExaminationRecord r = referencedata::NormalField(50);
  referencedata::SetPoint(r, 3, 3, 10);
  r.TRFixLostTotal = 14, r.TRPosCatchTrialsTotal = 10, r.TRNegCatchTrialsTotal = 10;
  QTemporaryDir dir;
  const QString path = dir.filePath(u"vfi.dcm"_s);
  auto file = OpvWriter::Make(r, Patient(), DicomSettings{});
  ASSERT_TRUE(file->saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit).good());
  EXPECT_TRUE(IodErrors(path).isEmpty()) << IodReport(path).toStdString();
  DcmDataset& ds = *file->getDataset();
  DcmItem* index = nullptr;
  ASSERT_TRUE(ds.findAndGetSequenceItem(DCM_VisualFieldGlobalResultsIndexSequence, index, 0).good());
  EXPECT_EQ(Flag(*index, DCM_IndexNormalsFlag), "NO");
  DcmItem* observation = nullptr;
  ASSERT_TRUE(index->findAndGetSequenceItem(DCM_DataObservationSequence, observation, 0).good());
  EXPECT_EQ(Flag(*observation, DCM_ValueType), "NUMERIC");
  EXPECT_EQ(Flag(*observation, DCM_NumericValue), "95.15");
  DcmItem* code = nullptr;
  ASSERT_TRUE(observation->findAndGetSequenceItem(DCM_ConceptNameCodeSequence, code, 0).good());
  EXPECT_EQ(Flag(*code, DCM_CodeValue) + '|' + Flag(*code, DCM_CodingSchemeDesignator) + '|' + Flag(*code, DCM_CodeMeaning),
            "111852|DCM|Visual Field Index");
  DcmItem* units = nullptr;
  ASSERT_TRUE(observation->findAndGetSequenceItem(DCM_MeasurementUnitsCodeSequence, units, 0).good());
  EXPECT_EQ(Flag(*units, DCM_CodeValue) + '|' + Flag(*units, DCM_CodingSchemeDesignator), "%|UCUM");
  const OpvReader::Result back = OpvReader::ReadFile(path);
  ASSERT_TRUE(back.ok) << back.reason.toStdString();
  ASSERT_TRUE(back.device.vfi.has_value());
  EXPECT_DOUBLE_EQ(*back.device.vfi, 95.15);

  // Another device's index is read as it says; one in other units, another concept
  // or outside 0–100 % is none.
  const struct {
    const char* name;
    const char* value;
    const char* codeValue;
    const char* unit;
    std::optional<double> read;
  } cases[] = {
      {"a device's own", "91", "111852", "%", 91.0},
      {"out of range", "104", "111852", "%", std::nullopt},
      {"not a number", "n/a", "111852", "%", std::nullopt},
      {"another index", "91", "111853", "%", std::nullopt},
      {"in dB", "91", "111852", "dB", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    observation->putAndInsertString(DCM_NumericValue, c.value);
    code->putAndInsertString(DCM_CodeValue, c.codeValue);
    units->putAndInsertString(DCM_CodeValue, c.unit);
    const OpvReader::Result read = OpvReader::Read(ds);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.device.vfi, c.read);
  }
  // A field without an index (an unknown age) exports none.
  r.TestIdfPatientenAge = 0;
  DicomPatient unknown = Patient();
  unknown.born = QDate();
  EXPECT_FALSE(OpvWriter::Make(r, unknown, DicomSettings{})->getDataset()->tagExists(DCM_VisualFieldGlobalResultsIndexSequence));
}

// An examination that came from another device is exported under that device's
// names with that device's own index, and with none where the device gave none:
// the program's 95.15 % of the same field (above) would read as the device's.
TEST(OpvInstance, AnImportedExaminationNamesItsDeviceWithItsOwnIndex) {
  ExaminationRecord r = referencedata::NormalField(50);
  referencedata::SetPoint(r, 3, 3, 10);
  r.TRFixLostTotal = 14, r.TRPosCatchTrialsTotal = 10, r.TRNegCatchTrialsTotal = 10;
  DicomSettings profile;
  profile.manufacturer = u"Klinikkens Produsent"_s;
  profile.modelName = u"Egen 1"_s;
  profile.softwareVersions = u"1.0"_s;
  profile.serialNumber = u"K-1"_s;
  const SourceDevice withIndex{u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, 88.5};
  const SourceDevice withoutIndex{u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, std::nullopt};
  const struct {
    const char* name;
    const SourceDevice* device;
    QString maker, model, software;
    std::optional<double> vfi;
    std::string serial;  // the clinic's perimeter's number is never another device's
  } cases[] = {
      {"the program's own", nullptr, u"Klinikkens Produsent"_s, u"Egen 1"_s, u"1.0"_s, 95.15, "K-1"},
      {"a device with its index", &withIndex, u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, 88.5, "Unknown"},
      {"a device without one", &withoutIndex, u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, std::nullopt,
       "Unknown"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(u"%1.dcm"_s.arg(QString::fromLatin1(c.name)));
    auto file = OpvWriter::Make(r, Patient(), profile, nullptr, c.device);
    ASSERT_TRUE(file->saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit).good());
    EXPECT_TRUE(IodErrors(path).isEmpty()) << IodReport(path).toStdString();
    const OpvReader::Result back = OpvReader::ReadFile(path);
    ASSERT_TRUE(back.ok) << back.reason.toStdString();
    EXPECT_EQ(back.device.manufacturer, c.maker);
    EXPECT_EQ(back.device.modelName, c.model);
    EXPECT_EQ(back.device.softwareVersions, c.software);
    EXPECT_EQ(back.device.vfi, c.vfi);
    EXPECT_EQ(Flag(*file->getDataset(), DCM_DeviceSerialNumber), c.serial);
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
  // rfind with position 0 can only match at the start, so a result of 0 means the UID begins with
  // this prefix.
  EXPECT_EQ(uid(right, DCM_SOPInstanceUID).rfind("2.25.", 0), 0u);
  const std::string rooted = uid(right, DCM_SOPInstanceUID, u"1.2.826.0.1.3680043.9.7777"_s);
  EXPECT_EQ(rooted.rfind("1.2.826.0.1.3680043.9.7777.1.", 0), 0u);
  // DICOM allows a UID at most 64 characters, root included.
  EXPECT_LE(rooted.size(), 64u);
  EXPECT_TRUE(DicomUid::Valid(rooted));
}

TEST(OpvInstance, UnitsAreConvertedBothWays) {
  // An apostilb is 1/pi candela per square metre: 31.5 / 3.1416 = 10.03.
  EXPECT_NEAR(OpvWriter::CandelaFromApostilb(31.5), 10.03, 0.01);
  EXPECT_NEAR(OpvWriter::ApostilbFromCandela(OpvWriter::CandelaFromApostilb(31.5)), 31.5, 1e-9);
  for (int size = 0; size <= 5; ++size) EXPECT_EQ(OpvWriter::GoldmannSize(OpvWriter::GoldmannArea(size)), size);
  EXPECT_NEAR(OpvWriter::GoldmannArea(3), 0.145, 0.001);  // square degrees
  // A size outside the scale gives -1, which cannot be mistaken for an area.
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
      if (known.points[i].b1 >= 0) {
        EXPECT_EQ(sensitivity, static_cast<Float32>(known.points[i].b1));
      }
    }
  }
}
namespace {

// The instance's data set alone, as DCMTK writes it in the transfer syntax.
QByteArray DataSetBytes(DcmDataset& ds, E_TransferSyntax syntax) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"ds"_s);
  EXPECT_TRUE(ds.saveFile(QFile::encodeName(path).constData(), syntax).good());
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// A file of tests/data/dicom.
QByteArray Fixture(const char* name) {
  QFile f(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/data/dicom/") + QString::fromLatin1(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

QByteArray Repeated(int count, const QByteArray& piece) {
  QByteArray b;
  for (int i = 0; i < count; ++i) b += piece;
  return b;
}

// A sequence (7FF1,1001) of n empty items, undefined length.
QByteArray EmptyItems(int n) {
  return QByteArray::fromHex("f17f0100" "5351" "0000" "ffffffff") + Repeated(n, QByteArray::fromHex("feff00e000000000")) +
         QByteArray::fromHex("feffdde000000000");
}

using HostileDicom::Part10;

constexpr const char* kExplicit = "1.2.840.10008.1.2.1";
constexpr const char* kImplicit = "1.2.840.10008.1.2";
constexpr const char* kDeflated = "1.2.840.10008.1.2.1.99";

// Nothing from a file reaches DCMTK's parser unbounded: nesting, lengths, counts
// and the inflated size are refused by name before a data set is built, in every
// transfer syntax; what stays within the limits reads as before.
TEST(OpvBoundedReading, HostileStreamsAreRefusedByNameAndGoodOnesRead) {
  auto file = OpvWriter::Make(Field('D'), Patient(), DicomSettings{});
  DcmDataset& ds = *file->getDataset();
  const QByteArray exp = DataSetBytes(ds, EXS_LittleEndianExplicit);
  const QByteArray imp = DataSetBytes(ds, EXS_LittleEndianImplicit);
  const QByteArray hugeLength = QByteArray::fromHex("f17f0210" "4f42" "0000" "00009000");  // OB of 9 MiB, absent
  const QByteArray beyond = QByteArray::fromHex("f17f0310" "4c4f" "f0ff") + "short";        // LO of 65520 bytes
  const QByteArray zeros = QByteArray::fromHex("f17f0410" "4f42" "0000" "00000001") + QByteArray(16 << 20, '\0');
  const QString deep = u"dypere enn 32 nivåer"_s;
  struct Case {
    const char* name;
    QByteArray bytes;
    QString refusal;  // empty: read
  } cases[] = {
      {"the exported instance", Part10(exp, kExplicit), {}},
      {"implicit VR", Part10(imp, kImplicit), {}},
      {"deflated", Part10(HostileDicom::Deflated(exp), kDeflated), {}},
      {"30 defined-length levels", Part10(exp + HostileDicom::NestedDefinedSequence(30), kExplicit), {}},
      {"6000 levels", Part10(exp + HostileDicom::NestedSequence(6000), kExplicit), deep},
      {"10 000 levels", Part10(exp + HostileDicom::NestedSequence(10000), kExplicit), deep},
      {"100 000 levels", Part10(exp + HostileDicom::NestedSequence(100000), kExplicit), deep},
      {"33 defined-length levels", Part10(exp + HostileDicom::NestedDefinedSequence(33), kExplicit), deep},
      {"implicit VR, 10 000 levels", Part10(imp + HostileDicom::NestedSequence(10000, true), kImplicit), deep},
      {"deflated, 10 000 levels",
       Part10(HostileDicom::Deflated(exp + HostileDicom::NestedSequence(10000)), kDeflated), deep},
      {"deflated to beyond 16 MiB", Part10(HostileDicom::Deflated(exp + zeros), kDeflated), u"større enn"_s},
      {"an element of 9 MiB", Part10(exp + hugeLength, kExplicit), u"lengre enn 8388608 byte"_s},
      {"a length beyond the file", Part10(exp + beyond, kExplicit), u"holder ikke ved byte"_s},
      {"100 001 items", Part10(exp + EmptyItems(100001), kExplicit), u"flere enn 100000 elementer"_s},
      {"no preamble", exp, u"ikke en DICOM-fil"_s},
      {"an unknown transfer syntax", Part10(exp, "1.2.3.4"), u"overføringssyntaksen «1.2.3.4» tas ikke imot"_s},
      // The meta group's length reaches past an element of another group, an OW
      // of 2 GiB that DCMTK reads as part of the meta group (a fuzz finding).
      {"an element inside the meta group's length", Fixture("meta-group-length-beyond-group.dcm"),
       u"holder ikke ved byte 280"_s},
      // No group length, and the transfer syntax as AS: DCMTK finds none and
      // guesses implicit VR, where an element claims 3.6 GiB (a fuzz finding).
      {"a meta group without its length", Fixture("meta-transfer-syntax-not-ui.dcm"), u"holder ikke ved byte 132"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpvReader::Result read = OpvReader::ReadBytes(c.bytes);
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(read.ok) << read.reason.toStdString();
      EXPECT_EQ(std::int16_t(read.record.PtNrMax), 54);
    } else {
      EXPECT_FALSE(read.ok);
      EXPECT_TRUE(read.reason.contains(c.refusal)) << read.reason.toStdString();
    }
  }
}

// A point that cannot be taken as it stands refuses the instance, naming it.
TEST(OpvValueChecks, APointOutOfRangeRefusesTheInstanceNamingThePoint) {
  auto with = [](const std::function<void(DcmSequenceOfItems&)>& change) {
    auto file = OpvWriter::Make(Field('D'), Patient(), DicomSettings{});
    DcmSequenceOfItems* points = nullptr;
    file->getDataset()->findAndGetSequence(DCM_VisualFieldTestPointSequence, points);
    change(*points);
    return OpvReader::Read(*file->getDataset());
  };
  auto set = [](const DcmTagKey& tag, float value, const char* result = "SEEN") {
    return [=](DcmSequenceOfItems& points) {
      points.getItem(2)->putAndInsertFloat32(tag, value);
      points.getItem(2)->putAndInsertString(DCM_StimulusResults, result);
    };
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(DcmSequenceOfItems&)> change;
    const char* refusal;  // null: taken
  } cases[] = {
      {"SEEN NaN", set(DCM_SensitivityValue, nan), "testpunkt 3 (3°, 21°): sensitiviteten nan dB"},
      {"SEEN -5 dB", set(DCM_SensitivityValue, -5), "testpunkt 3 (3°, 21°): sensitiviteten -5 dB er ikke mellom 0 og 60 dB"},
      {"SEEN 1e30 dB", set(DCM_SensitivityValue, 1e30f), "sensitiviteten 1e+30 dB"},
      {"SEEN 60.5 dB", set(DCM_SensitivityValue, 60.5f), "sensitiviteten 60.5 dB"},
      {"SEEN 60 dB", set(DCM_SensitivityValue, 60), nullptr},
      {"SEEN 0 dB", set(DCM_SensitivityValue, 0), nullptr},
      {"NOT SEEN with NaN", set(DCM_SensitivityValue, nan, "NOT SEEN"), nullptr},
      {"SEEN without a value", [](DcmSequenceOfItems& p) { p.getItem(2)->findAndDeleteElement(DCM_SensitivityValue); },
       "testpunkt 3 (3°, 21°): sensitiviteten"},
      {"an unknown result", set(DCM_SensitivityValue, 20, "MAYBE"), "testpunkt 3 (3°, 21°): stimulusresultatet «MAYBE»"},
      {"x 90.5°", set(DCM_VisualFieldTestPointXCoordinate, 90.5f), "testpunkt 3 (90.5°, 21°) ligger utenfor ±90°"},
      {"y -91°", set(DCM_VisualFieldTestPointYCoordinate, -91), "testpunkt 3 (3°, -91°) ligger utenfor"},
      {"x NaN", set(DCM_VisualFieldTestPointXCoordinate, nan), "testpunkt 3 (nan°, 21°) ligger utenfor"},
      {"x 90°", set(DCM_VisualFieldTestPointXCoordinate, 90), nullptr},
      {"a location twice",
       [](DcmSequenceOfItems& p) {
         float x = 0, y = 0;
         p.getItem(0)->findAndGetFloat32(DCM_VisualFieldTestPointXCoordinate, x);
         p.getItem(0)->findAndGetFloat32(DCM_VisualFieldTestPointYCoordinate, y);
         p.getItem(40)->putAndInsertFloat32(DCM_VisualFieldTestPointXCoordinate, x);
         p.getItem(40)->putAndInsertFloat32(DCM_VisualFieldTestPointYCoordinate, y);
       },
       "testpunkt 41 (-9°, 21°): stedet er gitt to ganger"},
      {"no point", [](DcmSequenceOfItems& p) { while (p.card()) delete p.remove(0UL); }, "ingen testpunkter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpvReader::Result read = with(c.change);
    if (!c.refusal) {
      EXPECT_TRUE(read.ok) << read.reason.toStdString();
    } else {
      EXPECT_FALSE(read.ok);
      EXPECT_TRUE(read.reason.contains(QString::fromUtf8(c.refusal))) << read.reason.toStdString();
    }
  }
}

}  // namespace

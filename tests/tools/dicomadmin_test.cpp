#include "db/orasession.h"
#include "exam/dicom/dicompull.h"
#include "exam/dicom/opvreader.h"
#include "platform/system/profilefile.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/hostiledicom.h"
#include "tests/exam/iodcheck.h"
#include "tests/platform/localeenvironment.h"
#include "tests/tools/orthancserver.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>

#include <signal.h>
#include <unistd.h>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct AdminResult {
  int exitCode;
  QString out, err;
};

AdminResult Admin(const QStringList& args, const QByteArray& input = {}, const QString& profile = {},
                  const QString& serverPassword = {}) {
  QProcess p;
  QProcessEnvironment env = LocaleOf(u"nb_NO.UTF-8"_s);
  if (!profile.isEmpty()) env.insert(u"LUMETRA_PROFILE"_s, profile);
  if (!serverPassword.isEmpty()) env.insert(u"PGPASSWORD"_s, serverPassword);  // the administrator's commands
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(LUMETRA_ADMIN), args);
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Full paths of the DICOM files in a folder, sorted by name; the round trip relies on that order
// to pair files from two exports.
QStringList Files(const QString& folder) {
  QStringList files;
  for (const QString& name : QDir(folder).entryList({u"*.dcm"_s}, QDir::Files, QDir::Name))
    files << QDir(folder).filePath(name);
  return files;
}

// The PDF an Encapsulated PDF instance carries; empty when the file or the element cannot be read.
QByteArray EncapsulatedPdf(DcmFileFormat& pdf) {
  const Uint8* bytes = nullptr;
  unsigned long size = 0;
  if (!pdf.getDataset()->findAndGetUint8Array(DCM_EncapsulatedDocument, bytes, &size).good() || !bytes) return {};
  return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

// The demo clinic, and an empty clinic whose register holds the demo's patient 10001.
class DicomClinics : public ::testing::Test {
 protected:
  static constexpr int kPatient = 10001;

  void SetUp() override {
    demo = dir.filePath(u"demo.db"_s);
    empty = dir.filePath(u"empty.db"_s);
    const AdminResult made = Admin({u"demo"_s, demo});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const auto user = QRegularExpression(u"Bruker: +(\\S+)"_s).match(made.out);
    const auto password = QRegularExpression(u"Passord: +(\\S+)"_s).match(made.out);
    ASSERT_TRUE(user.hasMatch() && password.hasMatch());
    demoLogin = (user.captured(1) + u'\n' + password.captured(1) + u'\n').toUtf8();
    ASSERT_EQ(Admin({u"create"_s, empty}).exitCode, 0);
    ASSERT_EQ(Admin({u"add-user"_s, empty, u"ola"_s, u"7"_s}, "hemmelig\nhemmelig\n").exitCode, 0);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"dicomclinics"_s);
      db.setDatabaseName(empty);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(u"ATTACH DATABASE '%1' AS demo"_s.arg(demo))) << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec(u"INSERT INTO pasient_nr SELECT * FROM demo.pasient_nr WHERE pasientnr1 = %1"_s.arg(kPatient)))
          << q.lastError().text().toStdString();
      q.finish();
      db.close();
    }
    QSqlDatabase::removeDatabase(u"dicomclinics"_s);
  }

  AdminResult Export(const QString& db, const QByteArray& login, const QString& out) {
    return Admin({u"dicom-export"_s, u"sqlite:"_s + db, u"--patient"_s, QString::number(kPatient), u"--out"_s, out},
                 login);
  }
  AdminResult Import(const QStringList& files) {
    return Admin(QStringList{u"dicom-import"_s, u"sqlite:"_s + empty} + files, emptyLogin);
  }
  // Runs fixture SQL on the empty clinic; a query's first value (-1 for none).
  int Sql(const QString& sql) {
    int value = -1;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"dicomclinics-sql"_s);
      db.setDatabaseName(empty);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
      if (q.next()) value = q.value(0).toInt();
      q.finish();
      db.close();
    }
    QSqlDatabase::removeDatabase(u"dicomclinics-sql"_s);
    return value;
  }

  QTemporaryDir dir;
  QString demo, empty;
  QByteArray demoLogin, emptyLogin = "ola\nhemmelig\n";
};

// Each dicom command logs the clinician's login, the command named; a refused
// password stands in the log under the name typed, with no user number.
TEST_F(DicomClinics, EachCommandLogsTheCliniciansLoginAndARefusalUnderTheNameTyped) {
  const QString out = dir.filePath(u"out"_s);
  EXPECT_NE(Export(empty, "ola\nfeil\n", out).exitCode, 0);
  Export(empty, emptyLogin, out);
  Import({dir.filePath(u"none.dcm"_s)});
  EXPECT_NE(Admin({u"dicom-send"_s, u"sqlite:"_s + empty, u"--patient"_s, QString::number(kPatient), u"--to"_s,
                   u"PACS@127.0.0.1:%1"_s.arg(PgTestCluster::FreePort())},
                  emptyLogin)
                .exitCode,
            0);
  const AdminResult audit = Admin({u"audit"_s, empty});
  ASSERT_EQ(audit.exitCode, 0) << audit.err.toStdString();
  QStringList logins;  // user, number, action, detail of each login row
  for (const QString& line : audit.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split(u',');
    if (f.size() == 12 && f[5].startsWith(u"innlogging"_s)) logins << QStringList{f[2], f[3], f[5], f[8]}.join(u' ');
  }
  EXPECT_EQ(logins, (QStringList{u"ola  innlogging-avvist "_s, u"OLA 7 innlogging lumetra-admin dicom-export"_s,
                                 u"OLA 7 innlogging lumetra-admin dicom-import"_s,
                                 u"OLA 7 innlogging lumetra-admin dicom-send"_s}));
}

// What a second clinic must read back as the first clinic exported it: the
// measurements point by point, MD and PSD with their probabilities, the device.
QStringList Figures(const QString& path) {
  DcmFileFormat file;
  EXPECT_TRUE(file.loadFile(QFile::encodeName(path).constData()).good()) << path.toStdString();
  DcmDataset& ds = *file.getDataset();
  QStringList figures;
  auto add = [&](DcmItem& item, const DcmTagKey& tag) {
    OFString value;
    item.findAndGetOFStringArray(tag, value);
    figures << QString::fromLatin1(DcmTag(tag).getTagName()) + u'=' + QString::fromUtf8(value.c_str());
  };
  for (const DcmTagKey& tag : {DCM_MeasurementLaterality, DCM_VisualFieldMeanSensitivity, DCM_TestPointNormalsDataFlag,
                               DCM_VisualFieldTestNormalsFlag, DCM_Manufacturer, DCM_ManufacturerModelName,
                               DCM_SoftwareVersions})
    add(ds, tag);
  DcmItem* results = nullptr;
  if (ds.findAndGetSequenceItem(DCM_ResultsNormalsSequence, results).good()) {
    for (const DcmTagKey& tag : {DCM_GlobalDeviationFromNormal, DCM_LocalizedDeviationFromNormal,
                                 DCM_GlobalDeviationProbabilityNormalsFlag, DCM_LocalDeviationProbabilityNormalsFlag})
      add(*results, tag);
    DcmItem* p = nullptr;
    if (results->findAndGetSequenceItem(DCM_GlobalDeviationProbabilitySequence, p).good())
      add(*p, DCM_GlobalDeviationProbability);
    if (results->findAndGetSequenceItem(DCM_LocalizedDeviationProbabilitySequence, p).good())
      add(*p, DCM_LocalizedDeviationProbability);
  }
  DcmSequenceOfItems* points = nullptr;
  if (ds.findAndGetSequence(DCM_VisualFieldTestPointSequence, points).good())
    for (unsigned long i = 0; i < points->card(); ++i)
      for (const DcmTagKey& tag : {DCM_VisualFieldTestPointXCoordinate, DCM_VisualFieldTestPointYCoordinate,
                                   DCM_StimulusResults, DCM_SensitivityValue})
        add(*points->getItem(i), tag);
  return figures;
}

TEST_F(DicomClinics, ExportImportExportKeepsTheExaminations) {
  const QString first = dir.filePath(u"first"_s), second = dir.filePath(u"second"_s);
  const AdminResult exported = Export(demo, demoLogin, first);
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  const QStringList files = Files(first);
  ASSERT_GT(files.size(), 4);
  EXPECT_TRUE(exported.out.endsWith(u"Skrev %1 DICOM-filer til %2: alle %1 undersøkelsene av pasient %3\n"_s
                                        .arg(files.size()).arg(first).arg(kPatient)))
      << exported.out.toStdString();
  // The newest two by test moment, and the summary says of how many.
  const QString two = dir.filePath(u"two"_s);
  const AdminResult newest = Admin({u"dicom-export"_s, u"sqlite:"_s + demo, u"--patient"_s, QString::number(kPatient),
                                    u"--out"_s, two, u"--newest"_s, u"2"_s}, demoLogin);
  ASSERT_EQ(newest.exitCode, 0) << newest.err.toStdString();
  EXPECT_TRUE(newest.out.endsWith(u"Skrev 2 DICOM-filer til %1: de 2 nyeste av de %2 undersøkelsene av pasient %3\n"_s
                                      .arg(two).arg(files.size()).arg(kPatient)))
      << newest.out.toStdString();
  QStringList moments;  // the file names' test moments, YYYYMMDD_HHMMSS
  for (const QString& file : files) moments << QFileInfo(file).fileName().section(u'_', 1, 2);
  std::sort(moments.begin(), moments.end());
  QStringList newestMoments;
  for (const QString& file : Files(two)) newestMoments << QFileInfo(file).fileName().section(u'_', 1, 2);
  std::sort(newestMoments.begin(), newestMoments.end());
  EXPECT_EQ(newestMoments, moments.mid(moments.size() - 2));
  EXPECT_EQ(Admin({u"dicom-export"_s, u"sqlite:"_s + demo, u"--patient"_s, QString::number(kPatient), u"--out"_s,
                   two, u"--newest"_s, u"0"_s}, demoLogin).exitCode, 1);
  for (const QString& file : files) EXPECT_TRUE(IodErrors(file).isEmpty()) << IodReport(file).toStdString();

  // From another maker's perimeter: its device goes through the second clinic.
  for (const QString& file : files) {
    DcmFileFormat f;
    ASSERT_TRUE(f.loadFile(QFile::encodeName(file).constData()).good());
    f.getDataset()->putAndInsertString(DCM_Manufacturer, "Annen Produsent AS");
    f.getDataset()->putAndInsertString(DCM_ManufacturerModelName, "Feltmåler 9");
    f.getDataset()->putAndInsertString(DCM_SoftwareVersions, "4.2.1");
    ASSERT_TRUE(f.saveFile(QFile::encodeName(file).constData(), EXS_LittleEndianExplicit).good());
  }
  const AdminResult imported = Import(files);
  ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  EXPECT_EQ(imported.out.count(u"Lagret "_s), files.size());
  // The same files again: each is already in the series and nothing more is stored.
  const AdminResult again = Import(files);
  EXPECT_NE(again.exitCode, 0);
  EXPECT_EQ(again.err.count(u" avvist: "_s), files.size()) << again.err.toStdString();
  EXPECT_EQ(again.out.count(u"Lagret "_s), 0);

  ASSERT_EQ(Export(empty, emptyLogin, second).exitCode, 0);
  const QStringList back = Files(second);
  ASSERT_EQ(back.size(), files.size());
  bool left = false, right = false;
  for (qsizetype i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    EXPECT_EQ(QFileInfo(files[i]).fileName(), QFileInfo(back[i]).fileName());
    const OpvReader::Result a = OpvReader::ReadFile(files[i]), b = OpvReader::ReadFile(back[i]);
    ASSERT_TRUE(a.ok && b.ok) << a.reason.toStdString() << b.reason.toStdString();
    EXPECT_EQ(a.sopInstanceUid, b.sopInstanceUid);
    EXPECT_EQ(a.patientId, b.patientId);
    EXPECT_EQ(a.born, b.born);
    const ExaminationRecord &x = a.record, &y = b.record;
    left |= std::int16_t(x.TestIdfEye) == 'S';
    right |= std::int16_t(x.TestIdfEye) == 'D';
    EXPECT_EQ(std::int16_t(x.TestIdfEye), std::int16_t(y.TestIdfEye));
    ASSERT_EQ(std::int16_t(x.PtNrMax), std::int16_t(y.PtNrMax));
    ASSERT_GT(std::int16_t(x.PtNrMax), 0);
    for (int p = 0; p < x.PtNrMax; ++p) {
      EXPECT_EQ(std::int16_t(x.PointCoordinates[p].PointCoordinateX), std::int16_t(y.PointCoordinates[p].PointCoordinateX));
      EXPECT_EQ(std::int16_t(x.PointCoordinates[p].PointCoordinateY), std::int16_t(y.PointCoordinates[p].PointCoordinateY));
      EXPECT_EQ(std::int16_t(x.PointValues[p].PointBasedB1), std::int16_t(y.PointValues[p].PointBasedB1));
    }
    const std::size_t from = offsetof(ExaminationRecord, TestIdfTestDateDay);
    const std::size_t to = offsetof(ExaminationRecord, TestIdfTestTimeSecond) + 2;
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&x) + from, reinterpret_cast<const char*>(&y) + from, to - from));
    const std::size_t reliability = offsetof(ExaminationRecord, TRFixLostHits);
    const std::size_t end = offsetof(ExaminationRecord, TRNegCatchTrialsTotal) + 2;
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&x) + reliability,
                             reinterpret_cast<const char*>(&y) + reliability, end - reliability));
    EXPECT_EQ(std::int16_t(x.TRFixLostTotal), std::int16_t(y.TRFixLostTotal));
    EXPECT_GT(std::int16_t(x.TRFixLostTotal), 0);
    EXPECT_EQ(std::int16_t(x.TMStimulusSize), std::int16_t(y.TMStimulusSize));
    EXPECT_NEAR(x.TMBackgrdIntensity, y.TMBackgrdIntensity, 0.01);
    EXPECT_NEAR(x.TMStimulusDuration, y.TMStimulusDuration, 1e-4);
  }
  EXPECT_TRUE(left && right);
  // Exported again by the second clinic, each instance has the first one's figures:
  // the field is whole there (the blind-spot locations came along), so MD and PSD
  // keep their probabilities.
  int complete = 0;
  for (qsizetype i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const QStringList a = Figures(files[i]), b = Figures(back[i]);
    EXPECT_EQ(a.join(u'\n').toStdString(), b.join(u'\n').toStdString());
    complete += a.contains(u"GlobalDeviationProbabilityNormalsFlag=YES"_s);
  }
  EXPECT_EQ(complete, files.size());
  // Each instance carried the first clinic's visual field index: the second keeps
  // it as the device's, beside the examination.
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"deviceindex"_s);
    db.setDatabaseName(empty);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"SELECT count(*) FROM perimetri_utstyr WHERE vfi BETWEEN 0 AND 100"_s) && q.next())
        << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toInt(), files.size());
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(u"deviceindex"_s);

  // The access logs tell who exported and who imported which examinations.
  const QString demoLog = Admin({u"audit"_s, demo, u"--patient"_s, QString::number(kPatient)}).out;
  EXPECT_EQ(demoLog.count(u",dicom-eksport,10001,,til "_s + first), 1) << demoLog.toStdString();
  const QString emptyLog = Admin({u"audit"_s, empty, u"--user"_s, u"ola"_s}).out;
  EXPECT_EQ(emptyLog.count(u",importert,10001,"_s), files.size()) << emptyLog.toStdString();
  EXPECT_EQ(emptyLog.count(u",lagret,10001,"_s), files.size());
  EXPECT_EQ(emptyLog.count(u",dicom-eksport,10001,,til "_s + second), 1);
  EXPECT_EQ(Admin({u"audit-verify"_s, empty}).exitCode, 0);
}

// Saves a copy of an exported file with one attribute changed (or removed).
QString Altered(const QString& from, const QString& to, const DcmTagKey& tag, const char* value) {
  // The checks here are EXPECT because the ASSERT macros need a function that returns void.
  DcmFileFormat file;
  EXPECT_TRUE(file.loadFile(QFile::encodeName(from).constData()).good());
  // nullptr stands for removal of the attribute; any other value replaces the one in the file.
  if (value)
    file.getDataset()->putAndInsertString(tag, value);
  else
    file.getDataset()->findAndDeleteElement(tag);
  EXPECT_TRUE(file.saveFile(QFile::encodeName(to).constData(), EXS_LittleEndianExplicit).good());
  return to;
}

// A copy of the file with the elements appended to its data set.
QString Appended(const QString& from, const QString& to, const QByteArray& elements) {
  QFile in(from), out(to);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
  out.write(in.readAll() + elements);
  return to;
}

// One point's sensitivity changed.
QString Sensitivity(const QString& from, const QString& to, float value) {
  DcmFileFormat file;
  EXPECT_TRUE(file.loadFile(QFile::encodeName(from).constData()).good());
  DcmItem* point = nullptr;
  EXPECT_TRUE(file.getDataset()->findAndGetSequenceItem(DCM_VisualFieldTestPointSequence, point, 4).good());
  point->putAndInsertString(DCM_StimulusResults, "SEEN");
  point->putAndInsertFloat32(DCM_SensitivityValue, value);
  EXPECT_TRUE(file.saveFile(QFile::encodeName(to).constData(), EXS_LittleEndianExplicit).good());
  return to;
}

TEST_F(DicomClinics, ImportRefusesWhatDoesNotBelongAndStoresNothing) {
  const QString out = dir.filePath(u"out"_s);
  ASSERT_EQ(Export(demo, demoLogin, out).exitCode, 0);
  const QString good = Files(out).value(0);
  const QString text = dir.filePath(u"notes.dcm"_s);
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not DICOM at all\n");
  }
  // The register's patient as the exported file names them.
  OpvReader::Result exported = OpvReader::ReadFile(good);
  ASSERT_TRUE(exported.ok);
  const QStringList name = exported.patientName.split(u'^');
  const QString registered = name.value(0) + u", "_s + name.value(1);
  const QString sex = exported.sex;
  ASSERT_TRUE(sex == u"M"_s || sex == u"F"_s);
  const QByteArray otherSex = sex == u"M"_s ? "F" : "M";
  struct Case {
    const char* name;
    QString file;
    std::string reason;
  } cases[] = {
      {"not DICOM", text, "ikke en DICOM-fil"},
      {"another SOP class", Altered(good, dir.filePath(u"ct.dcm"_s), DCM_SOPClassUID, UID_CTImageStorage), "OPV"},
      {"unknown patient", Altered(good, dir.filePath(u"p.dcm"_s), DCM_PatientID, "99999"), "99999"},
      {"other birth date", Altered(good, dir.filePath(u"b.dcm"_s), DCM_PatientBirthDate, "19010101"), "01-01-1901"},
      {"no eye", Altered(good, dir.filePath(u"e.dcm"_s), DCM_MeasurementLaterality, nullptr), "øyet"},
      {"6000 nested sequences", Appended(good, dir.filePath(u"n6.dcm"_s), HostileDicom::NestedSequence(6000)),
       "dypere enn 32 nivåer"},
      {"10 000 nested sequences", Appended(good, dir.filePath(u"n10.dcm"_s), HostileDicom::NestedSequence(10000)),
       "dypere enn 32 nivåer"},
      {"100 000 nested sequences", Appended(good, dir.filePath(u"n100.dcm"_s), HostileDicom::NestedSequence(100000)),
       "dypere enn 32 nivåer"},
      {"a sensitivity of NaN",
       Sensitivity(good, dir.filePath(u"nan.dcm"_s), std::numeric_limits<float>::quiet_NaN()),
       "testpunkt 5 ("},
      {"leading zero", Altered(good, dir.filePath(u"z.dcm"_s), DCM_PatientID, "010001"), "«010001»"},
      {"a sign", Altered(good, dir.filePath(u"s.dcm"_s), DCM_PatientID, "+10001"), "«+10001»"},
      {"no birth date", Altered(good, dir.filePath(u"nb.dcm"_s), DCM_PatientBirthDate, nullptr),
       "filen oppgir ingen fødselsdato"},
      {"empty birth date", Altered(good, dir.filePath(u"eb.dcm"_s), DCM_PatientBirthDate, ""),
       "filen oppgir ingen fødselsdato"},
      {"another name", Altered(good, dir.filePath(u"n.dcm"_s), DCM_PatientName, "OLSEN^KARI"),
       QString(u"navnet OLSEN, KARI stemmer ikke med registerets "_s + registered).toStdString()},
      {"another sex", Altered(good, dir.filePath(u"x.dcm"_s), DCM_PatientSex, otherSex.constData()),
       u"kjønnet %1 stemmer ikke med registerets %2"_s.arg(QString::fromLatin1(otherSex), sex).toStdString()},
      // The file itself is good: the database refuses its device's row.
      {"its device's row refused", good, "databasen lagret den ikke: the device table takes no rows"},
  };
  // The device's row goes with the examination's: a refused one stores neither.
  Sql(u"CREATE TRIGGER refuse_device BEFORE INSERT ON perimetri_utstyr "
      u"BEGIN SELECT RAISE(ABORT, 'the device table takes no rows'); END"_s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AdminResult result = Import({c.file});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(c.file) && result.err.contains(QString::fromStdString(c.reason))) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(u"Lagret"_s));
    EXPECT_FALSE(result.err.contains(u"ORA-"_s)) << result.err.toStdString();  // the reason alone, no database line
  }
  EXPECT_EQ(Sql(u"SELECT count(*) FROM perimetriInfo"_s), 0);
  Sql(u"DROP TRIGGER refuse_device"_s);
  // Nothing of them reached the register: the good file is the first one stored,
  // its ID padded and its name in small letters and the sex O, which decides nothing.
  const QString padded = Altered(good, dir.filePath(u"pad.dcm"_s), DCM_PatientID, " 10001 ");
  const QString lower = Altered(padded, dir.filePath(u"low.dcm"_s), DCM_PatientName,
                                registered.toLower().replace(u", "_s, u"^"_s).toUtf8().constData());
  const QString same = Altered(lower, dir.filePath(u"o.dcm"_s), DCM_PatientSex, "O");
  const AdminResult stored = Import({same});
  EXPECT_EQ(stored.exitCode, 0) << stored.err.toStdString();
  EXPECT_TRUE(stored.out.contains(u"som undersøkelse"_s));
  EXPECT_EQ(Sql(u"SELECT count(*) FROM perimetriInfo"_s), 1);
  EXPECT_EQ(Sql(u"SELECT count(*) FROM perimetri_utstyr JOIN perimetriInfo USING (lopenummer)"_s), 1);
}

// Sends all examinations of patient 10001 to a target written as AETITLE@host:port, under a
// calling title of its own.
AdminResult Send(const QString& db, const QByteArray& login, const QString& to) {
  return Admin({u"dicom-send"_s, u"sqlite:"_s + db, u"--patient"_s, u"10001"_s, u"--to"_s, to, u"--calling"_s,
                u"LUMTEST"_s},
               login);
}

TEST_F(DicomClinics, APacsReceivesEveryInstanceOfThePatient) {
  OrthancServer pacs;
  ASSERT_TRUE(pacs.Error().isEmpty()) << pacs.Error().toStdString();
  const QString out = dir.filePath(u"out"_s);
  ASSERT_EQ(Export(demo, demoLogin, out).exitCode, 0);
  const qsizetype expected = Files(out).size();

  const AdminResult sent = Send(demo, demoLogin, u"%1@127.0.0.1:%2"_s.arg(OrthancServer::AeTitle()).arg(pacs.DicomPort()));
  ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
  EXPECT_TRUE(sent.out.contains(u"Sendte %1 instanser"_s.arg(expected))) << sent.out.toStdString();
  EXPECT_EQ(sent.out.count(u".dcm: sendt\n"_s), expected) << sent.out.toStdString();  // a line an instance
  const QJsonArray found =
      QJsonDocument::fromJson(pacs.Rest(u"/tools/find"_s, R"({"Level":"Instance","Query":{"PatientID":"10001"}})"))
          .array();
  EXPECT_EQ(found.size(), expected);
  QStringList uids;
  for (const QString& file : Files(out)) uids << QString::fromStdString(OpvReader::ReadFile(file).sopInstanceUid);
  for (const QJsonValue& id : found) {
    const QJsonObject tags = QJsonDocument::fromJson(pacs.Rest(u"/instances/%1/simplified-tags"_s.arg(id.toString())))
                                 .object();
    EXPECT_TRUE(uids.contains(tags.value(u"SOPInstanceUID"_s).toString()));
    EXPECT_EQ(tags.value(u"Modality"_s).toString(), u"OPV"_s);
  }
  EXPECT_TRUE(Admin({u"audit"_s, demo}).out.contains(u",dicom-sendt,10001,,til %1@127.0.0.1:%2"_s
                                                        .arg(OrthancServer::AeTitle()).arg(pacs.DicomPort())));
  // Sending again stores nothing twice: the PACS holds each instance once.
  ASSERT_EQ(Send(demo, demoLogin, u"%1@127.0.0.1:%2"_s.arg(OrthancServer::AeTitle()).arg(pacs.DicomPort())).exitCode, 0);
  EXPECT_EQ(QJsonDocument::fromJson(pacs.Rest(u"/instances"_s)).array().size(), expected);
}

TEST_F(DicomClinics, AStoppedPacsIsAClearFailureAndNothingCountsAsSent) {
  const int nobody = PgTestCluster::FreePort();
  const AdminResult sent = Send(demo, demoLogin, u"TESTPACS@127.0.0.1:%1"_s.arg(nobody));
  EXPECT_NE(sent.exitCode, 0);
  EXPECT_FALSE(sent.out.contains(u"Sendte"_s));
  EXPECT_TRUE(sent.err.contains(u"TESTPACS@127.0.0.1:%1"_s.arg(nobody))) << sent.err.toStdString();
  EXPECT_TRUE(sent.err.contains(u"_OD.dcm: "_s) && sent.err.contains(u"_OS.dcm: "_s)) << sent.err.toStdString();
  EXPECT_EQ(Admin({u"dicom-send"_s, u"sqlite:"_s + demo, u"--patient"_s, u"10001"_s, u"--to"_s, u"nohost"_s}, demoLogin)
                .exitCode,
            1);
  // A patient not in the register is named once, without a database line beside it.
  const AdminResult unknown = Admin({u"dicom-export"_s, u"sqlite:"_s + demo, u"--patient"_s, u"99999"_s, u"--out"_s,
                                     dir.filePath(u"none"_s)},
                                    demoLogin);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, u"lumetra-admin: Pasient 99999 finnes ikke i registeret.\n"_s);
}

// DCMTK's storescp as a PACS that accepts associations and then does not answer a
// store (each association in a process of its own, each asleep in its store), in
// a process group of its own that the destructor ends.
class StalledPacs {
 public:
  StalledPacs() : m_port(PgTestCluster::FreePort()) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setChildProcessModifier([] { setsid(); });
    m_process.start(u"storescp"_s, {u"-v"_s, u"--fork"_s, u"--sleep-during"_s, u"600"_s, u"--ignore"_s, u"-aet"_s,
                                    u"STALLED"_s, QString::number(m_port)});
    m_process.waitForStarted();
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      QTcpSocket probe;
      probe.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(m_port));
      if (probe.waitForConnected(200)) return;
      m_process.waitForReadyRead(100);
    }
  }
  ~StalledPacs() {
    if (m_process.processId() > 0) ::kill(-static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished();
  }
  int Port() const { return m_port; }
  // What it has logged: its processes are asleep by then, their lines written.
  QString Log() {
    m_process.waitForReadyRead(2000);
    QByteArray log = m_process.readAll();
    while (m_process.waitForReadyRead(200)) log += m_process.readAll();
    return QString::fromLocal8Bit(log);
  }

 private:
  int m_port;
  QProcess m_process;
};

// A PACS that stops answering costs one timeout and one retry on a new
// association, not a timeout per instance: the instance that timed out is sent
// once more, and when that times out too every instance left fails at once.
TEST_F(DicomClinics, AStalledPacsFailsAfterOneTimeoutAndOneRetry) {
  StalledPacs pacs;
  const QString profile = dir.filePath(u"profile.ini"_s);
  ASSERT_TRUE(ProfileFile::WriteString(profile, u"DICOM"_s, u"Timeout"_s, u"2"_s));
  const QString to = u"STALLED@127.0.0.1:%1"_s.arg(pacs.Port());
  const AdminResult sent = Admin({u"dicom-send"_s, u"sqlite:"_s + demo, u"--patient"_s, u"10001"_s, u"--to"_s, to,
                                  u"--calling"_s, u"LUMTEST"_s},
                                 demoLogin, profile);
  EXPECT_EQ(sent.exitCode, 1);
  const QString out = dir.filePath(u"out"_s);
  ASSERT_EQ(Export(demo, demoLogin, out).exitCode, 0);
  const qsizetype instances = Files(out).size();
  // Every line is the program's own, one an instance, then the summary.
  QStringList lines = sent.err.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), instances + 1) << sent.err.toStdString();
  // The first names the timeout, the others were not tried; the summary counts them all.
  EXPECT_TRUE(lines[0].contains(u"_OD.dcm: "_s) && lines[0].contains(u"timeout"_s)) << lines[0].toStdString();
  for (qsizetype i = 1; i < instances; ++i)
    EXPECT_TRUE(lines[i].contains(u"ikke sendt: %1 svarte ikke"_s.arg(to))) << lines[i].toStdString();
  EXPECT_TRUE(sent.err.contains(u"%1 av %1 instanser ble ikke mottatt av %2"_s.arg(instances).arg(to)))
      << sent.err.toStdString();
  // Two stores reached the PACS, each on its own association: the first and its retry.
  const QString log = pacs.Log();
  EXPECT_EQ(log.count(u"Association Acknowledged"_s), 2) << log.toStdString();
  EXPECT_EQ(log.count(u"Received Store Request"_s), 2) << log.toStdString();
}

TEST_F(DicomClinics, PrintoutsAreEncapsulatedPdfInTheirExaminationsStudy) {
  const QString out = dir.filePath(u"out"_s);
  const AdminResult exported =
      Admin({u"dicom-export"_s, u"sqlite:"_s + demo, u"--patient"_s, u"10001"_s, u"--out"_s, out, u"--reports"_s},
            demoLogin);
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  QStringList kinds;
  for (const QString& file : Files(out)) {
    if (!file.endsWith(u".pdf.dcm"_s)) continue;
    SCOPED_TRACE(file.toStdString());
    EXPECT_TRUE(IodErrors(file).isEmpty()) << IodReport(file).toStdString();
    DcmFileFormat pdf, opv;
    ASSERT_TRUE(pdf.loadFile(QFile::encodeName(file).constData()).good());
    const QString kind = file.section(u'_', -1).section(u'.', 0, 0);
    kinds << kind;
    const QString examination = file.left(file.lastIndexOf(u'_')) + u".dcm"_s;
    ASSERT_TRUE(opv.loadFile(QFile::encodeName(examination).constData()).good());
    OFString pdfStudy, opvStudy, sopClass;
    pdf.getDataset()->findAndGetOFString(DCM_StudyInstanceUID, pdfStudy);
    opv.getDataset()->findAndGetOFString(DCM_StudyInstanceUID, opvStudy);
    pdf.getDataset()->findAndGetOFString(DCM_SOPClassUID, sopClass);
    EXPECT_EQ(pdfStudy, opvStudy);
    EXPECT_EQ(sopClass, OFString(UID_EncapsulatedPDFStorage));
    const QByteArray document = EncapsulatedPdf(pdf);
    ASSERT_GT(document.size(), 1000);
    EXPECT_EQ(document.left(5), "%PDF-");
  }
  EXPECT_TRUE(kinds.contains(u"single"_s) && kinds.contains(u"odos"_s) && kinds.contains(u"trend"_s)) << kinds.join(u' ').toStdString();
  // One study a day, at the day's first test: each instance of the day, printouts
  // too, names it (the files are named NR_YYYYMMDD_HHMMSS_…, in order).
  std::map<QString, QString> first;
  for (const QString& file : Files(out)) {
    const QStringList parts = QFileInfo(file).fileName().split(u'_');
    first.emplace(parts[1], parts[2]);
    DcmFileFormat f;
    ASSERT_TRUE(f.loadFile(QFile::encodeName(file).constData()).good());
    OFString studyTime;
    f.getDataset()->findAndGetOFString(DCM_StudyTime, studyTime);
    EXPECT_EQ(QString::fromLatin1(studyTime.c_str()), first[parts[1]]) << file.toStdString();
  }
  EXPECT_LT(first.size(), static_cast<std::size_t>(Files(out).size()));  // days with more than one instance
}


// The export's trend printout is the trend as the clinician shaped it: the
// examinations left out say so, and whose choice it was.
TEST_F(DicomClinics, TheTrendPrintoutHonoursTheCliniciansChoices) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"choices"_s);
    db.setDatabaseName(demo);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"INSERT INTO perimetri_trend SELECT lopenummer, 'utelatt', 'Læringseffekt', 1, 'DEMO', "
                       u"'2026-12-01 10:00:00' FROM perimetriInfo WHERE PASIENTNR1 = %1 AND TestIdfEye = 68 "
                       u"ORDER BY lopenummer LIMIT 2"_s.arg(kPatient)))
        << q.lastError().text().toStdString();
    EXPECT_EQ(q.numRowsAffected(), 2);
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(u"choices"_s);
  const QString out = dir.filePath(u"out"_s);
  const AdminResult exported =
      Admin({u"dicom-export"_s, u"sqlite:"_s + demo, u"--patient"_s, u"10001"_s, u"--out"_s, out, u"--reports"_s},
            demoLogin);
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  QStringList trends;
  for (const QString& file : Files(out)) {
    if (!file.endsWith(u"_trend.pdf.dcm"_s)) continue;
    DcmFileFormat pdf;
    ASSERT_TRUE(pdf.loadFile(QFile::encodeName(file).constData()).good());
    const QByteArray document = EncapsulatedPdf(pdf);
    ASSERT_FALSE(document.isEmpty());
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, u"-"_s, u"-"_s});
    text.write(document);
    text.closeWriteChannel();
    ASSERT_TRUE(text.waitForFinished(60000));
    trends << QString::fromUtf8(text.readAllStandardOutput()).simplified();
  }
  ASSERT_EQ(trends.size(), 2);  // one an eye
  const auto shaped = std::count_if(trends.begin(), trends.end(), [](const QString& t) {
    // (the reason's "ff" comes out of the PDF as a ligature)
    return t.contains(u"2 av 17 utelatt av DEMO, 01-12-2026"_s) && t.count(u"Utelatt:"_s) == 2 &&
           t.contains(u"2 utelatt av klinikeren"_s);
  });
  EXPECT_EQ(shaped, 1) << trends.join(u"\n----\n").toStdString();
}

}  // namespace

// worklist-serve answers a perimeter's worklist query from the demo's schedule of
// today (14 bookings, two cancelled), lets in only the profile's callers, logs
// each query and ends on SIGTERM.
TEST_F(DicomClinics, WorklistServeAnswersTheDaysScheduleUntilStopped) {
  const QString profile = dir.filePath(u"lumetra.ini"_s);
  const int port = PgTestCluster::FreePort();
  ASSERT_TRUE(ProfileFile::WriteStrings(profile, u"DICOM"_s,
                                        {{u"Port"_s, QString::number(port)}, {u"AETitle"_s, u"LUMETRA"_s},
                                         {u"Callers"_s, u"PERIMETER"_s}}));
  QProcess server;
  QProcessEnvironment env = EnglishEnvironment();
  env.insert(u"LUMETRA_PROFILE"_s, profile);
  server.setProcessEnvironment(env);
  server.start(QStringLiteral(LUMETRA_ADMIN), {u"worklist-serve"_s, u"sqlite:"_s + demo});
  server.write(demoLogin);
  server.closeWriteChannel();
  QByteArray said;
  while (!said.contains("Serving the worklist as LUMETRA") && server.waitForReadyRead(30000))
    said += server.readAllStandardOutput();
  ASSERT_TRUE(said.contains(QByteArray(QByteArray("Serving the worklist as LUMETRA on port ") + QByteArray::number(port))))
      << said.toStdString() << server.readAllStandardError().toStdString();

  auto find = [&](const QString& calling, QString& out) {
    QTemporaryDir answers;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"findscu"_s, {u"-W"_s, u"-aet"_s, calling, u"-aec"_s, u"LUMETRA"_s, u"-X"_s, u"-od"_s, answers.path(),
                           u"-k"_s, u"PatientID"_s, u"-k"_s, u"PatientName"_s, u"-k"_s, u"AccessionNumber"_s,
                           u"-k"_s, u"(0040,0100)[0].Modality=OPV"_s, u"127.0.0.1"_s, QString::number(port)});
    EXPECT_TRUE(p.waitForFinished(60000));
    out = QString::fromLocal8Bit(p.readAll());
    return QDir(answers.path()).entryList({u"rsp*.dcm"_s}, QDir::Files).size();
  };
  QString out;
  EXPECT_EQ(find(u"PERIMETER"_s, out), 12) << out.toStdString();
  EXPECT_EQ(find(u"STRANGER"_s, out), 0);
  EXPECT_TRUE(out.contains(u"Association Rejected"_s)) << out.toStdString();

  ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
  ASSERT_TRUE(server.waitForFinished(30000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();

  const AdminResult audit = Admin({u"audit"_s, demo});
  ASSERT_EQ(audit.exitCode, 0) << audit.err.toStdString();
  EXPECT_TRUE(audit.out.contains(u"lumetra-admin worklist-serve"_s)) << audit.out.toStdString();
  EXPECT_TRUE(audit.out.contains(u"arbeidsliste til PERIMETER: modalitet OPV: 12 treff"_s)) << audit.out.toStdString();
  EXPECT_TRUE(audit.out.contains(u"kallende AE-tittel STRANGER fra 127.0.0.1"_s)) << audit.out.toStdString();
}

namespace {

// The patient's examinations in the clinic, as dicom-export finds them.
int Examinations(const QString& db, const QByteArray& login, const QString& folder) {
  const QString clinic = db.contains(u':') ? db : u"sqlite:"_s + db;  // a path, or a connect identifier
  const AdminResult exported = Admin({u"dicom-export"_s, clinic, u"--patient"_s, u"10001"_s, u"--out"_s,
                                      folder}, login);
  return exported.exitCode == 0 ? static_cast<int>(Files(folder).size()) : 0;
}

// A PACS that knows the program's AE title LUMTEST as a node (its receiver on
// receiverPort), so that it answers its queries and moves to it.
QJsonObject KnowsTheProgram(int receiverPort) {
  return QJsonObject{{u"DicomModalities"_s,
                      QJsonObject{{u"lumetra"_s, QJsonArray{u"LUMTEST"_s, u"127.0.0.1"_s, receiverPort}}}}};
}

QString PullProfile(const QString& path, int pacsPort, int receiverPort, bool move) {
  EXPECT_TRUE(ProfileFile::WriteStrings(path, u"DICOM"_s,
                                        {{u"AETitle"_s, u"LUMTEST"_s},
                                         {u"Port"_s, QString::number(receiverPort)},
                                         {u"PullAETitle"_s, OrthancServer::AeTitle()},
                                         {u"PullHost"_s, u"127.0.0.1"_s},
                                         {u"PullPort"_s, QString::number(pacsPort)},
                                         {u"PullRetrieve"_s, move ? u"move"_s : u"get"_s},
                                         {u"Timeout"_s, u"20"_s}}));
  return path;
}

// The files stored in the PACS, as a modality sends them there.
bool Hold(const OrthancServer& pacs, const QStringList& files) {
  for (const QString& file : files) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || pacs.Rest(u"/instances"_s, f.readAll()).isEmpty()) return false;
  }
  return true;
}

std::string NewUid() {
  char uid[100];
  return dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT);
}

// The demo's fields of the patient as files, and a PACS that holds some of them.
class DicomPulls : public DicomClinics {
 protected:
  void SetUp() override {
    DicomClinics::SetUp();
    ASSERT_EQ(Export(demo, demoLogin, dir.filePath(u"out"_s)).exitCode, 0);
    files = Files(dir.filePath(u"out"_s));
    ASSERT_GT(files.size(), 4);
  }
  // The PACS, holding the files; the profile that pulls from it. Empty on failure.
  QString StartPacs(const QStringList& held, bool move) {
    const int receiverPort = PgTestCluster::FreePort();
    pacs = std::make_unique<OrthancServer>(KnowsTheProgram(receiverPort));
    EXPECT_TRUE(pacs->Error().isEmpty()) << pacs->Error().toStdString();
    if (!pacs->Error().isEmpty() || !Hold(*pacs, held)) return {};
    return PullProfile(dir.filePath(u"pull.ini"_s), pacs->DicomPort(), receiverPort, move);
  }
  QString PacsText() const { return u"%1@127.0.0.1:%2"_s.arg(OrthancServer::AeTitle()).arg(pacs->DicomPort()); }

  QStringList files;
  std::unique_ptr<OrthancServer> pacs;
};

// The pull on each engine. The clinic pulled into is the empty one, or on the
// server a new database made by the administrator's commands with the same
// clinician ola and the demo's patient 10001 registered; ola pulls as a
// clinician's role of the server, the administrator reads the log.
class DicomPullEngines : public DicomPulls, public ::testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override {
    DicomPulls::SetUp();
    if (HasFatalFailure()) return;
    clinic = u"sqlite:"_s + empty;
    if (GetParam() == TestEngine::kSqlite) {
      owner = empty;
      return;
    }
    ASSERT_TRUE(cluster.Error().isEmpty()) << cluster.Error().toStdString();
    QString error;
    ASSERT_TRUE(cluster.CreateDatabase(database, error)) << error.toStdString();
    owner = u"postgresql://%1@127.0.0.1:%2/%3"_s.arg(PgTestCluster::AdminRole()).arg(cluster.Port()).arg(database);
    clinic = cluster.ConnectId(database);
    const AdminResult created = Admin({u"create"_s, owner}, {}, {}, cluster.AdminPassword());
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const AdminResult added =
        Admin({u"add-user"_s, owner, u"ola"_s, u"7"_s}, "hemmelig\nhemmelig\n", {}, cluster.AdminPassword());
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // The demo's register row of the patient, column for column.
    QSqlRecord row;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"dicompull-demo"_s);
      db.setDatabaseName(demo);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.prepare(u"SELECT * FROM pasient_nr WHERE pasientnr1 = ?"_s));
      q.addBindValue(kPatient);
      ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
      row = q.record();
      q.finish();
      db.close();
    }
    QSqlDatabase::removeDatabase(u"dicompull-demo"_s);
    {
      ASSERT_TRUE(cluster.OpenAdmin(u"dicompull-server"_s, database, error)) << error.toStdString();
      QStringList columns, marks;
      for (int i = 0; i < row.count(); ++i) {
        if (row.isNull(i)) continue;
        columns << row.fieldName(i);
        marks << u"?"_s;
      }
      bool inserted = false;
      {
        QSqlQuery q(QSqlDatabase::database(u"dicompull-server"_s, false));
        inserted = q.prepare(u"INSERT INTO klinor.pasient_nr (%1) VALUES (%2)"_s.arg(columns.join(u','), marks.join(u',')));
        for (int i = 0; i < row.count(); ++i)
          if (!row.isNull(i)) q.addBindValue(row.value(i));
        inserted = inserted && q.exec();
        error = q.lastError().text();
      }
      QSqlDatabase::database(u"dicompull-server"_s, false).close();
      QSqlDatabase::removeDatabase(u"dicompull-server"_s);
      ASSERT_TRUE(inserted) << error.toStdString();
    }
  }
  void TearDown() override {
    if (!database.isEmpty()) cluster.DropDatabase(database);
    DicomPulls::TearDown();
  }
  AdminResult Import(const QStringList& files) {
    return Admin(QStringList{u"dicom-import"_s, clinic} + files, emptyLogin);
  }
  // The log as its owner reads it.
  AdminResult Audit(const QString& command = u"audit"_s) {
    return Admin({command, owner}, {}, {}, GetParam() == TestEngine::kSqlite ? QString() : cluster.AdminPassword());
  }

  PgTestCluster& cluster = PgTestCluster::Shared();
  QString database, clinic, owner;
};

}  // namespace

// The PACS holds the patient's fields: two the clinic has, the rest new, one of
// another patient under the same number (another birth date), one whose name is
// spelled otherwise. The pull stores exactly the new ones, refuses the stranger,
// leaves the spelling and says how to take it; a second pull stores nothing, and
// the pull that names the spelling takes that one.
TEST_P(DicomPullEngines, APullStoresTheNewFieldsOnceRefusesTheStrangerAndLeavesTheSpelling) {
  const qsizetype n = files.size();
  ASSERT_EQ(Import({files[0], files[1]}).exitCode, 0);  // in the clinic already

  const OpvReader::Result first = OpvReader::ReadFile(files[0]);
  ASSERT_TRUE(first.ok);
  const QStringList name = first.patientName.split(u'^');
  const QString spelt = name.value(0) + u"S^"_s + name.value(1);
  const QString stranger = Altered(
      Altered(Altered(Altered(files[0], dir.filePath(u"s1.dcm"_s), DCM_PatientBirthDate, "19010101"),
                      dir.filePath(u"s2.dcm"_s), DCM_SOPInstanceUID, NewUid().c_str()),
              dir.filePath(u"s3.dcm"_s), DCM_SeriesInstanceUID, NewUid().c_str()),
      dir.filePath(u"stranger.dcm"_s), DCM_StudyInstanceUID, NewUid().c_str());
  const QString spelling =
      Altered(files[n - 1], dir.filePath(u"spelling.dcm"_s), DCM_PatientName, spelt.toUtf8().constData());
  QStringList held = files.mid(0, n - 1);
  held << stranger << spelling;
  for (const QString& file : held) EXPECT_TRUE(IodErrors(file).isEmpty()) << IodReport(file).toStdString();
  const QString profile = StartPacs(held, false);
  ASSERT_FALSE(profile.isEmpty());
  const QStringList pull{u"dicom-pull"_s, clinic, u"--patient"_s, u"10001"_s};

  const AdminResult pulled = Admin(pull, emptyLogin, profile);
  EXPECT_EQ(pulled.exitCode, 1);  // one refused, one left
  const QString pacsText = PacsText();
  EXPECT_TRUE(pulled.out.contains(u"Fant %1 OPV-instanser av pasient 10001 i %2: %3 nye lagret, 2 fantes allerede, "
                                  u"1 avvist, 1 venter fordi navnet er stavet annerledes\n"_s
                                      .arg(n + 1).arg(pacsText).arg(n - 3)))
      << pulled.out.toStdString() << pulled.err.toStdString();
  EXPECT_EQ(pulled.out.count(u"Lagret "_s), n - 3);
  EXPECT_EQ(pulled.out.count(u"Fantes allerede: "_s), 2);
  EXPECT_EQ(pulled.err.count(u" avvist: "_s), 1) << pulled.err.toStdString();
  EXPECT_TRUE(pulled.err.contains(u"fødselsdatoen 01-01-1901 stemmer ikke med registerets"_s)) << pulled.err.toStdString();
  const QString delivered = name.value(0) + u"S, "_s + name.value(1), registered = name.value(0) + u", "_s + name.value(1);
  EXPECT_TRUE(pulled.out.contains(u"navnet %1 er stavet annerledes enn registerets %2"_s.arg(delivered, registered)))
      << pulled.out.toStdString();
  EXPECT_TRUE(pulled.out.contains(u"--take-spelling '%1'"_s.arg(spelt))) << pulled.out.toStdString();
  EXPECT_EQ(Examinations(clinic, emptyLogin, dir.filePath(u"after1"_s)), n - 1);

  // Again: nothing more is stored.
  const AdminResult again = Admin(pull, emptyLogin, profile);
  EXPECT_TRUE(again.out.contains(u": 0 nye lagret, %1 fantes allerede, 1 avvist, 1 venter"_s.arg(n - 1)))
      << again.out.toStdString() << again.err.toStdString();
  EXPECT_EQ(again.out.count(u"Lagret "_s), 0);
  EXPECT_EQ(Examinations(clinic, emptyLogin, dir.filePath(u"after2"_s)), n - 1);

  // Another spelling named takes nothing; the one named is taken, once.
  EXPECT_EQ(Admin(pull + QStringList{u"--take-spelling"_s, u"NOBODY^ELSE"_s}, emptyLogin, profile).out.count(u"Lagret "_s), 0);
  const AdminResult taken = Admin(pull + QStringList{u"--take-spelling"_s, spelt}, emptyLogin, profile);
  EXPECT_EQ(taken.out.count(u"Lagret "_s), 1) << taken.out.toStdString() << taken.err.toStdString();
  EXPECT_TRUE(taken.out.contains(u": 1 nye lagret, %1 fantes allerede, 1 avvist\n"_s.arg(n - 1))) << taken.out.toStdString();
  EXPECT_EQ(Examinations(clinic, emptyLogin, dir.filePath(u"after3"_s)), n);
  const AdminResult last = Admin(pull + QStringList{u"--take-spelling"_s, spelt}, emptyLogin, profile);
  EXPECT_TRUE(last.out.contains(u": 0 nye lagret, %1 fantes allerede, 1 avvist\n"_s.arg(n))) << last.out.toStdString();
  EXPECT_EQ(Examinations(clinic, emptyLogin, dir.filePath(u"after4"_s)), n);

  // Logged: each pull as a search of the PACS, each stored field as an import from it.
  const AdminResult audit = Audit();
  EXPECT_EQ(audit.out.count(u",pasientsok,10001,,PACS %1: OPV"_s.arg(pacsText)), 5) << audit.out.toStdString();
  EXPECT_EQ(audit.out.count(u",fra PACS %1"_s.arg(pacsText)), n - 2) << audit.out.toStdString();
  EXPECT_EQ(audit.out.count(u"lumetra-admin dicom-pull"_s), 5);
  const AdminResult verified = Audit(u"audit-verify"_s);
  EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString() << verified.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DicomPullEngines, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         EngineName);

// Where the PACS offers only C-MOVE: the instances come to the program's own AE
// title on the receiver's port, and are taken as by C-GET.
TEST_F(DicomPulls, APullByMoveTakesTheFieldsThroughTheOwnReceiver) {
  const QString profile = StartPacs(files, true);
  ASSERT_FALSE(profile.isEmpty());
  const QStringList pull{u"dicom-pull"_s, u"sqlite:"_s + empty, u"--patient"_s, u"10001"_s, u"--since"_s, u"1990-01-01"_s};
  const AdminResult pulled = Admin(pull, emptyLogin, profile);
  EXPECT_EQ(pulled.exitCode, 0) << pulled.err.toStdString();
  EXPECT_EQ(pulled.out.count(u"Lagret "_s), files.size()) << pulled.out.toStdString() << pulled.err.toStdString();
  EXPECT_EQ(Examinations(empty, emptyLogin, dir.filePath(u"after"_s)), files.size());
  const AdminResult again = Admin(pull, emptyLogin, profile);
  EXPECT_EQ(again.out.count(u"Lagret "_s), 0);
  EXPECT_TRUE(again.out.contains(u": 0 nye lagret, %1 fantes allerede, 0 avvist\n"_s.arg(files.size())))
      << again.out.toStdString() << again.err.toStdString();
  // A since-date after every study finds nothing.
  const AdminResult none = Admin({u"dicom-pull"_s, u"sqlite:"_s + empty, u"--patient"_s, u"10001"_s, u"--since"_s,
                                  u"2099-01-01"_s}, emptyLogin, profile);
  EXPECT_TRUE(none.out.contains(u"Fant 0 OPV-instanser"_s)) << none.out.toStdString() << none.err.toStdString();
}

// A PACS that is down: a clear failure naming it, nothing stored; a bad --since
// or --from is refused before anything is asked.
TEST_F(DicomPulls, APullFromAPacsThatIsDownFailsAndStoresNothing) {
  const int nobody = PgTestCluster::FreePort();
  const QString profile = PullProfile(dir.filePath(u"down.ini"_s), nobody, PgTestCluster::FreePort(), false);
  const AdminResult pulled =
      Admin({u"dicom-pull"_s, u"sqlite:"_s + empty, u"--patient"_s, u"10001"_s}, emptyLogin, profile);
  EXPECT_EQ(pulled.exitCode, 1);
  EXPECT_TRUE(pulled.err.contains(u"TESTPACS@127.0.0.1:%1 svarte ikke som ventet"_s.arg(nobody))) << pulled.err.toStdString();
  EXPECT_FALSE(pulled.out.contains(u"Lagret"_s));
  EXPECT_EQ(Examinations(empty, emptyLogin, dir.filePath(u"after"_s)), 0);
  for (const QStringList& bad : {QStringList{u"--since"_s, u"01.01.2020"_s}, QStringList{u"--from"_s, u"nohost"_s}}) {
    const AdminResult refused =
        Admin(QStringList{u"dicom-pull"_s, u"sqlite:"_s + empty, u"--patient"_s, u"10001"_s} + bad, emptyLogin, profile);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(bad[1])) << refused.err.toStdString();
  }
}

// Cancelled between instances: what was taken stays, the rest is not asked for,
// and the summary says so.
TEST_F(DicomPulls, ACancelledPullKeepsWhatItTook) {
  const QString profile = StartPacs(files, false);
  ASSERT_FALSE(profile.isEmpty());
  int stored = 0;
  {
    OraSession session;
    ASSERT_EQ(OraLogin(session, u"sqlite:"_s + empty, u"OLA"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
    DicomPeer peer;
    const DicomSettings settings = DicomSettings::FromProfile(profile);
    ASSERT_TRUE(DicomPull::PacsOf(settings, peer));
    DicomPullOptions options;
    std::vector<std::pair<int, int>> progress;
    QString first;  // the one taken
    options.outcome = [&](const DicomPullOutcome& o) {
      if (o.kind != DicomPullOutcome::Kind::kStored) return;
      ++stored;
      first = o.name;
    };
    options.progress = [&](int done, int total) { progress.emplace_back(done, total); };
    options.cancelled = [&] { return stored >= 1; };
    DicomPull pull(session, settings, peer);
    const DicomPullSummary summary = pull.Run(10001, options);
    EXPECT_TRUE(summary.ok) << summary.error.toStdString();
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.found, files.size());
    EXPECT_EQ(summary.stored, 1);
    const std::vector<std::pair<int, int>> expected{{0, static_cast<int>(files.size())},
                                                    {1, static_cast<int>(files.size())}};
    EXPECT_EQ(progress, expected);
    EXPECT_TRUE(summary.Text().contains(u"Avbrutt"_s)) << summary.Text().toStdString();
    EXPECT_TRUE(summary.Text().contains(u"Nye, lagret: 1."_s)) << summary.Text().toStdString();

    // Cancelled while the PACS is still asked: nothing is taken.
    int outcomes = 0, polls = 0;
    DicomPullOptions early;
    early.outcome = [&](const DicomPullOutcome&) { ++outcomes; };
    early.cancelled = [&] { return ++polls >= 2; };  // after the first series' instances were listed
    const DicomPullSummary stopped = pull.Run(10001, early);
    EXPECT_TRUE(stopped.ok && stopped.cancelled) << stopped.error.toStdString();
    EXPECT_EQ(stopped.found, 1);
    EXPECT_EQ(outcomes, 0);

    // What the caller holds elsewhere (the open patient's collected fields) is already here.
    DicomPullOptions held;
    held.held = [](const ExaminationRecord& r) { return std::int16_t(r.TestIdfEye) == 'S'; };
    const DicomPullSummary rest = pull.Run(10001, held);
    EXPECT_TRUE(rest.ok) << rest.error.toStdString();
    int left = 0;
    for (const QString& file : files) left += std::int16_t(OpvReader::ReadFile(file).record.TestIdfEye) == 'S';
    EXPECT_GT(left, 0);
    const int right = static_cast<int>(files.size()) - left;
    const bool firstRight = first.endsWith(u"høyre øye"_s);
    EXPECT_EQ(rest.alreadyHere, left + (firstRight ? 1 : 0));  // the left eyes, and the one taken before
    EXPECT_EQ(rest.stored, right - (firstRight ? 1 : 0));
    stored = right + (firstRight ? 0 : 1);  // in the clinic now
  }
  EXPECT_EQ(Examinations(empty, emptyLogin, dir.filePath(u"after"_s)), stored);
}

// The PACS goes away after the first instance: the pull ends there with the
// reason, what was taken stays, and nothing after it counts as refused.
TEST_F(DicomPulls, APacsThatGoesAwayMidPullEndsItAndKeepsWhatWasTaken) {
  const QString profile = StartPacs(files, false);
  ASSERT_FALSE(profile.isEmpty());
  const QString pacsText = PacsText();
  {
    OraSession session;
    ASSERT_EQ(OraLogin(session, u"sqlite:"_s + empty, u"OLA"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
    const DicomSettings settings = DicomSettings::FromProfile(profile);
    DicomPeer peer;
    ASSERT_TRUE(DicomPull::PacsOf(settings, peer));
    DicomPullOptions options;
    options.outcome = [&](const DicomPullOutcome& o) {
      if (o.kind == DicomPullOutcome::Kind::kStored) pacs.reset();  // stopped and gone
    };
    DicomPull pull(session, settings, peer);
    const DicomPullSummary summary = pull.Run(10001, options);
    EXPECT_FALSE(summary.ok);
    EXPECT_EQ(summary.found, files.size());
    EXPECT_EQ(summary.stored, 1);
    EXPECT_TRUE(summary.refused.isEmpty()) << summary.refused.join(u'\n').toStdString();
    EXPECT_TRUE(summary.error.startsWith(u"Forbindelsen med %1 ble brutt: "_s.arg(pacsText)))
        << summary.error.toStdString();
  }
  EXPECT_EQ(Examinations(empty, emptyLogin, dir.filePath(u"after"_s)), 1);
}

// An instance larger than an instance may be: its bytes are read up to the limit
// and no further, it is refused naming the limit, and the pull goes on with the
// rest on a new association.
TEST_F(DicomPulls, AnInstanceBeyondTheLimitIsRefusedAndThePullGoesOn) {
  const QString big = dir.filePath(u"big.dcm"_s);
  {
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(QFile::encodeName(files[0]).constData()).good());
    DcmDataset& ds = *file.getDataset();
    ds.putAndInsertString(DCM_SOPInstanceUID, NewUid().c_str());
    ds.putAndInsertString(DCM_SeriesInstanceUID, NewUid().c_str());
    ds.putAndInsertString(DCM_StudyInstanceUID, NewUid().c_str());
    ds.putAndInsertString(DcmTag(0x0009, 0x0010, EVR_LO), "LUMETRA TEST");
    const std::vector<Uint8> blob(6 * 1024 * 1024, 0x5A);  // three of them: 18 MiB, beyond the 16 MiB of an instance
    for (Uint16 element : {0x1001, 0x1002, 0x1003})
      ASSERT_TRUE(ds.putAndInsertUint8Array(DcmTag(0x0009, element, EVR_OB), blob.data(),
                                            static_cast<unsigned long>(blob.size())).good());
    ASSERT_TRUE(file.saveFile(QFile::encodeName(big).constData(), EXS_LittleEndianExplicit).good());
  }
  ASSERT_GT(QFileInfo(big).size(), 16 * 1024 * 1024);
  const QString profile = StartPacs(files + QStringList{big}, false);
  ASSERT_FALSE(profile.isEmpty());
  const AdminResult pulled =
      Admin({u"dicom-pull"_s, u"sqlite:"_s + empty, u"--patient"_s, u"10001"_s}, emptyLogin, profile);
  EXPECT_EQ(pulled.exitCode, 1);
  EXPECT_TRUE(pulled.out.contains(u": %1 nye lagret, 0 fantes allerede, 1 avvist\n"_s.arg(files.size())))
      << pulled.out.toStdString() << pulled.err.toStdString();
  // Read no further than one message may be: the association ended there.
  EXPECT_TRUE(pulled.err.contains(u"avvist: PACS sendte mer enn 17825792 byte i én melding, og forbindelsen ble avsluttet"_s))
      << pulled.err.toStdString();
  EXPECT_EQ(Examinations(empty, emptyLogin, dir.filePath(u"after"_s)), files.size());
}

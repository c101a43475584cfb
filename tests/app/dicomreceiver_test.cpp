#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "db/accesslogaudit.h"
#include "exam/collectedjournal.h"
#include "exam/dicom/opvreader.h"
#include "demo/demofield.h"
#include "exam/dicom/dicomexport.h"
#include "exam/dicom/dicomuid.h"
#include "exam/dicom/opvuids.h"
#include "exam/dicom/patientinstances.h"
#include "exam/dicom/printoutpdf.h"
#include "exam/dicom/opvwriter.h"
#include "platform/system/systemclock.h"
#include "exam/recordtext.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/hostiledicom.h"
#include "tests/exam/iodcheck.h"
#include "tests/exam/rawstorescu.h"
#include "tests/platform/scriptedresponder.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmdata/dcpath.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <random>

using namespace Qt::StringLiterals;

// The running program's DICOM receiver, fed by DCMTK's storescu.
class DicomReceiving : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(1);
    m_port = PgTestCluster::FreePort();
    ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"DICOM"_s,
                                          {{u"Port"_s, QString::number(m_port)},
                                           {u"AETitle"_s, u"LUMETRA"_s},
                                           {u"Callers"_s, u"PERIMETER, STORESCU"_s}}));
    m_file = m_profileDir.filePath(u"field.dcm"_s);
    ASSERT_NO_FATAL_FAILURE(Make('D', QDateTime(QDate(2026, 11, 3), QTime(9, 30, 0)), 3));
  }
  // A field of patient 1 (HANSEN, OLE, born 1950-03-01), as the file storescu sends.
  void Make(char eye, const QDateTime& tested, unsigned seed) {
    std::mt19937 rng(seed);
    const ExaminationRecord r = DemoField::Make(1, QDate(1950, 3, 1), eye, tested, 0.3, 1, rng);
    DicomPatient patient;
    patient.number = 1;
    patient.surname = u"HANSEN"_s;
    patient.firstName = u"OLE"_s;
    patient.born = QDate(1950, 3, 1);
    m_made = OpvWriter::Make(r, patient, DicomSettings{});
    ASSERT_TRUE(m_made->saveFile(QFile::encodeName(m_file).constData(), EXS_LittleEndianExplicit).good());
  }
  // The instance again with one attribute changed (removed for none), as the file storescu sends.
  void Alter(const DcmTagKey& tag, const char* value) {
    DcmFileFormat copy(*m_made);
    if (value) copy.getDataset()->putAndInsertString(tag, value);
    else copy.getDataset()->findAndDeleteElement(tag);
    ASSERT_TRUE(copy.saveFile(QFile::encodeName(m_file).constData(), EXS_LittleEndianExplicit).good());
  }

  // storescu with the calling AE title; the program's events run meanwhile.
  QString Send(const QString& calling, const QString& called = u"LUMETRA"_s) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -R: propose only the instance's SOP class (storescu's default list lacks OPV)
    p.start(u"storescu"_s, {u"-R"_s, u"-v"_s, u"-aet"_s, calling, u"-aec"_s, called, u"127.0.0.1"_s,
                            QString::number(m_port), m_file});
    EXPECT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
    return QString::fromLocal8Bit(p.readAll());
  }
  int Items() { return Doc() ? Doc()->GetController().ItemCount() : -1; }
  // The access log's rows of one action: "who detail" each; imports "patient detail".
  QStringList Logged(const QString& action) {
    QStringList rows;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    EXPECT_TRUE(AccessLogAudit::Read(db, false, {}, [&](const AccessLogAudit::Row& r) {
      if (r.handling.toString() != action) return;
      rows << (action == u"importert"_s ? r.pasientnr1 : r.brukernavn).toString() + u' ' + r.detalj.toString();
    }, error)) << error.toStdString();
    return rows;
  }
  QStringList Imports() { return Logged(u"importert"_s); }

  int m_port = 0;
  QString m_file;
  std::shared_ptr<DcmFileFormat> m_made;
};

TEST_F(DicomReceiving, TakesAnInstanceOnlyForTheOpenPatientAndOnlyFromKnownCallers) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(app->MainFrame()->m_dicom && app->MainFrame()->m_dicom->IsRunning());

  ScriptedResponder responder;  // notices only: nothing waits for an answer
  const QString refused = u"Received Store Response (Error"_s;
  // Nobody open: a failure status, so the sender keeps the instance.
  QString out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(refused)) << out.toStdString();
  EXPECT_EQ(responder.Notices().value(0),
            u"En undersøkelse kom fra perimeteret, men ingen pasient er åpen. Perimeteret beholder den: "
            u"åpne pasienten og send den på nytt."_s);

  app->OpenPatient(1);
  ASSERT_EQ(Items(), 0);
  out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(u"Received Store Response (Success)"_s)) << out.toStdString();
  ASSERT_EQ(Items(), 1);
  const ExaminationItem& item = Doc()->GetController().ItemAt(0);
  EXPECT_EQ(item.lopenummer, -1);  // collected: stored on command
  EXPECT_EQ(RecordText(item.record.PatientName), "HANSEN, OLE");
  EXPECT_EQ(std::int16_t(item.record.TestIdfEye), 'D');
  EXPECT_EQ(std::int16_t(item.record.PtNrMax), 54);

  // The same again is a duplicate; a caller not in the list is not let in.
  out = Send(u"STORESCU"_s);
  EXPECT_TRUE(out.contains(refused)) << out.toStdString();
  EXPECT_EQ(responder.Notices().value(1),
            u"En undersøkelse fra perimeteret ble ikke tatt inn (den finnes fra før i serien). Perimeteret beholder den."_s);
  out = Send(u"STRANGER"_s);
  EXPECT_TRUE(out.contains(u"Association Rejected"_s)) << out.toStdString();
  EXPECT_EQ(Items(), 1);
  // The refusal is shown and logged with the caller's title and address.
  ASSERT_TRUE(WaitFor([&] { return responder.Notices().size() == 3; }, 10000));
  EXPECT_EQ(responder.Notices().value(2),
            u"DICOM-mottakeren avviste en forbindelse fra 127.0.0.1: AE-tittelen STRANGER er ikke blant dem profilen "
            u"tillater (seksjon DICOM, Callers)."_s);
  EXPECT_EQ(Logged(u"dicom-avvist"_s), QStringList{u"LEGE kallende AE-tittel STRANGER fra 127.0.0.1"_s});
}

// An instance that joins the open patient is logged as an import from its caller;
// one refused is not, and one whose row cannot be written does not join.
TEST_F(DicomReceiving, AnInstanceThatJoinsIsLoggedAsAnImportFromItsCaller) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  const QString refused = u"Received Store Response (Error"_s;
  EXPECT_TRUE(Send(u"PERIMETER"_s).contains(refused));  // nobody open
  app->OpenPatient(1);
  RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'importert'"_s, u"the log is full"_s);
  QString out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(refused)) << out.toStdString();
  EXPECT_EQ(Items(), 0);
  EXPECT_TRUE(responder.Notices().last().contains(u"the log is full"_s)) << responder.Notices().last().toStdString();
  EXPECT_TRUE(CollectedJournal(ClinicId()).Waiting(1).empty());  // the journal let go of it
  Sql(u"DROP TRIGGER klinor.refuse_tilgangslogg"_s);

  out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(u"Received Store Response (Success)"_s)) << out.toStdString();
  EXPECT_EQ(Items(), 1);
  EXPECT_TRUE(Send(u"STORESCU"_s).contains(refused));  // the same again: a duplicate
  EXPECT_EQ(Imports(), QStringList{u"1 PERIMETER"_s});
}

// An instance nested beyond the limit is answered with a failure status, one
// larger than the limit ends its association; the receiver goes on serving and
// takes the next good instance. An association addressed to another title is
// not let in.
TEST_F(DicomReceiving, HostileInstancesAreRefusedAndTheReceiverGoesOnServing) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  app->OpenPatient(1);
  ASSERT_EQ(Items(), 0);
  DcmFileFormat field;
  ASSERT_TRUE(field.loadFile(QFile::encodeName(m_file).constData()).good());
  OFString uid;
  field.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, uid);
  const QString spool = m_profileDir.filePath(u"dataset"_s);
  ASSERT_TRUE(field.getDataset()->saveFile(QFile::encodeName(spool).constData(), EXS_LittleEndianExplicit).good());
  QFile spoolFile(spool);
  ASSERT_TRUE(spoolFile.open(QIODevice::ReadOnly));
  const QByteArray dataset = spoolFile.readAll();
  // On a thread of its own: the receiver's answer comes from this thread's events.
  auto store = [&](const QByteArray& elements) {
    auto sent = std::async(std::launch::async, [&] {
      return RawStore(m_port, u"PERIMETER"_s, u"LUMETRA"_s, OpvWriter::kSopClass, uid.c_str(), dataset + elements);
    });
    EXPECT_TRUE(WaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    return sent.get();
  };

  for (int depth : {6000, 10000, 100000}) {
    SCOPED_TRACE(depth);
    const RawStoreResult sent = store(HostileDicom::NestedSequence(depth));
    EXPECT_TRUE(sent.error.isEmpty()) << sent.error.toStdString();
    EXPECT_EQ(sent.status, DicomReceiver::kRefused);
    EXPECT_TRUE(responder.Notices().value(responder.Notices().size() - 1).contains(u"dypere enn 32 nivåer"_s))
        << responder.Notices().join(u'\n').toStdString();
    EXPECT_EQ(Items(), 0);
  }
  // A private OB of 17 MiB after the field: the association ends, nothing answers.
  const QByteArray large = QByteArray::fromHex("f17f1000" "4c4f" "0800") + "HOSTILE " +
                           QByteArray::fromHex("f17f0110" "4f42" "0000" "00001001") + QByteArray(17 << 20, '\x55');
  EXPECT_FALSE(store(large).error.isEmpty());
  EXPECT_EQ(Items(), 0);

  // The receiver's title is LUMETRA: an association to another is rejected.
  for (const QString& called : {u"ANY"_s, u"NOTLUM"_s}) {
    const QString out = Send(u"PERIMETER"_s, called);
    EXPECT_TRUE(out.contains(u"Association Rejected"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Called AE Title Not Recognized"_s)) << out.toStdString();
  }
  EXPECT_EQ(Items(), 0);

  ASSERT_TRUE(app->MainFrame()->m_dicom->IsRunning());
  const QString out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(u"Received Store Response (Success)"_s)) << out.toStdString();
  EXPECT_EQ(Items(), 1);
}

// The instance's keys are compared exactly with the open patient's: an ID with a
// leading zero, another name, another sex or no birth date is refused with a
// failure status and the notice names both sides; the same patient in small
// letters with a padded ID joins.
TEST_F(DicomReceiving, AnInstanceJoinsOnlyWithThePatientsOwnKeys) {
  Sql(u"UPDATE klinor.pasient_nr SET kjonn = 1 WHERE pasientnr1 = 1"_s);
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  app->OpenPatient(1);
  struct Case {
    const char* what;
    DcmTagKey tag;
    const char* value;
    QString reason;
  } cases[] = {
      {"leading zero", DCM_PatientID, "01", u"pasient-ID «01» er ikke et pasientnummer slik registeret skriver det"_s},
      {"a sign", DCM_PatientID, "+1", u"pasient-ID «+1» er ikke et pasientnummer slik registeret skriver det"_s},
      {"another name", DCM_PatientName, "OLSEN^KARI", u"navnet OLSEN, KARI stemmer ikke med registerets HANSEN, OLE"_s},
      {"another sex", DCM_PatientSex, "F", u"kjønnet F stemmer ikke med registerets M"_s},
      {"no birth date", DCM_PatientBirthDate, nullptr, u"filen oppgir ingen fødselsdato"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Alter(c.tag, c.value));
    const QString out = Send(u"PERIMETER"_s);
    EXPECT_TRUE(out.contains(u"Received Store Response (Error"_s)) << out.toStdString();
    EXPECT_EQ(responder.Notices().value(responder.Notices().size() - 1),
              u"En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den."_s.arg(c.reason));
    EXPECT_EQ(Items(), 0);
  }
  EXPECT_TRUE(Imports().isEmpty());
  DcmDataset& ds = *m_made->getDataset();
  ds.putAndInsertString(DCM_PatientID, "1 ");
  ds.putAndInsertString(DCM_PatientName, "hansen^ole");
  ds.putAndInsertString(DCM_PatientSex, "M");
  ASSERT_NO_FATAL_FAILURE(Alter(DCM_PatientComments, "same patient"));
  const QString out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(u"Received Store Response (Success)"_s)) << out.toStdString();
  EXPECT_EQ(Items(), 1);
}

// The receiver's worklist, asked by DCMTK's findscu as a perimeter asks it.
class WorklistServing : public DicomReceiving {
 protected:
  void SetUp() override {
    DicomReceiving::SetUp();
    SystemClock::Pin(QDateTime(QDate(2027, 1, 4), QTime(7, 0)));
    Sql(u"UPDATE klinor.pasient_nr SET kjonn = 1 WHERE pasientnr1 = 1"_s);
    Sql(u"INSERT INTO klinor.timeplan VALUES (1, 7, '2027-01-04 08:00:00', '2027-01-04 15:00:00')"_s);
    Sql(u"INSERT INTO klinor.timeplan VALUES (2, 7, '2027-01-06 08:00:00', '2027-01-06 15:00:00')"_s);
    const QVariantList bookings[] = {
        {21, 1, 1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s, u"2027-01-04 09:30:00"_s, 1},
        {22, 1, 2, u"BERG"_s, u"LIV"_s, {}, u"2027-01-04 10:00:00"_s, 1},
        {23, 1, 3, u"LUND"_s, u"GRO"_s, {}, u"2027-01-04 11:00:00"_s, 0},  // cancelled
        {24, 2, 1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s, u"2027-01-06 08:30:00"_s, 1},
    };
    for (const QVariantList& b : bookings)
      Sql(u"INSERT INTO klinor.pasienter_i_timeplan (id, TIMEPLAN_LOPENR, PASIENTNR1, etternavn, fornavn, "
          u"fodselsdato, PASIENT_TIME_FRA, opptattkode, PASIENT_TIME_TIL) VALUES (?,?,?,?,?,?,?,?,?)"_s,
          b + QVariantList{b[6]});
  }
  void TearDown() override {
    SystemClock::Unpin();
    DicomReceiving::TearDown();
  }
  // findscu -W with the keys; the answers it wrote, in order, and its output.
  std::vector<std::unique_ptr<DcmFileFormat>> Find(const QString& calling, const QStringList& keys, QString* out = nullptr,
                                                   const QString& queryFile = {}) {
    QTemporaryDir dir;
    QStringList args = {u"-W"_s, u"-v"_s, u"-aet"_s, calling, u"-aec"_s, u"LUMETRA"_s, u"-X"_s, u"-od"_s, dir.path()};
    for (const QString& k : keys) args << u"-k"_s << k;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    args << u"127.0.0.1"_s << QString::number(m_port);
    if (!queryFile.isEmpty()) args << queryFile;
    p.start(u"findscu"_s, args);
    EXPECT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
    if (out) *out = QString::fromLocal8Bit(p.readAll());
    std::vector<std::unique_ptr<DcmFileFormat>> answers;
    for (int i = 1;; ++i) {
      const QString file = dir.filePath(u"rsp%1.dcm"_s.arg(i, 4, 10, QChar(u'0')));
      if (!QFile::exists(file)) break;
      auto f = std::make_unique<DcmFileFormat>();
      EXPECT_TRUE(f->loadFile(QFile::encodeName(file).constData()).good());
      answers.push_back(std::move(f));
    }
    return answers;
  }
  static std::string Get(DcmItem& item, const char* path) {
    DcmPathProcessor proc;
    if (proc.findOrCreatePath(&item, path, OFFalse).bad()) return "<absent>";
    OFList<DcmPath*> results;
    proc.getResults(results);
    DcmElement* e = results.empty() ? nullptr : dynamic_cast<DcmElement*>(results.front()->back()->m_obj);
    OFString v;
    return e && e->getOFStringArray(v).good() ? std::string(v.c_str()) : std::string("<absent>");
  }
  QStringList PatientIds(const std::vector<std::unique_ptr<DcmFileFormat>>& answers) {
    QStringList ids;
    for (const auto& a : answers) ids << QString::fromStdString(Get(*a->getDataset(), "PatientID"));
    return ids;
  }
  const QStringList m_step = {u"(0040,0100)[0].Modality=OPV"_s, u"(0040,0100)[0].ScheduledStationAETitle"_s,
                              u"(0040,0100)[0].ScheduledProcedureStepStartDate"_s,
                              u"(0040,0100)[0].ScheduledProcedureStepStartTime"_s,
                              u"(0040,0100)[0].ScheduledProcedureStepID"_s};
};

TEST_F(WorklistServing, TodaysBookingsWithEveryAttributeADateRangeAModalityAndOnlyKnownCallers) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  QString out;
  const auto today =
      Find(u"PERIMETER"_s,
           QStringList{u"PatientID"_s, u"PatientName"_s, u"PatientBirthDate"_s, u"PatientSex"_s, u"AccessionNumber"_s,
                       u"StudyInstanceUID"_s, u"RequestedProcedureID"_s} +
               m_step,
           &out);
  ASSERT_EQ(today.size(), 2u) << out.toStdString();
  DcmDataset& a = *today[0]->getDataset();
  EXPECT_EQ(Get(a, "SpecificCharacterSet"), "ISO_IR 192");
  EXPECT_EQ(Get(a, "PatientID"), "1");
  EXPECT_EQ(Get(a, "PatientName"), "HANSEN^OLE");
  EXPECT_EQ(Get(a, "PatientBirthDate"), "19500301");
  EXPECT_EQ(Get(a, "PatientSex"), "M");
  EXPECT_EQ(Get(a, "AccessionNumber"), "0000001500000001");  // row 21, patient 1
  EXPECT_EQ(Get(a, "RequestedProcedureID"), "0000001500000001");
  EXPECT_TRUE(DicomUid::Valid(Get(a, "StudyInstanceUID"))) << Get(a, "StudyInstanceUID");
  EXPECT_EQ(Get(a, "(0040,0100)[0].Modality"), "OPV");
  EXPECT_EQ(Get(a, "(0040,0100)[0].ScheduledStationAETitle"), "PERIMETER");
  EXPECT_EQ(Get(a, "(0040,0100)[0].ScheduledProcedureStepStartDate"), "20270104");
  EXPECT_EQ(Get(a, "(0040,0100)[0].ScheduledProcedureStepStartTime"), "093000");
  EXPECT_EQ(Get(a, "(0040,0100)[0].ScheduledProcedureStepID"), "0000001500000001");
  DcmDataset& b = *today[1]->getDataset();
  EXPECT_EQ(Get(b, "PatientName"), "BERG^LIV");
  EXPECT_EQ(Get(b, "PatientBirthDate"), "");
  EXPECT_EQ(Get(b, "(0040,0100)[0].ScheduledProcedureStepStartTime"), "100000");

  // A date range: both days; another modality: none; a patient's own.
  EXPECT_EQ(PatientIds(Find(u"PERIMETER"_s, {u"PatientID"_s, u"(0040,0100)[0].ScheduledProcedureStepStartDate=20270104-20270106"_s})),
            (QStringList{u"1"_s, u"2"_s, u"1"_s}));
  EXPECT_TRUE(Find(u"STORESCU"_s, {u"PatientID"_s, u"(0040,0100)[0].Modality=CT"_s}).empty());
  EXPECT_EQ(PatientIds(Find(u"STORESCU"_s, {u"PatientID=2"_s, u"(0040,0100)[0].Modality=OPV"_s})),
            QStringList{u"2"_s});

  // A caller not in the list is not let in and hears nothing.
  EXPECT_TRUE(Find(u"STRANGER"_s, {u"PatientID"_s}, &out).empty());
  EXPECT_TRUE(out.contains(u"Association Rejected"_s)) << out.toStdString();

  // Each query is a search of the log: the caller, the keys, how many answers.
  EXPECT_EQ(Logged(u"pasientsok"_s), (QStringList{u"LEGE arbeidsliste til PERIMETER: modalitet OPV: 2 treff"_s,
                                   u"LEGE arbeidsliste til PERIMETER: dato 20270104-20270106: 3 treff"_s,
                                   u"LEGE arbeidsliste til STORESCU: modalitet CT: 0 treff"_s,
                                   u"LEGE arbeidsliste til STORESCU: pasient-ID 2, modalitet OPV: 1 treff"_s}));
}

// A query the log cannot take is answered with a failure status and no names.
TEST_F(WorklistServing, AQueryTheLogCannotTakeGetsAFailureAndNoNames) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'pasientsok'"_s, u"the log is full"_s);
  QString out;
  EXPECT_TRUE(Find(u"PERIMETER"_s, {u"PatientName"_s, u"(0040,0100)[0].Modality=OPV"_s}, &out).empty());
  EXPECT_TRUE(out.contains(u"Received Final Find Response (Failed: UnableToProcess)"_s)) << out.toStdString();
  EXPECT_FALSE(out.contains(u"HANSEN"_s)) << out.toStdString();
}

// An identifier nested deeper than the receiver reads is refused before DCMTK
// builds it, and the receiver goes on answering.
TEST_F(WorklistServing, AnIdentifierNestedTooDeepIsRefusedAndTheReceiverGoesOn) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  QByteArray dataset;
  dataset.append("\x10\x00\x20\x00LO\x00\x00", 8);  // (0010,0020) Patient ID, empty: a return key
  const QString query = m_profileDir.filePath(u"deep.dcm"_s);
  QFile file(query);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(HostileDicom::Part10(dataset + HostileDicom::NestedSequence(40), "1.2.840.10008.1.2.1"));
  file.close();
  QString out;
  EXPECT_TRUE(Find(u"PERIMETER"_s, {}, &out, query).empty());
  EXPECT_TRUE(out.contains(u"Received Final Find Response (Error: DataSetDoesNotMatchSOPClass)"_s)) << out.toStdString();
  EXPECT_EQ(PatientIds(Find(u"PERIMETER"_s, {u"PatientID"_s, u"(0040,0100)[0].Modality=OPV"_s})),
            (QStringList{u"1"_s, u"2"_s}));
}

// An instance carrying an Accession Number the worklist served files itself for
// its booking's patient when that patient is not open: stored at once, once,
// logged as an import with the booking, the patient named. The register has the
// last word: a booking of another patient, or another identity, is refused.
TEST_F(WorklistServing, AnInstanceTheWorklistBookedFilesItselfForThePatientWhoIsNotOpen) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  const QString refused = u"Received Store Response (Error"_s;
  const QString success = u"Received Store Response (Success)"_s;
  const QString stored = u"SELECT count(*) FROM klinor.perimetriInfo WHERE pasientnr1 = 1"_s;
  ASSERT_EQ(Scalar(stored).toInt(), 0);
  DcmDataset& ds = *m_made->getDataset();
  ds.putAndInsertString(DCM_PatientSex, "M");

  // Refused, each with its reason and nothing stored or logged: the booking is
  // another patient's, the number names another patient than the booking, the
  // instance's identity is not the register's.
  const struct {
    const char* accession;
    const char* patientId;
    const char* born;
    QString why;
  } refusals[] = {
      {"0000001600000001", "1", "19500301",
       u"aksesjonsnummeret 0000001600000001 gjelder en time for en annen pasient enn pasient-ID 1"_s},
      {"0000001500000002", "2", "19500301",
       u"aksesjonsnummeret 0000001500000002 gjelder en time for en annen pasient enn pasient-ID 2"_s},
      {"0000001500000001", "1", "19500302", u"fødselsdato"_s},
  };
  for (const auto& c : refusals) {
    ds.putAndInsertString(DCM_PatientID, c.patientId);
    ds.putAndInsertString(DCM_PatientBirthDate, c.born);
    ASSERT_NO_FATAL_FAILURE(Alter(DCM_AccessionNumber, c.accession));
    const QString out = Send(u"PERIMETER"_s);
    EXPECT_TRUE(out.contains(refused)) << c.accession << out.toStdString();
    EXPECT_TRUE(responder.Notices().last().startsWith(u"En undersøkelse fra perimeteret ble ikke tatt inn ("_s))
        << responder.Notices().last().toStdString();
    EXPECT_TRUE(responder.Notices().last().contains(c.why)) << responder.Notices().last().toStdString();
  }
  EXPECT_EQ(Scalar(stored).toInt(), 0);
  EXPECT_TRUE(Imports().isEmpty());

  // Without a number the worklist derives (a lower-case one is not one), or with
  // one of no booking, the rules are as they were: nobody open, not taken.
  ds.putAndInsertString(DCM_PatientBirthDate, "19500301");
  ds.putAndInsertString(DCM_PatientID, "1");
  for (const char* accession : {"0000001500000001 X", "000000ff00000001", "000000FF00000001", ""}) {
    ASSERT_NO_FATAL_FAILURE(Alter(DCM_AccessionNumber, accession));
    EXPECT_TRUE(Send(u"PERIMETER"_s).contains(refused)) << accession;
    EXPECT_TRUE(responder.Notices().last().contains(u"ingen pasient er åpen"_s)) << accession;
  }
  EXPECT_EQ(Scalar(stored).toInt(), 0);

  // The served number, nobody open: stored for the patient at once, and sent twice, once.
  ASSERT_NO_FATAL_FAILURE(Alter(DCM_AccessionNumber, "0000001500000001"));
  EXPECT_TRUE(IodErrors(m_file).isEmpty()) << IodReport(m_file).toStdString();
  QString out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(success)) << out.toStdString();
  EXPECT_EQ(responder.Notices().last(),
            u"En undersøkelse fra perimeteret (time 21) er lagret hos HANSEN, OLE, født 01-03-1950, pasientnummer 1."_s);
  EXPECT_EQ(Scalar(stored).toInt(), 1);
  const QString number = Scalar(u"SELECT lopenummer FROM klinor.perimetriInfo WHERE pasientnr1 = 1"_s).toString();
  EXPECT_EQ(Imports(), QStringList{u"1 PERIMETER, time 21 (0000001500000001)"_s});
  EXPECT_EQ(Scalar(u"SELECT lopenummer FROM klinor.tilgangslogg WHERE handling = 'importert'"_s).toString(), number);
  out = Send(u"STORESCU"_s);
  EXPECT_TRUE(out.contains(refused)) << out.toStdString();
  EXPECT_TRUE(responder.Notices().last().contains(u"finnes allerede i serien"_s)) << responder.Notices().last().toStdString();
  EXPECT_EQ(Scalar(stored).toInt(), 1);
  EXPECT_EQ(Imports().size(), 1);

  // Opened, the series holds it; another field of the booking joins the open
  // patient as any delivery does: collected, stored on command.
  app->OpenPatient(1);
  ASSERT_EQ(Items(), 1);
  ASSERT_NO_FATAL_FAILURE(Make('S', QDateTime(QDate(2027, 1, 4), QTime(9, 45, 0)), 5));
  ASSERT_NO_FATAL_FAILURE(Alter(DCM_AccessionNumber, "0000001500000001"));
  out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(success)) << out.toStdString();
  ASSERT_EQ(Items(), 2);
  EXPECT_EQ(Scalar(stored).toInt(), 1);
  EXPECT_EQ(Imports(), (QStringList{u"1 PERIMETER, time 21 (0000001500000001)"_s, u"1 PERIMETER"_s}));
}

// With another patient open, the booked instance still files itself for its own
// patient, leaving the open one's series alone; stored, it is taken even when the
// access log refuses the import's row, and the notice says so.
TEST_F(WorklistServing, ABookedInstanceFilesItselfBesideAnotherOpenPatientAndALogThatRefuses) {
  AddPatient(2, u"BERG"_s, u"LIV"_s, {});
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  app->OpenPatient(2);
  ASSERT_EQ(Items(), 0);
  m_made->getDataset()->putAndInsertString(DCM_PatientSex, "M");
  ASSERT_NO_FATAL_FAILURE(Alter(DCM_AccessionNumber, "0000001500000001"));
  RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'importert'"_s, u"the log is full"_s);
  const QString out = Send(u"PERIMETER"_s);
  EXPECT_TRUE(out.contains(u"Received Store Response (Success)"_s)) << out.toStdString();
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE pasientnr1 = 1"_s).toInt(), 1);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE pasientnr1 = 2"_s).toInt(), 0);
  EXPECT_EQ(Items(), 0);
  EXPECT_TRUE(responder.Notices().last().startsWith(
      u"En undersøkelse fra perimeteret (time 21) er lagret hos HANSEN, OLE, født 01-03-1950, pasientnummer 1. "
      u"Tilgangsloggen tok den ikke: "_s))
      << responder.Notices().last().toStdString();
  EXPECT_TRUE(responder.Notices().last().contains(u"the log is full"_s)) << responder.Notices().last().toStdString();
}

// The booking a worklist served stays with its examinations, whichever way they
// are stored (at once for a patient who is not open, from the journal after a
// run ended, by the save), and their export is in the booking's study with its
// Accession Number, printouts too; another examination of the day without a
// booking keeps the day's study. A removed examination takes its booking along.
TEST_F(WorklistServing, TheServedStudyAndAccessionNumberStayWithTheExaminationsAndTheirExport) {
  ASSERT_TRUE(StartUp());
  std::string served;
  {
    ScriptedResponder responder;
    QString out;
    const auto answers = Find(u"PERIMETER"_s,
                              {u"PatientID=1"_s, u"AccessionNumber"_s, u"StudyInstanceUID"_s,
                               u"(0040,0100)[0].ScheduledProcedureStepStartDate=20270104"_s},
                              &out);
    ASSERT_EQ(answers.size(), 1u) << out.toStdString();
    ASSERT_EQ(Get(*answers[0]->getDataset(), "AccessionNumber"), "0000001500000001");  // row 21, patient 1
    served = Get(*answers[0]->getDataset(), "StudyInstanceUID");
    ASSERT_TRUE(DicomUid::Valid(served)) << served;
  }
  const auto send = [&](char eye, int minute, unsigned seed, const char* accession) {
    Make(eye, QDateTime(QDate(2027, 1, 4), QTime(9, 30).addSecs(60 * minute)), seed);
    m_made->getDataset()->putAndInsertString(DCM_PatientSex, "M");
    Alter(DCM_AccessionNumber, accession);
    const QString out = Send(u"PERIMETER"_s);
    EXPECT_TRUE(out.contains(u"Received Store Response (Success)"_s)) << out.toStdString();
  };
  const QString bookings = u"SELECT count(*) FROM klinor.perimetri_bestilling b JOIN klinor.perimetriInfo i ON "
                           u"i.lopenummer = b.lopenummer WHERE b.aksesjonsnummer = '0000001500000001' AND "
                           u"b.studie_uid = ?"_s;
  {
    ScriptedResponder responder;
    send('D', 0, 3, "0000001500000001");  // nobody open: stored at once
    EXPECT_EQ(Scalar(bookings, {QString::fromStdString(served)}).toInt(), 1);
    app->OpenPatient(1);
    ASSERT_EQ(Items(), 1);
    send('S', 15, 5, "0000001500000001");  // joins the open patient, collected
    send('D', 45, 7, nullptr);             // of the same day, booked by nobody
    ASSERT_EQ(Items(), 3);
    EXPECT_EQ(Scalar(bookings, {QString::fromStdString(served)}).toInt(), 1);
  }

  // Fil → "Eksporter DICOM…" while two wait collected: each in its study.
  QTemporaryDir out;
  const auto study = [&](const QString& file) {
    DcmFileFormat f;
    EXPECT_TRUE(f.loadFile(QFile::encodeName(file).constData()).good()) << file.toStdString();
    return std::pair(Get(*f.getDataset(), "AccessionNumber"), Get(*f.getDataset(), "StudyInstanceUID"));
  };
  const std::pair<std::string, std::string> booked{"0000001500000001", served};
  const DicomSettings settings = DicomSettings::FromProfile(m_profile);
  ExaminationRecord unbooked{};
  for (int k = 0; k < Doc()->GetController().ItemCount(); ++k)
    if (std::int16_t(Doc()->GetController().ItemAt(k).record.TestIdfTestTimeMinute) == 15 &&
        std::int16_t(Doc()->GetController().ItemAt(k).record.TestIdfTestTimeHour) == 10)
      unbooked = Doc()->GetController().ItemAt(k).record;
  const std::pair<std::string, std::string> ofTheDay{"", OpvUids::Of(settings.uidRoot, 1, unbooked).study};
  ASSERT_NE(ofTheDay.second, served);
  const QString d0930 = u"1_20270104_093000_OD.dcm"_s, s0945 = u"1_20270104_094500_OS.dcm"_s,
                d1015 = u"1_20270104_101500_OD.dcm"_s;
  app->MainFrame()->m_chooseDicomFolder = [&] { return out.filePath(u"collected"_s); };
  {
    ScriptedResponder exported;
    exported.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
    exported.Expect(u"3 DICOM-filer ble skrevet til %1."_s.arg(out.filePath(u"collected"_s)));
    app->MainFrame()->ExecuteCommand(ID_FIL_EKSPORTER_DICOM);
  }
  const QDir collected(out.filePath(u"collected"_s));
  EXPECT_EQ(study(collected.filePath(d0930)), booked);
  EXPECT_EQ(study(collected.filePath(s0945)), booked);
  EXPECT_EQ(study(collected.filePath(d1015)), ofTheDay);

  // The run ends with them collected; the next start stores them from the journal.
  Restart();
  {
    ScriptedResponder responder;
    responder.Expect(u"Innsamlede undersøkelser ble ikke lagret i databasen forrige gang (antall: 2):\n"
                     u"HANSEN, OLE (pasientnr. 1): 2\n\nLagre dem nå?"_s,
                     MsgAnswer::Yes);
    ASSERT_TRUE(StartUp());
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE pasientnr1 = 1"_s).toInt(), 3);
  EXPECT_EQ(Scalar(bookings, {QString::fromStdString(served)}).toInt(), 2);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_bestilling"_s).toInt(), 2);

  // One more of the booking joins the open patient and is stored by the save.
  {
    ScriptedResponder responder;
    app->OpenPatient(1);
    ASSERT_EQ(Items(), 3);
    send('S', 70, 9, "0000001500000001");
    ASSERT_EQ(Items(), 4);
    app->MainFrame()->ExecuteCommand(ID_INNSAMLING_LAGRE);
    EXPECT_EQ(responder.Notices().last(), u"1 undersøkelse ble lagret."_s);
  }
  EXPECT_EQ(Scalar(bookings, {QString::fromStdString(served)}).toInt(), 3);

  // dicom-export's way, from the database: the same studies; the printouts in their examination's.
  const DicomExportResult all = ExportPatientDicom(app->Session(), 1, out.filePath(u"all"_s), settings, 0,
                                                   [&](PatientInstances& built) { PrintoutPdf::AddTo(built, settings, u"LEGE"_s); });
  ASSERT_TRUE(all.ok) << all.error.toStdString();
  const QDir dir(out.filePath(u"all"_s));
  EXPECT_EQ(study(dir.filePath(d0930)), booked);
  EXPECT_EQ(study(dir.filePath(s0945)), booked);
  EXPECT_EQ(study(dir.filePath(u"1_20270104_104000_OS.dcm"_s)), booked);
  EXPECT_EQ(study(dir.filePath(d1015)), ofTheDay);
  EXPECT_EQ(study(dir.filePath(u"1_20270104_093000_OD_single.pdf.dcm"_s)), booked);
  EXPECT_EQ(study(dir.filePath(u"1_20270104_101500_OD_single.pdf.dcm"_s)), ofTheDay);
  for (const QString& file : {d0930, d1015})
    EXPECT_TRUE(IodErrors(dir.filePath(file)).isEmpty()) << IodReport(dir.filePath(file)).toStdString();

  // Removed from the series (Escape first keeps it), the examination takes its booking along.
  const std::int32_t first =
      Scalar(u"SELECT min(lopenummer) FROM klinor.perimetri_bestilling"_s).toInt();
  CTorvaDataController& series = Doc()->GetController();
  for (int entry = 1; entry <= series.GetEntryCount(); ++entry)
    if (series.GetLopenummer(entry) == first) series.SetCurrentEntry(entry);
  ASSERT_EQ(series.GetLopenummer(series.GetCurrentEntry()), first);
  {
    ScriptedResponder responder;
    responder.ExpectEscape(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::No);
    app->MainFrame()->ExecuteCommand(ID_EDIT_CUT);
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_bestilling"_s).toInt(), 3);
    responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
    app->MainFrame()->ExecuteCommand(ID_EDIT_CUT);
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_bestilling"_s).toInt(), 2);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetri_bestilling WHERE lopenummer = ?"_s, {first}).toInt(), 0);
}
// Another maker's perimeter, on every engine: the device its instance names
// (Manufacturer, Model Name, Software Versions, its own visual field index) goes
// with the received examination into the journal, into the database in the
// examination's own save, and out again with its export.
class ReceivedDevice : public DicomReceiving, public ::testing::WithParamInterface<TestEngine> {
 protected:
  TestEngine Engine() const override { return GetParam(); }
  // A field of patient 1 tested then, as that perimeter sends it: its index 88.5 %.
  void MakeFromDevice(const QDateTime& tested, unsigned seed) {
    ASSERT_NO_FATAL_FAILURE(Make('D', tested, seed));
    DcmDataset& ds = *m_made->getDataset();
    ds.putAndInsertString(DCM_Manufacturer, "Nordlys Optikk AS");
    ds.putAndInsertString(DCM_ManufacturerModelName, "Feltmåler 9");
    ds.putAndInsertString(DCM_SoftwareVersions, "7.1");
    DcmItem *index = nullptr, *observation = nullptr;
    ASSERT_TRUE(ds.findAndGetSequenceItem(DCM_VisualFieldGlobalResultsIndexSequence, index, 0).good());
    ASSERT_TRUE(index->findAndGetSequenceItem(DCM_DataObservationSequence, observation, 0).good());
    ASSERT_TRUE(observation->tagExists(DCM_NumericValue));
    observation->putAndInsertString(DCM_NumericValue, "88.5");
    ASSERT_NO_FATAL_FAILURE(Alter(DCM_PatientComments, "from another maker"));
  }
  // The stored examinations' device rows: "maker|model|software|index".
  QStringList StoredDevices() {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    EXPECT_TRUE(q.exec(u"SELECT u.produsent, u.modell, u.programvare, u.vfi FROM klinor.perimetri_utstyr u "
                       u"JOIN klinor.perimetriInfo i ON i.lopenummer = u.lopenummer ORDER BY u.lopenummer"_s))
        << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next())
      rows << u"%1|%2|%3|%4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   QString::number(q.value(3).toDouble(), 'f', 1));
    return rows;
  }
  int Stored() { return Scalar(u"SELECT count(*) FROM klinor.perimetriInfo"_s).toInt(); }
  // The open patient through Fil → "Eksporter DICOM…", without printouts: the files written.
  QStringList Export(const QString& folder) {
    ScriptedResponder responder;
    Main()->m_chooseDicomFolder = [folder] { return folder; };
    responder.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
    responder.Expect({});
    Main()->ExecuteCommand(ID_FIL_EKSPORTER_DICOM);
    QStringList files;
    for (const QString& name : QDir(folder).entryList({u"*.dcm"_s}, QDir::Files, QDir::Name))
      files << QDir(folder).filePath(name);
    return files;
  }
  const QString kRow = u"Nordlys Optikk AS|Feltmåler 9|7.1|88.5"_s;
  const QString kSuccess = u"Received Store Response (Success)"_s;
};

// Stored on command and at the question when the program closes: each keeps its
// device, the pages show its index from the moment it joins, and the export of
// the reopened patient names the device again.
TEST_P(ReceivedDevice, AReceivedInstanceIsStoredWithItsDeviceAndExportedWithIt) {
  const struct {
    const char* how;
    QTime tested;
    bool atClose;
  } cases[] = {{"stored on command", QTime(9, 30), false}, {"stored at the closing question", QTime(10, 30), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(StartUp());
    ScriptedResponder responder;
    app->OpenPatient(1);
    ASSERT_NO_FATAL_FAILURE(MakeFromDevice(QDateTime(QDate(2026, 11, 3), c.tested), 7));
    const QString out = Send(u"PERIMETER"_s);
    ASSERT_TRUE(out.contains(kSuccess)) << out.toStdString();
    ASSERT_TRUE(Doc()->GetController().HasUnstored());
    EXPECT_TRUE(Doc()->DeviceVfis().endsWith(u"\t88.50"_s)) << Doc()->DeviceVfis().toStdString();
    if (c.atClose) {
      responder.Expect(SaveQuestionOfHansen(1), MsgAnswer::Yes);
      Main()->close();
    } else {
      Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
      EXPECT_FALSE(Doc()->GetController().HasUnstored());
    }
    EXPECT_EQ(responder.Notices().value(responder.Notices().size() - 1), u"1 undersøkelse ble lagret."_s);
    Restart();
  }
  EXPECT_EQ(StoredDevices(), QStringList({kRow, kRow}));

  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  app->OpenPatient(1);
  EXPECT_EQ(Doc()->DeviceVfis().count(u"\t88.50"_s), 2) << Doc()->DeviceVfis().toStdString();
  QTemporaryDir out;
  const QStringList files = Export(out.path());
  ASSERT_EQ(files.size(), 2);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_TRUE(IodErrors(file).isEmpty()) << IodReport(file).toStdString();
    const OpvReader::Result back = OpvReader::ReadFile(file);
    ASSERT_TRUE(back.ok) << back.reason.toStdString();
    EXPECT_EQ(back.device.manufacturer, u"Nordlys Optikk AS"_s);
    EXPECT_EQ(back.device.modelName, u"Feltmåler 9"_s);
    EXPECT_EQ(back.device.softwareVersions, u"7.1"_s);
    EXPECT_EQ(back.device.vfi, std::optional<double>(88.5));  // the device's own, not this program's
  }
}

// A Lumetra that received the instance and was killed before it stored it: the
// journal kept the device with the examination, and the next start stores both,
// as lumetra-admin's journal take does.
TEST_P(ReceivedDevice, AKillAfterTheSuccessLosesNotTheDevice) {
  const struct {
    const char* how;
    QTime tested;
    bool admin;
  } cases[] = {{"stored at the next start", QTime(9, 30), false}, {"stored by journal take", QTime(10, 30), true}};
  QStringList stored;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(MakeFromDevice(QDateTime(QDate(2026, 11, 3), c.tested), 7));
    {
      QProcess child;
      child.start(QStringLiteral(LUMETRA_COLLECTOR), {u"1"_s});
      ASSERT_TRUE(child.waitForStarted());
      child.write(QByteArray(Password()) + '\n');
      ASSERT_TRUE(WaitFor([&child] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 30000));
      ASSERT_EQ(child.readLine().trimmed(), "ready") << child.readAllStandardError().toStdString();
      const QString out = Send(u"PERIMETER"_s);
      ASSERT_TRUE(out.contains(kSuccess)) << out.toStdString();
      child.kill();  // SIGKILL, nothing runs after it
      ASSERT_TRUE(child.waitForFinished(10000));
    }
    EXPECT_EQ(StoredDevices(), stored);
    const std::vector<CollectedJournal::Entry> waiting = CollectedJournal(ClinicId()).Waiting(1);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].origin.device, (SourceDevice{u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, 88.5}));

    if (c.admin) {
      QProcess take;
      take.start(QStringLiteral(LUMETRA_ADMIN), {u"journal"_s, u"take"_s, ConnectId()});
      take.write("LEGE\n" + QByteArray(Password()) + '\n');
      take.closeWriteChannel();
      ASSERT_TRUE(take.waitForFinished(60000));
      EXPECT_EQ(take.exitCode(), 0) << take.readAllStandardError().toStdString();
    } else {
      ScriptedResponder responder;
      responder.Expect(u"Innsamlede undersøkelser ble ikke lagret i databasen forrige gang (antall: 1):\n"
                       u"HANSEN, OLE (pasientnr. 1): 1\n\nLagre dem nå?"_s,
                       MsgAnswer::Yes);
      ASSERT_TRUE(StartUp());
      EXPECT_EQ(responder.Notices().value(0), u"1 undersøkelse ble lagret:\nHANSEN, OLE (pasientnr. 1): 1"_s);
      Restart();  // the receiver's port is the next run's
    }
    stored << kRow;
    EXPECT_EQ(StoredDevices(), stored);
    EXPECT_TRUE(CollectedJournal(ClinicId()).Waiting(1).empty());
  }
}

// A device row the database refuses fails the examination's save whole: nothing
// of it is stored or logged as stored, the message gives the database's reason,
// and it stays collected and on this machine's disk until a save can take both.
TEST_P(ReceivedDevice, ADeviceRowTheDatabaseRefusesStoresNothingOfTheExamination) {
  ASSERT_TRUE(StartUp());
  ScriptedResponder responder;
  app->OpenPatient(1);
  ASSERT_NO_FATAL_FAILURE(MakeFromDevice(QDateTime(QDate(2026, 11, 3), QTime(9, 30)), 7));
  ASSERT_TRUE(Send(u"PERIMETER"_s).contains(kSuccess));
  const QString reason = RefuseInserts(u"perimetri_utstyr"_s, u"NEW.lopenummer > 0"_s, u"the device table is full"_s);
  responder.Expect(u"Undersøkelsen ble ikke lagret:\n"_s + reason);
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(StoredDevices().isEmpty());
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret'"_s).toInt(), 0);
  EXPECT_TRUE(Doc()->GetController().HasUnstored());
  EXPECT_EQ(CollectedJournal(ClinicId()).Waiting(1).size(), 1u);

  // The database takes it again: one examination, with its device, logged once.
  Sql(Embedded() ? u"DROP TRIGGER klinor.refuse_perimetri_utstyr"_s : u"DROP TRIGGER refuse ON klinor.perimetri_utstyr"_s);
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_FALSE(Doc()->GetController().HasUnstored());
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(StoredDevices(), QStringList{kRow});
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret'"_s).toInt(), 1);
  EXPECT_TRUE(CollectedJournal(ClinicId()).Waiting(1).empty());
}

LUMETRA_ON_EVERY_ENGINE(ReceivedDevice);

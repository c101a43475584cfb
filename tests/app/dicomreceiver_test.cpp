#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "db/accesslogaudit.h"
#include "exam/collectedjournal.h"
#include "demo/demofield.h"
#include "exam/dicom/opvwriter.h"
#include "exam/recordtext.h"
#include "platform/system/profilefile.h"
#include "tests/app/shellfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/hostiledicom.h"
#include "tests/exam/rawstorescu.h"
#include "tests/platform/scriptedresponder.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>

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
    std::mt19937 rng(3);
    const ExaminationRecord r = DemoField::Make(1, QDate(1950, 3, 1), 'D',
                                                QDateTime(QDate(2026, 11, 3), QTime(9, 30, 0)), 0.3, 1, rng);
    DicomPatient patient;
    patient.number = 1;
    patient.surname = u"HANSEN"_s;
    patient.firstName = u"OLE"_s;
    patient.born = QDate(1950, 3, 1);
    m_file = m_profileDir.filePath(u"field.dcm"_s);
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
  // The access log's imports: "patient detail" each.
  QStringList Imports() {
    QStringList imports;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    EXPECT_TRUE(AccessLogAudit::Read(db, false, {}, [&](const AccessLogAudit::Row& r) {
      if (r.handling.toString() == u"importert"_s) imports << r.pasientnr1.toString() + u' ' + r.detalj.toString();
    }, error)) << error.toStdString();
    return imports;
  }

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
  QStringList refusals;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  QString error;
  ASSERT_TRUE(AccessLogAudit::Read(db, false, {}, [&](const AccessLogAudit::Row& r) {
    if (r.handling.toString() == u"dicom-avvist"_s) refusals << r.brukernavn.toString() + u' ' + r.detalj.toString();
  }, error)) << error.toStdString();
  EXPECT_EQ(refusals, QStringList{u"LEGE kallende AE-tittel STRANGER fra 127.0.0.1"_s});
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

#include "tests/platform/localeenvironment.h"
#include "db/orasession.h"
#include "exam/dicom/dicomimport.h"
#include "exam/dicom/dicompatient.h"
#include "exam/dicom/opvreader.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/exam/examfixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatient = 42;

ExaminationRecord Exam(int minute) {
  ExaminationRecord r = MakeExam({'D', 2025, 3, 4, 9, minute});
  r.PtNrMax = 54;
  return r;
}

// What the failure says first, in plain words, and the database's reason after it.
struct Waited {
  const char* words;
  const char* reason;
};

}  // namespace

// Three stored examinations of one patient that another workstation holds up:
// a lock wait of one second on a server, the library's own retries on a file.
class LockedSeries : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    UseProfile("[LUM]\nLockTimeout=1\n");
    Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato) VALUES (?,?,?,?)"_s,
        {kPatient, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s});
    Login(session);
    for (int minute = 0; minute < 3; ++minute) {
      std::int32_t number = 0;
      ASSERT_TRUE(SavePerimetri(session, kPatient, Exam(minute), &number));
    }
  }
  void TearDown() override {
    ReleaseExaminations();
    OraLogoff(session);
    EngineFixture::TearDown();
  }
  // On a server the header table and the point table each; the file holds both.
  QStringList HeldTables() const {
    return Embedded() ? QStringList{u"perimetriInfo"_s} : QStringList{u"perimetriInfo"_s, u"perimetriData"_s};
  }
  Waited Expected() const {
    if (Embedded()) return {"En annen arbeidsstasjon holder databasefilen låst, og ventetiden gikk ut.\n",
                            "locking protocol"};
    return {"En annen arbeidsstasjon holder tabellen låst, og serveren ga opp å vente på den.\n", "lock timeout"};
  }
  void ExpectWaited(const QString& text, const QString& context) {
    const Waited waited = Expected();
    const qsizetype words = text.indexOf(QString::fromUtf8(waited.words));
    EXPECT_GE(words, 0) << context.toStdString() << ": " << text.toStdString();
    EXPECT_GT(text.indexOf(QString::fromUtf8(waited.reason)), words) << context.toStdString() << ": "
                                                                      << text.toStdString();
    EXPECT_FALSE(text.contains(u"select"_s, Qt::CaseInsensitive)) << "no statement text: " << text.toStdString();
  }

  OraSession session;
};

TEST_P(LockedSeries, TheReadTellsWhatWaitedAndDeliversNoSeries) {
  for (const QString& table : HeldTables()) {
    HoldExaminations(table);
    const PerimetriSeries series = ReadPerimetriSeries(session, kPatient, 1000);
    ReleaseExaminations();
    EXPECT_TRUE(series.Failed()) << table.toStdString();
    EXPECT_TRUE(series.items.empty()) << table.toStdString();
    EXPECT_TRUE(series.unreadable.empty()) << table.toStdString();
    ExpectWaited(series.failure, table);
  }
  // Let go: the same session reads the whole series.
  const PerimetriSeries series = ReadPerimetriSeries(session, kPatient, 1000);
  EXPECT_FALSE(series.Failed()) << series.failure.toStdString();
  EXPECT_EQ(series.items.size(), 3u);
}

// The DICOM import's check for an instance stored already cannot tell while the
// series is held: it refuses with the reason instead of storing a second copy.
TEST_P(LockedSeries, TheImportsDuplicateCheckRefusesWhileTheSeriesIsHeld) {
  OpvReader::Result instance;
  instance.ok = true;
  instance.patientId = QString::number(kPatient);
  instance.patientName = u"HANSEN^OLE"_s;
  instance.born = QDate(1950, 3, 1);
  instance.record = Exam(1);  // stored already
  DicomPatient patient;
  EXPECT_EQ(CheckDicomPatient(session, instance, patient),
            u"undersøkelsen (samme øye og testtidspunkt) finnes allerede i serien"_s);
  HoldExaminations();
  const QString refused = CheckDicomPatient(session, instance, patient);
  ReleaseExaminations();
  ExpectWaited(refused, u"import"_s);
  EXPECT_EQ(ReadPerimetriSeries(session, kPatient, 1000).items.size(), 3u);
}

// The command writes no file and exits non-zero, naming the reason. On a server
// the login and its log row go through and the examinations' table is what waits;
// on a file the login itself waits.
TEST_P(LockedSeries, DicomExportOfAHeldSeriesExitsNonZero) {
  const QString out = m_dir.filePath(u"export"_s);
  HoldExaminations();
  QProcess p;
  p.setProcessEnvironment(LocaleOf(u"nb_NO.UTF-8"_s));
  p.start(QStringLiteral(LUMETRA_ADMIN), {u"dicom-export"_s, ConnectId(), u"--patient"_s, QString::number(kPatient),
                                          u"--out"_s, out});
  p.write("LEGE\n" + QByteArray(Password()) + "\n");
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(120000));
  ReleaseExaminations();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(p.exitCode(), 0);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  if (!Embedded()) {
    EXPECT_TRUE(err.contains(u"Pasientens undersøkelser kunne ikke leses fra databasen"_s)) << err.toStdString();
    ExpectWaited(err, u"dicom-export"_s);
  } else {
    EXPECT_TRUE(err.contains(u"locking protocol"_s)) << err.toStdString();
  }
  EXPECT_TRUE(QDir(out).entryList({u"*.dcm"_s}, QDir::Files).isEmpty());
}

LUMETRA_ON_EVERY_ENGINE(LockedSeries);

/*
 * Runs the administrator's program as a process of its own and judges its backup, verify, restore
 * and audit commands by exit code, printed text and the files they leave. Examinations come in
 * through a session or a separate saving process; the program then copies or checks the clinic,
 * and the two backup tests read the result back on a fresh SQLite connection. The last test runs
 * verify alone, before and after a log row is changed.
 */
#include "tests/platform/localeenvironment.h"
#include "db/orasession.h"
#include "exam/perimetripersistence.h"
#include "platform/database/dbengine.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatient = 1;

struct Outcome {
  // Stays -1 when the program timed out or crashed, which matches neither the 0 nor the 1 expected
  // below.
  int exitCode = -1;
  QString out, err;
};

// Closing the write channel gives the program end of input, so it cannot sit waiting for an
// answer. After 120 seconds the result is a default Outcome, and the QProcess destructor kills
// what still runs.
Outcome Admin(const QStringList& args) {
  QProcess p;
  p.setProcessEnvironment(EnglishEnvironment());
  p.start(QStringLiteral(LUMETRA_ADMIN), args);
  p.closeWriteChannel();
  if (!p.waitForFinished(120000)) return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

int Mode(const QString& path) {
  // The mask drops the file type, so 0100600 becomes 0600. A failed stat gives -1, which equals no
  // mode.
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The examination numbers stored in the clinic file at path, read on a connection of its own.
QSet<int> Stored(const QString& path) {
  QSet<int> numbers;
  {
    // The scopes end the query before the close and the handle before removeDatabase, which needs
    // the connection to be out of use. If the open or the select fails, the set stays empty.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"backup-reader"_s);
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(u"select lopenummer from perimetriInfo"_s))
        while (q.next()) numbers << q.value(0).toInt();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(u"backup-reader"_s);
  return numbers;
}

}  // namespace

// An embedded clinic file that another workstation (a process of its own) keeps
// saving into while the administrator takes a backup.
class ClinicBackupTest : public DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato) VALUES (?,?,?,?)"_s,
        {kPatient, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s});
    // Only a path so far: backup refuses a target that exists, so no file may be made here.
    m_copy = m_dir.filePath(u"kopi.db"_s);
  }
  QString m_copy;
};

// The worker reports each save with its start and end time. A save that ended before the backup
// began must be in the copy; a later one may or may not be, so counts are compared with what the
// copy holds, not with 60.
TEST_F(ClinicBackupTest, ABackupAmidSavesHoldsEverySaveThatHadReturnedAndOpens) {
  QProcess worker;
  worker.start(QStringLiteral(SAVE_WORKER), {ConnectId(), u"LEGE"_s, QString::number(kPatient), u"60"_s, u"3"_s});
  ASSERT_TRUE(worker.waitForStarted(30000));
  worker.write(QByteArray(Password()) + "\ngo\n");
  // Saves return one after another; the backup starts after the tenth.
  QList<QByteArray> lines;
  const auto take = [&] {
    // Only whole lines are taken; a part of a line stays buffered for the next call.
    while (worker.canReadLine())
      if (const QByteArray line = worker.readLine().trimmed(); line != "ready") lines << line;
  };
  while (lines.size() < 10 && worker.waitForReadyRead(60000)) take();
  ASSERT_GE(lines.size(), 10) << worker.readAllStandardError().toStdString();
  // Read before the backup process starts, so a save with an earlier end had surely returned. With
  // 5000 here, a save that ended at 4999 is checked and one that ended at 5000 is passed over.
  const qint64 backupStarted = std::chrono::steady_clock::now().time_since_epoch().count();
  const Outcome backup = Admin({u"backup"_s, m_path, m_copy});
  ASSERT_TRUE(worker.waitForFinished(120000));
  EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
  take();
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  ASSERT_EQ(lines.size(), 60);

  const QSet<int> copied = Stored(m_copy);
  int returned = 0;
  for (const QByteArray& line : lines) {
    const QList<QByteArray> f = line.split(' ');  // number, start and end of the save (steady clock, ns)
    ASSERT_EQ(f.size(), 3) << line.constData();
    if (f[2].toLongLong() >= backupStarted) continue;
    ++returned;
    EXPECT_TRUE(copied.contains(f[0].toInt())) << "examination " << f[0].constData() << " had been stored";
  }
  // The ten lines awaited above were read before the clock was, so fewer than ten checked saves
  // would mean the loop had skipped some wrongly.
  EXPECT_GE(returned, 10);
  EXPECT_EQ(Mode(m_copy), 0600);

  const Outcome verify = Admin({u"verify"_s, m_copy});
  EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString() << verify.err.toStdString();
  EXPECT_TRUE(verify.out.contains(u"Integrity: ok\n"_s)) << verify.out.toStdString();
  EXPECT_TRUE(verify.out.contains(u"Examinations: %1\n"_s.arg(copied.size()))) << verify.out.toStdString();
  // The program logs in to the copy and opens the patient's series from it.
  OraSession session;
  const OraLoginResult login = OraLogin(session, u"sqlite:"_s + m_copy, u"LEGE"_s, QString::fromUtf8(Password()));
  ASSERT_EQ(login.kind, OraLoginResult::kOpen) << login.setupMessage.toStdString();
  const PerimetriSeries series = ReadPerimetriSeries(session, kPatient);
  EXPECT_FALSE(series.Failed()) << series.failure.toStdString();
  EXPECT_EQ(static_cast<int>(series.items.size()), copied.size());
}

// A backup never overwrites a file; a restore takes only a backup that passes the
// check and writes the row that tells of it, after which the chain is whole.
TEST_F(ClinicBackupTest, RestoreTakesOnlyAWholeBackupAndSaysSoInTheLog) {
  OraSession session;
  Login(session);
  std::int32_t number = 0;
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfTestDateYear = 2024;
  r.TestIdfTestDateMonth = 2;
  r.TestIdfTestDateDay = 3;
  ASSERT_TRUE(SavePerimetri(session, kPatient, r, &number));
  OraLogoff(session);
  ASSERT_EQ(Admin({u"backup"_s, m_path, m_copy}).exitCode, 0);
  const Outcome again = Admin({u"backup"_s, m_path, m_copy});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.contains(u"never overwrites"_s)) << again.err.toStdString();

  // A backup whose access log was changed by hand is refused, and nothing is restored.
  const QString damaged = m_dir.filePath(u"endret.db"_s);
  ASSERT_TRUE(QFile::copy(m_copy, damaged));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"damage"_s);
    db.setDatabaseName(damaged);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // The log's trigger goes first so that the UPDATE can change row 1, the row the refusal must
    // then name.
    ASSERT_TRUE(q.exec(u"DROP TRIGGER tilgangslogg_uendret"_s)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(u"UPDATE tilgangslogg SET detalj = 'endret' WHERE nr = 1"_s));
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(u"damage"_s);
  const QString target = m_dir.filePath(u"ny.db"_s);
  const Outcome refused = Admin({u"restore"_s, damaged, target});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.out.contains(u"Access log: row 1 does not fit"_s)) << refused.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(Admin({u"verify"_s, damaged}).exitCode, 1);

  // The whole one goes in place of the clinic file; its last row names the backup.
  const Outcome restored = Admin({u"restore"_s, m_copy, m_path});
  // The target is the clinic file itself, which exists: restore replaces it where backup would
  // have refused.
  ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
  const Outcome audit = Admin({u"audit"_s, m_path});
  // Without the trimming, the final line break would make the last part empty instead of the
  // newest row.
  const QString last = audit.out.trimmed().split(u'\n').last();
  EXPECT_TRUE(last.contains(u",gjenopprettet,"_s) && last.contains(QFileInfo(m_copy).absoluteFilePath()) &&
              last.contains(u"nyeste rad"_s))
      << last.toStdString();
  EXPECT_EQ(Admin({u"audit-verify"_s, m_path}).exitCode, 0);
  EXPECT_EQ(Stored(m_path), QSet<int>{number});

  const Outcome server = Admin({u"backup"_s, u"postgresql://klinikkadmin@server:5432/klinikk"_s, m_copy + u"2"_s});
  EXPECT_EQ(server.exitCode, 1);
  EXPECT_TRUE(server.err.contains(u"pg_dump"_s) && server.err.contains(u"pg_basebackup"_s)) << server.err.toStdString();
}

// verify on each engine: what it finds after two saves, and a changed log row.
class VerifyClinic : public EngineFixture {};

TEST_P(VerifyClinic, NamesTheVersionTheLogAndTheExaminationsAndFindsAChangedRow) {
  Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato) VALUES (?,?,?,?)"_s,
      {kPatient, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s});
  {
    OraSession session;
    Login(session);
    for (int day = 1; day <= 2; ++day) {
      ExaminationRecord r{};
      r.TestIdfEye = 'D';
      r.TestIdfTestDateYear = 2024;
      r.TestIdfTestDateMonth = 2;
      r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
      std::int32_t number = 0;
      ASSERT_TRUE(SavePerimetri(session, kPatient, r, &number));
    }
  }
  const auto verify = [&] {
    QProcessEnvironment environment = EnglishEnvironment();
    QString target = m_path;
    // A server is reached by a connection string, with the password in PGPASSWORD, which libpq
    // reads, so it does not stand on the command line.
    if (!Embedded()) {
      environment.insert(u"PGPASSWORD"_s, Cluster().AdminPassword());
      target = u"postgresql://%1@127.0.0.1:%2/%3"_s.arg(PgTestCluster::AdminRole()).arg(Cluster().Port()).arg(m_database);
    }
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(LUMETRA_ADMIN), {u"verify"_s, target});
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return Outcome{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  };
  const Outcome whole = verify();
  EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
  // Checks both ways: the integrity line must be there for a clinic file and must be missing for a
  // server.
  EXPECT_EQ(whole.out.contains(u"Integrity: ok\n"_s), Embedded()) << whole.out.toStdString();
  // The space ends the number, so version 1 would not match a line that says 12.
  EXPECT_TRUE(whole.out.contains(u"Schema version: %1 "_s.arg(DbEngine::kSchemaVersion))) << whole.out.toStdString();
  EXPECT_TRUE(whole.out.contains(u"Access log: intact, "_s)) << whole.out.toStdString();
  EXPECT_TRUE(whole.out.contains(u"Examinations: 2\n"_s)) << whole.out.toStdString();

  const QString table = u"klinor.tilgangslogg"_s;
  // SQLite can only drop a trigger; PostgreSQL can switch off the table's user triggers and leave
  // its internal constraint triggers on.
  if (Embedded()) Sql(u"DROP TRIGGER klinor.tilgangslogg_uendret"_s);
  else Sql(u"ALTER TABLE klinor.tilgangslogg DISABLE TRIGGER USER"_s);
  // Both places of %1 get the table name. The lowest number is looked up, so the log need not
  // start at 1.
  Sql(u"UPDATE %1 SET detalj = 'endret' WHERE nr = (SELECT min(nr) FROM %1)"_s.arg(table));
  const Outcome changed = verify();
  EXPECT_EQ(changed.exitCode, 1);
  EXPECT_TRUE(changed.out.contains(u"does not fit"_s)) << changed.out.toStdString();
}

LUMETRA_ON_EVERY_ENGINE(VerifyClinic);

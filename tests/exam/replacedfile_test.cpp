#include "db/klinorschema.h"
#include "db/klinorserverschema.h"
#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

ExaminationRecord Exam(int minute) {
  ExaminationRecord r = MakeExam({'D', 2025, 6, 7, 8, minute});
  r.PtNrMax = 3;
  return r;
}

// The examinations a fresh process finds in the file at path (its -wal included).
int StoredSeenAfresh(const QString& path) {
  QProcess p;
  p.start(u"python3"_s, {u"-c"_s, u"import sqlite3, sys\n"
                                  u"c = sqlite3.connect(sys.argv[1])\n"
                                  u"print(c.execute('select count(*) from perimetriInfo').fetchone()[0])\n"_s,
                         path});
  p.waitForFinished(60000);
  return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt() : -1;
}

}  // namespace

// A workstation logged in to a clinic file that is moved away and replaced while
// it runs: by another clinic's file, by an older copy of its own, or by a copy of
// it as it stands. Another workstation keeps the new file open with saves in its
// -wal; they outlive whatever this one does.
class ReplacedFile : public DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    Login(session);
    std::int32_t number = 0;
    ASSERT_TRUE(SavePerimetri(session, 42, Exam(0), &number));
  }
  void TearDown() override {
    OraLogoff(session);
    QSqlDatabase::database(u"holder"_s, false).close();
    QSqlDatabase::removeDatabase(u"holder"_s);
    DbFixture::TearDown();
  }
  // A copy of the clinic database as it stands now.
  QString Copy(const QString& name) {
    const QString copy = m_dir.filePath(name);
    Sql(u"VACUUM klinor INTO ?"_s, {copy});
    return copy;
  }
  // The clinic file and its -wal and -shm moved away, the replacement in its place,
  // and another workstation's save in the replacement's -wal (its connection stays open).
  void Replace(const QString& replacement) {
    // The session's is then the last connection to the file it attached.
    QSqlDatabase::database(m_connection, false).close();
    for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
      if (QFile::exists(m_path + suffix)) {
        ASSERT_TRUE(QFile::rename(m_path + suffix, m_path + u".borte"_s + suffix));
      }
    ASSERT_TRUE(QFile::rename(replacement, m_path));
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
    db.setDatabaseName(m_path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"PRAGMA journal_mode = WAL"_s));
    ASSERT_TRUE(q.exec(u"PRAGMA wal_autocheckpoint = 0"_s));
    ASSERT_TRUE(q.exec(u"INSERT INTO perimetriInfo (PASIENTNR1, lagret, lopenummer, TestIdfEye) "
                       u"VALUES (43, '2025-06-07 09:00:00', 900001, 83)"_s))
        << q.lastError().text().toStdString();
    m_inReplacement = StoredSeenAfresh(m_path);
    ASSERT_GE(m_inReplacement, 1);
  }
  // The session is not taken to the replacement, as a save takes it first, and the
  // save is refused; the replacement is as it was, its -wal's save included, for a
  // fresh process too once this session is gone.
  void ExpectRefused(const char* reason) {
    EXPECT_FALSE(OraRevive(session));
    const QString text = OraErrorText(u"Revive"_s, session);
    EXPECT_TRUE(text.contains(QString::fromUtf8(reason))) << text.toStdString();
    EXPECT_TRUE(OraDatabaseUnavailable(session));
    ScriptedResponder responder;
    responder.Expect({});
    std::int32_t number = 0;
    EXPECT_FALSE(SavePerimetri(session, 42, Exam(1), &number));
    OraLogoff(session);
    EXPECT_EQ(StoredSeenAfresh(m_path), m_inReplacement);
  }

  OraSession session;
  int m_inReplacement = 0;
};

TEST_F(ReplacedFile, AnotherClinicsFileIsRefusedAndLeftAsItWas) {
  // Another clinic, with the same user: the identity tells them apart.
  const QString other = m_dir.filePath(u"annen.db"_s);
  QString error;
  ASSERT_TRUE(KlinorSchema::Create(other, error)) << error.toStdString();
  {
    ASSERT_TRUE(KlinorSchema::Open(u"other"_s, other, error));
    QSqlDatabase db = QSqlDatabase::database(u"other"_s, false);
    ASSERT_TRUE(KlinorSchema::AddUser(db, u"lege"_s, kUserNumber, QString::fromUtf8(Password()), error));
    db.close();
  }
  QSqlDatabase::removeDatabase(u"other"_s);
  Replace(other);
  ExpectRefused("was replaced by another clinic's database; nothing was written into it");
}

TEST_F(ReplacedFile, AnOlderCopyOfTheSameClinicIsRefused) {
  const QString older = Copy(u"eldre.db"_s);
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(2), &number));  // logged after the copy
  Replace(older);
  ExpectRefused("was replaced by an older copy of this clinic's database");
}

TEST_F(ReplacedFile, ACopyAsItStandsIsTakenBack) {
  Replace(Copy(u"lik.db"_s));
  ASSERT_TRUE(OraRevive(session)) << OraErrorText(u"Revive"_s, session).toStdString();
  std::int32_t number = 0;
  EXPECT_TRUE(SavePerimetri(session, 42, Exam(3), &number));
  OraLogoff(session);
  EXPECT_EQ(StoredSeenAfresh(m_path), m_inReplacement + 1);
}

// A clinic server whose database under the name the workstation logged in to is
// now another clinic's: the connection made again after the server ended the old
// one refuses it before anything is sent, and the read tells why.
class ReplacedServerDatabase : public DbFixture {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
  // Ends every session of both databases and swaps their names through a third.
  void Swap(const QString& a, const QString& b) {
    QSqlDatabase::database(m_connection, false).close();
    QString error;
    ASSERT_TRUE(Cluster().OpenAdmin(u"swap"_s, u"postgres"_s, error)) << error.toStdString();
    {
      QSqlDatabase db = QSqlDatabase::database(u"swap"_s, false);
      QSqlQuery q(db);
      for (const QString& name : {a, b})
        ASSERT_TRUE(q.exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'"_s.arg(name)))
            << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec(u"ALTER DATABASE %1 RENAME TO %1_bytte"_s.arg(a))) << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec(u"ALTER DATABASE %1 RENAME TO %2"_s.arg(b, a))) << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec(u"ALTER DATABASE %1_bytte RENAME TO %2"_s.arg(a, b))) << q.lastError().text().toStdString();
      db.close();
    }
    QSqlDatabase::removeDatabase(u"swap"_s);
  }
};

TEST_F(ReplacedServerDatabase, AReconnectToAnotherClinicsDatabaseIsRefused) {
  QString other, error;
  ASSERT_TRUE(Cluster().CreateDatabase(other, error)) << error.toStdString();
  ASSERT_TRUE(Cluster().OpenAdmin(u"other"_s, other, error)) << error.toStdString();
  {
    QSqlDatabase db = QSqlDatabase::database(u"other"_s, false);
    ASSERT_TRUE(KlinorServerSchema::Create(db, error)) << error.toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(u"other"_s);
  OraSession session;
  Login(session);
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(0), &number));
  Swap(m_database, other);
  const PerimetriSeries series = ReadPerimetriSeries(session, 42);
  EXPECT_TRUE(series.Failed());
  EXPECT_TRUE(series.failure.contains(u"is no longer the one this login is of"_s)) << series.failure.toStdString();
  OraLogoff(session);
  Swap(m_database, other);  // each under its own name again, for the cleanup
  Cluster().DropDatabase(other);
  ASSERT_TRUE(Cluster().OpenAdmin(m_connection, m_database, error)) << error.toStdString();
}

/*
 * Gives each test a database of its own with one user, on the engine the test runs for, and clears
 * it away afterwards. The embedded engine gets a file in the fixture's folder, the server a new
 * database in a cluster shared by the tests. SetUp opens an administrator's connection under
 * m_connection; Sql, Scalar and the fault helpers work through it, beside the session that Login
 * opens. TearDown lets go of held locks before it closes that connection.
 */
#include "tests/db/dbfixture.h"

#include "db/klinorschema.h"
#include "db/klinorserverschema.h"
#include "platform/database/sqliteengine.h"
#include "tests/db/pgtestcluster.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Connection names are shared by the whole process, so each test takes a new one: fixture-1,
// fixture-2 and so on.
int g_serial = 0;
}

// These become part of the test names: gtest wants them distinct and made of ASCII letters, digits
// and underscores.
std::string EngineName(const ::testing::TestParamInfo<TestEngine>& info) {
  switch (info.param) {
    case TestEngine::kSqlite: return "sqlite";
    case TestEngine::kPostgres: return "postgresql";
    case TestEngine::kSqliteQtSql: return "sqlite_qtsql";
  }
  return {};
}

// After the test's sessions have closed.
DbFixture::~DbFixture() { SqliteEngine::RefuseDriverHandle(false); }

PgTestCluster& DbFixture::Cluster() const { return PgTestCluster::Shared(); }

// Stops the cluster the other tests use too, so a test that calls this must start it again.
void DbFixture::StopServer() { Cluster().StopServer(); }

void DbFixture::StartServerAgain() {
  ASSERT_TRUE(Cluster().StartServerAgain()) << Cluster().Error().toStdString();
  // The old connection did not survive the stop. It is closed and its name removed before
  // OpenAdmin uses the name again; the false keeps the lookup from reopening it.
  QSqlDatabase::database(m_connection, false).close();
  QSqlDatabase::removeDatabase(m_connection);
  QString error;
  ASSERT_TRUE(Cluster().OpenAdmin(m_connection, m_database, error)) << error.toStdString();
}

void DbFixture::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  m_connection = u"fixture-%1"_s.arg(++g_serial);
  QString error;
  // Set before anything is opened, and to false as well as true, since the setting belongs to the
  // class and not to this fixture.
  SqliteEngine::RefuseDriverHandle(Engine() == TestEngine::kSqliteQtSql);
  if (Embedded()) {
    m_path = m_dir.filePath(u"klinikk.db"_s);
    ASSERT_TRUE(KlinorSchema::Create(m_path, error)) << error.toStdString();
    ASSERT_TRUE(KlinorSchema::Open(m_connection, m_path, error)) << error.toStdString();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    ASSERT_TRUE(KlinorSchema::AddUser(db, u"lege"_s, kUserNumber, QString::fromUtf8(Password()), error))
        << error.toStdString();
    return;
  }
  // The tests fail, never skip, when the server cannot run.
  PgTestCluster& cluster = Cluster();
  ASSERT_TRUE(cluster.Error().isEmpty()) << cluster.Error().toStdString();
  // The embedded path returns above without touching m_database; TearDown takes an empty name to
  // mean there is no server database to drop.
  ASSERT_TRUE(cluster.CreateDatabase(m_database, error)) << error.toStdString();
  ASSERT_TRUE(cluster.OpenAdmin(m_connection, m_database, error)) << error.toStdString();
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(KlinorServerSchema::Create(db, error)) << error.toStdString();
  ASSERT_TRUE(KlinorServerSchema::AddUser(db, u"lege"_s, kUserNumber, QString::fromUtf8(Password()), error))
      << error.toStdString();
}

// Makes other connections wait or fail until ReleaseExaminations. The server locks the one table;
// the embedded engine locks the whole database and ignores the name.
void DbFixture::HoldExaminations(const QString& table) {
  if (!Embedded()) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    ASSERT_TRUE(db.transaction());
    // Set before the LOCK runs, so that the transaction is rolled back even if the lock fails.
    m_tableHeld = true;
    QSqlQuery lock(db);
    ASSERT_TRUE(lock.exec(u"LOCK TABLE klinor.%1 IN ACCESS EXCLUSIVE MODE"_s.arg(table)))
        << lock.lastError().text().toStdString();
    return;
  }
  // The locks of a WAL database's shared memory: bytes 120 to 127 of the -shm file
  // (the writer's, the checkpointer's, recovery's and the five readers').
  const QByteArray shm = QFile::encodeName(m_path + u"-shm"_s);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Record locks belong to a process and never conflict within it, so another process has to hold
  // them for this one's sessions to be shut out.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // only calls that are safe after a fork
    const int fd = open(shm.constData(), O_RDWR);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 120;
    range.l_len = 8;
    // F_SETLK does not wait: if any of the bytes is already locked, the child answers '0'.
    const char held = fd >= 0 && fcntl(fd, F_SETLK, &range) == 0 ? '1' : '0';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // The locks last as long as the child, which stays until it is killed.
    for (;;) pause();
  }
  // Noted before the answer is checked, so that the child is ended even when the assertion below
  // fails.
  m_lockHolder = child;
  // With the parent's copy of the write end closed, a child that dies without answering ends the
  // read instead of leaving it waiting forever.
  close(ready[1]);
  char held = 0;
  const bool answered = read(ready[0], &held, 1) == 1;
  close(ready[0]);
  ASSERT_TRUE(answered && held == '1') << "the child could not lock " << shm.constData();
}

// Does nothing when nothing is held, so TearDown can call it after a test already has.
void DbFixture::ReleaseExaminations() {
  if (m_tableHeld) QSqlDatabase::database(m_connection, false).rollback();
  m_tableHeld = false;
  // The guard matters: kill with -1 would signal every process this user may signal.
  if (m_lockHolder > 0) {
    kill(m_lockHolder, SIGKILL);
    // Waits until the child is gone and its locks with it.
    waitpid(m_lockHolder, nullptr, 0);
  }
  m_lockHolder = -1;
}

void DbFixture::UseProfile(const QByteArray& contents) {
  const QString profile = m_dir.filePath(QStringLiteral("XYZXYZ.INI"));
  QFile f(profile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(contents);
  f.close();
  // Only the first call saves the value; a second would otherwise save the fixture's own file as
  // the one to restore.
  if (!m_previousProfile) m_previousProfile = qgetenv("LUMETRA_PROFILE");
  qputenv("LUMETRA_PROFILE", QFile::encodeName(profile));
}

void DbFixture::TearDown() {
  if (m_previousProfile) {
    // Null means the variable was not set, which is not the same as set but empty.
    if (m_previousProfile->isNull()) qunsetenv("LUMETRA_PROFILE");
    else qputenv("LUMETRA_PROFILE", *m_previousProfile);
    m_previousProfile.reset();
  }
  // Comes before the close, as the rollback needs the connection.
  ReleaseExaminations();
  {
    // The handle must go out of scope before removeDatabase, which expects none in use.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(m_connection);
  if (m_database.isEmpty()) return;
  Cluster().DropDatabase(m_database);
}

QString DbFixture::ClinicId() {
  return Scalar(Embedded() ? u"select identitet from klinor.klinikk"_s : u"select klinikk from klinor.skjema"_s).toString();
}

QString DbFixture::ConnectId() const {
  return Embedded() ? u"sqlite:"_s + m_path : Cluster().ConnectId(m_database);
}

void DbFixture::Login(OraSession& session) {
  const OraLoginResult result =
      OraLogin(session, ConnectId(), u"LEGE"_s, QString::fromUtf8(Password()));
  ASSERT_EQ(result.kind, OraLoginResult::kOpen) << result.setupMessage.toStdString();
}

// A failed ASSERT leaves only this method; the calling test runs on with the failure recorded.
void DbFixture::Sql(const QString& sql, const QVariantList& values) {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  if (values.isEmpty()) {  // as it is: a server prepares no DDL
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return;
  }
  ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
  for (const QVariant& v : values) q.addBindValue(v);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

QVariant DbFixture::Scalar(const QString& sql, const QVariantList& values) {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.prepare(sql);
  for (const QVariant& v : values) q.addBindValue(v);
  // No row counts as a failure too, with an empty error text; a NULL value does not.
  if (!q.exec() || !q.next()) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return {};
  }
  return q.value(0);
}

// Makes the table refuse rows that meet the condition and returns the error text to expect: the
// message itself, or on the server "full" as "ERROR: full (P0001)". Condition and message go into
// the SQL as they are, so the message may hold no single quote and, for RAISE, no percent sign.
QString DbFixture::RefuseInserts(const QString& table, const QString& condition, const QString& message) {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  if (Embedded()) {
    EXPECT_TRUE(q.exec(u"CREATE TRIGGER klinor.refuse_%1 BEFORE INSERT ON %1 WHEN %2 "
                       u"BEGIN SELECT RAISE(ABORT, '%3'); END"_s.arg(table, condition, message)))
        << q.lastError().text().toStdString();
    return message;
  }
  // The function must exist before the trigger that names it. RETURN NEW lets the other rows
  // through; returning NULL would drop them silently.
  EXPECT_TRUE(q.exec(u"CREATE FUNCTION klinor.refuse_%1() RETURNS trigger LANGUAGE plpgsql AS "
                     u"$$BEGIN IF %2 THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END$$"_s
                         .arg(table, condition, message)))
      << q.lastError().text().toStdString();
  EXPECT_TRUE(q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON klinor.%1 FOR EACH ROW "
                     u"EXECUTE FUNCTION klinor.refuse_%1()"_s.arg(table)))
      << q.lastError().text().toStdString();
  return u"ERROR: %1 (P0001)"_s.arg(message);
}

QStringList DbFixture::StoredFiles() const {
  // Fresh commits may still be only in the write-ahead log, so it belongs to the list.
  if (Embedded()) return {m_path, m_path + u"-wal"_s};
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.exec(u"CHECKPOINT"_s);  // the server's buffers onto its files
  QStringList files;
  // Takes in the whole cluster folder, the files of other databases included.
  QDirIterator it(Cluster().Folder(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

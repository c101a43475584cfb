#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbserver.h"
#include "tests/db/dbfixture.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

// Faults of the database as the session meets them: each must be told as what
// it is, never passed off as success.
class DbFaults : public DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    // The point rows below belong to the headers 5 and 9.
    for (int n : {5, 9})
      Sql(u"INSERT INTO klinor.perimetriInfo (PASIENTNR1, lagret, lopenummer) VALUES (1, '2026-01-01 10:00:00', ?)"_s,
          {n});
    Login(session);
  }
  QString LastError() {
    DbErrorRecord record;
    return session.m_error && session.m_error->Get(1, record) ? record.text : QString();
  }
  // One point row in the session's open transaction; the statement's status.
  int InsertPoint(std::int32_t number, std::int32_t index) {
    std::int16_t zero = 0;
    float norm = 1.5f;
    OraStatement insert;
    insert.Open("Insert perimetri", &session, OracleText::kInsertPerimetriData, 1);
    insert.BindInt(":lopenummer", &number);
    insert.BindInt(":indexno", &index);
    for (const char* name : {":PointCoordinateX", ":PointCoordinateY", ":PointBasedB1", ":PointBasedB2",
                             ":PointBasedB3", ":PointBasePres", ":PointBasePrim", ":PointBaseFluct"})
      insert.BindShort(name, &zero);
    insert.BindFloat(":PointBaseNorm", &norm);
    insert.Run();
    return insert.Status();
  }
  OraSession session;
};

TEST_F(DbFaults, AStatementWithoutASessionFails) {
  OraSession never;  // never logged in
  OraSession ended;
  Login(ended);
  OraLogoff(ended);  // logged off
  for (OraSession* s : {&never, &ended}) {
    for (const bool execute : {false, true}) {
      std::int32_t number = 0;
      std::int32_t patient = 1;
      OraStatement statement;
      statement.Open("ReadPerimetriIndexes", s, OracleText::kSelectPerimetriIndexes, 1);
      statement.BindInt(":PASIENTNR1", &patient);
      statement.DefineInt(&number, 1);
      if (execute) EXPECT_LT(statement.Execute(), 0);
      else EXPECT_EQ(statement.Run(), 0);
      EXPECT_LT(statement.Status(), 0);
    }
  }
}

TEST_F(DbFaults, AFailedCommitGivesTheDatabasesReason) {
  // A deferred foreign key fails at the commit itself.
  Sql(u"CREATE TABLE klinor.parent (id INTEGER PRIMARY KEY)"_s);
  Sql(u"CREATE TABLE klinor.child (id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"_s);
  Sql(u"CREATE TRIGGER klinor.dangling AFTER INSERT ON perimetriData "
      u"BEGIN INSERT INTO child VALUES (NEW.lopenummer); END"_s);
  ASSERT_EQ(InsertPoint(5, 0), 0) << LastError().toStdString();
  EXPECT_FALSE(OraCommit(session));
  EXPECT_TRUE(LastError().contains(u"FOREIGN KEY constraint failed"_s)) << LastError().toStdString();
  OraRollback(session);
  EXPECT_TRUE(LastError().contains(u"FOREIGN KEY"_s)) << "the rollback after it keeps the reason";
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData"_s).toInt(), 0);
}

#ifdef Q_OS_UNIX
// The disk takes nothing more at the commit (the log file may not grow): the
// database ends the transaction itself, and the message must be the write error,
// not that of the rollback after it.
TEST_F(DbFaults, ACommitTheDiskCannotTakeGivesTheWriteError) {
  for (std::int32_t index = 0; index < 400; ++index) ASSERT_EQ(InsertPoint(9, index), 0) << LastError().toStdString();
  // No file of this process may grow from here on, the write-ahead log included.
  const qint64 wal = QFileInfo(m_path + u"-wal"_s).size();
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit full = before;
  full.rlim_cur = static_cast<rlim_t>(std::max<qint64>(wal, 1));
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const bool committed = OraCommit(session);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(committed);
  EXPECT_FALSE(LastError().contains(u"cannot rollback"_s)) << LastError().toStdString();
  EXPECT_FALSE(LastError().isEmpty());
  EXPECT_TRUE(OraDatabaseUnavailable(session)) << LastError().toStdString();
  OraRollback(session);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData"_s).toInt(), 0);
}
#endif

TEST_F(DbFaults, CommitsAreDurableWhateverTheLibraryDefault) {
  QSqlQuery q(session.m_server->Engine()->Database());
  ASSERT_TRUE(q.exec(u"PRAGMA klinor.synchronous"_s) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);  // FULL
}

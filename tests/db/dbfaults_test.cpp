#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbserver.h"
#include "tests/db/dbfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

// Faults of the database as the session meets them: each must be told as what
// it is, never passed off as success.
class DbFaults : public DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    Login(session);
  }
  QString LastError() {
    DbErrorRecord record;
    return session.m_error && session.m_error->Get(1, record) ? record.text : QString();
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
  std::int32_t number = 5, index = 0;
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
  ASSERT_EQ(insert.Status(), 0) << LastError().toStdString();
  EXPECT_FALSE(OraCommit(session));
  EXPECT_TRUE(LastError().contains(u"FOREIGN KEY constraint failed"_s)) << LastError().toStdString();
  OraRollback(session);
  EXPECT_TRUE(LastError().contains(u"FOREIGN KEY"_s)) << "the rollback after it keeps the reason";
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData"_s).toInt(), 0);
}

TEST_F(DbFaults, CommitsAreDurableWhateverTheLibraryDefault) {
  QSqlQuery q(session.m_server->Engine()->Database());
  ASSERT_TRUE(q.exec(u"PRAGMA klinor.synchronous"_s) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);  // FULL
}

#include "db/accesslog.h"
#include "db/accesslogaudit.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"
#include "platform/database/sqliteengine.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Writes points values into the record, so points must not exceed the record's point slots. The
// values repeat after 35: with 54 points, slots 0 to 34 hold 0 to 34 and slots 35 to 53 hold 0 to
// 18.
ExaminationRecord PointsExam(int day, int points) {
  ExaminationRecord r = MakeExam({'D', 2024, 5, day, 10, 0});
  r.PtNrMax = static_cast<std::int16_t>(points);
  for (int i = 0; i < points; ++i) r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(i % 35);
  return r;
}

}  // namespace

class AccessLogRows : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  // Chooses between the two sets of expectations; the engines differ in trigger names, in the
  // wording of refusals and in what the clinician's role may do.
  bool Server() const { return Engine() == TestEngine::kPostgres; }
  // Counts over the whole log through the fixture's connection. The clinician's role could not be
  // used for this, since a server refuses it SELECT on the table.
  int Rows(const QString& handling) {
    return Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = ?"_s, {handling}).toInt();
  }
  // Two results are kept apart here: the return value says that the check could be carried out,
  // and verdict.intact says whether the chain fits. A broken chain therefore still passes the
  // expectation below and is left for the caller to judge.
  AccessLogAudit::Verdict Verify() {
    AccessLogAudit::Verdict verdict;
    QString error;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    EXPECT_TRUE(AccessLogAudit::Verify(db, Server(), verdict, error)) << error.toStdString();
    return verdict;
  }
  // Runs SQL as the clinician's own role (as psql would), or on the embedded
  // database's file (all an embedded database's user has); the database's reason.
  bool AsClinician(const QString& sql, QString& reason) {
    // The embedded database has no roles, so the statement runs on the fixture's own connection
    // and only triggers and constraints can refuse it.
    if (!Server()) {
      QSqlQuery q(QSqlDatabase::database(m_connection, false));
      const bool ok = q.exec(sql);
      reason = q.lastError().databaseText();
      return ok;
    }
    const QString name = u"as-clinician"_s;
    bool ok = false;
    {
      // The handle and the query live in a block of their own because Qt wants both gone before
      // removeDatabase; otherwise it warns that the connection is still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
      db.setHostName(u"127.0.0.1"_s);
      db.setPort(PgTestCluster::Shared().Port());
      db.setDatabaseName(m_database);
      ok = db.open(u"LEGE"_s, QString::fromUtf8(Password()));
      QSqlQuery q(db);
      // A failed login skips the statement. The reason joins the texts of query and connection, so
      // it is filled whichever of the two failed.
      ok = ok && q.exec(sql);
      reason = ok ? QString() : (q.lastError().databaseText() + db.lastError().databaseText());
      q.finish();
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  }
  OraSession session;
};

// A store or a removal and its row are one: both are in the database, or neither.
TEST_P(AccessLogRows, AStoreOrARemovalIsCommittedWithItsRowOrNotAtAll) {
  std::int32_t kept = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(6, 54), &kept));
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret' AND pasientnr1 = 42 "
                   u"AND lopenummer = ? AND brukernavn = 'LEGE' AND bruker_no = 7"_s, {kept}).toInt(), 1);

  struct Case {
    const char* what;
    QString table, condition;
  };
  // The first case refuses a single one of the 54 points, the second the log row itself. Either
  // must take header, points and log row back together.
  const Case cases[] = {
      {"the points are refused", u"perimetriData"_s, u"NEW.indexno = 5"_s},
      {"the row is refused", u"tilgangslogg"_s, u"NEW.handling = 'lagret'"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The refusal's text is searched for in the message box further down, which shows that the
    // save failed for this reason and not for another.
    const QString refusal = RefuseInserts(c.table, c.condition, u"refused here"_s);
    ScriptedResponder responder;
    responder.Expect({});
    std::int32_t failed = 0;
    EXPECT_FALSE(SavePerimetri(session, 42, PointsExam(7, 54), &failed));
    EXPECT_TRUE(responder.Texts().value(0).contains(u"refused here"_s)) << responder.Texts().value(0).toStdString();
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE lopenummer = ?"_s, {failed}).toInt(), 0);
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE lopenummer = ?"_s, {failed}).toInt(), 0);
    if (Server()) {
      // PostgreSQL does not drop a function that a trigger still uses, so the trigger goes first.
      // With both gone, a refusal can be set up on the same table again.
      Sql(u"DROP TRIGGER refuse ON klinor.%1"_s.arg(c.table));
      Sql(u"DROP FUNCTION klinor.refuse_%1()"_s.arg(c.table));
    } else {
      Sql(u"DROP TRIGGER klinor.refuse_%1"_s.arg(c.table));
    }
  }
  // Counts by action and not by number, so a row left by a failed save would show here whatever
  // number it carried. Only the first save's row may exist.
  EXPECT_EQ(Rows(u"lagret"_s), 1);

  const QString refusal = RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'fjernet'"_s, u"no removal"_s);
  {
    ScriptedResponder responder;
    responder.Expect({});
    EXPECT_FALSE(DeleteSinglePerimetriExamination(session, kept, 42));
  }
  // The refused log row has rolled the removal back, so all 54 points are still there.
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {kept}).toInt(), 54);
  Sql(Server() ? u"DROP TRIGGER refuse ON klinor.tilgangslogg"_s : u"DROP TRIGGER klinor.refuse_tilgangslogg"_s);
  EXPECT_TRUE(DeleteSinglePerimetriExamination(session, kept, 42));
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {kept}).toInt(), 0);
  // One row for the removal: the server's own logging sees the program's row.
  EXPECT_EQ(Rows(u"fjernet"_s), 1);
  EXPECT_TRUE(Verify().intact);
}

// A row changed, removed or put in by hand (with the owner's rights and the
// triggers out of the way) breaks the chain at that row; undone, the chain fits again.
TEST_P(AccessLogRows, ARowChangedRemovedOrInsertedByHandIsNamed) {
  // On the fresh log, patient n lands in row nr n. The undo of the first case relies on this when
  // it sets row 3 back to patient 3.
  for (int patient = 1; patient <= 5; ++patient) ASSERT_TRUE(AccessLog::Write(session, AccessAction::kPatientOpened, patient));
  ASSERT_TRUE(Verify().intact);
  // While active, these triggers refuse the changes made below. They stay off for the rest of the
  // test, since the undo statements change the table too.
  if (Server()) Sql(u"ALTER TABLE klinor.tilgangslogg DISABLE TRIGGER USER"_s);
  else for (const char* t : {"uendret", "varig"}) Sql(u"DROP TRIGGER klinor.tilgangslogg_%1"_s.arg(QLatin1String(t)));
  // Keeps row 3 with its hash, so that the removed row can be put back exactly as it was.
  Sql(u"CREATE TABLE klinor.kopi AS SELECT * FROM klinor.tilgangslogg WHERE nr = 3"_s);
  // Makes room for a new row 3 in two steps, because moving by one directly could meet a number
  // still in use. Rows 3, 4, 5 become 1003, 1004, 1005 and then 4, 5, 6.
  const QString shiftUp[] = {u"UPDATE klinor.tilgangslogg SET nr = nr + 1000 WHERE nr >= 3"_s,
                             u"UPDATE klinor.tilgangslogg SET nr = nr - 999 WHERE nr >= 1000"_s};
  // The way back, once the inserted row 3 is gone: 4, 5, 6 become 1003, 1004, 1005 and then 3, 4,
  // 5.
  const QString shiftDown[] = {u"UPDATE klinor.tilgangslogg SET nr = nr + 999 WHERE nr >= 4"_s,
                               u"UPDATE klinor.tilgangslogg SET nr = nr - 1000 WHERE nr >= 1000"_s};
  // named is the row the audit must report, checked the number of rows that fitted before it.
  struct Case {
    const char* what;
    QStringList tamper, undo;
    int named, checked;
  };
  // A changed or inserted row 3 is itself named. After a removal the break shows only at row 4,
  // which no longer follows its predecessor. In each case rows 1 and 2 still fit, hence 2 checked.
  const Case cases[] = {
      {"changed", {u"UPDATE klinor.tilgangslogg SET pasientnr1 = 43 WHERE nr = 3"_s},
       {u"UPDATE klinor.tilgangslogg SET pasientnr1 = 3 WHERE nr = 3"_s}, 3, 2},
      {"removed", {u"DELETE FROM klinor.tilgangslogg WHERE nr = 3"_s},
       {u"INSERT INTO klinor.tilgangslogg SELECT * FROM klinor.kopi"_s}, 4, 2},
      {"inserted",
       {shiftUp[0], shiftUp[1],
        u"INSERT INTO klinor.tilgangslogg (nr, tid, brukernavn, handling, hash) VALUES "
        u"(3, '2026-01-01 00:00:00', 'LEGE', 'pasient-apnet', '%1')"_s.arg(QString(64, u'a'))},
       {u"DELETE FROM klinor.tilgangslogg WHERE nr = 3"_s, shiftDown[0], shiftDown[1]}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& sql : c.tamper) Sql(sql);
    const AccessLogAudit::Verdict verdict = Verify();
    EXPECT_FALSE(verdict.intact);
    EXPECT_EQ(verdict.brokenRow.toInt(), c.named) << verdict.why.toStdString();
    EXPECT_EQ(verdict.checked, c.checked);
    for (const QString& sql : c.undo) Sql(sql);
    // Each case starts from the chain the previous one restored, so an incomplete undo must show
    // here and not in the next case.
    EXPECT_TRUE(Verify().intact);
  }
}

// The clinician may add rows and nothing more; on the embedded database the
// triggers refuse changes to the table.
TEST_P(AccessLogRows, TheClinicianAddsRowsAndChangesNone) {
  ASSERT_TRUE(AccessLog::Write(session, AccessAction::kPatientOpened, 1));
  QString reason;
  for (const QString& sql : {u"UPDATE klinor.tilgangslogg SET detalj = 'x'"_s, u"DELETE FROM klinor.tilgangslogg"_s}) {
    EXPECT_FALSE(AsClinician(sql, reason)) << sql.toStdString();
    EXPECT_TRUE(reason.contains(Server() ? u"permission denied"_s : u"the access log takes new rows only"_s))
        << reason.toStdString();
  }
  if (Server()) {
    for (const QString& sql : {u"TRUNCATE klinor.tilgangslogg"_s, u"SELECT count(*) FROM klinor.tilgangslogg"_s,
                               u"ALTER TABLE klinor.tilgangslogg DISABLE TRIGGER USER"_s}) {
      EXPECT_FALSE(AsClinician(sql, reason)) << sql.toStdString();
      EXPECT_TRUE(reason.contains(u"permission denied"_s) || reason.contains(u"must be owner"_s)) << reason.toStdString();
    }
    // A row put in by hand names the role that wrote it, whatever it claims.
    EXPECT_TRUE(AsClinician(u"INSERT INTO klinor.tilgangslogg (brukernavn, handling) VALUES ('ANNEN', 'kopiert')"_s,
                            reason)) << reason.toStdString();
    EXPECT_EQ(Scalar(u"SELECT brukernavn FROM klinor.tilgangslogg ORDER BY nr DESC LIMIT 1"_s).toString(), u"LEGE"_s);
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg"_s).toInt(), Server() ? 2 : 1);
  EXPECT_TRUE(Verify().intact);
}

// Points belong to their header: they go with it, and on a server they join it
// only in the transaction that stores it; a header removed by hand is logged
// under the role that removed it.
TEST_P(AccessLogRows, StoredPointsChangeOnlyThroughTheProgramsOwnPaths) {
  std::int32_t first = 0, second = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(6, 54), &first));
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(7, 54), &second));
  QString reason;
  EXPECT_FALSE(AsClinician(u"INSERT INTO klinor.perimetriData (lopenummer, indexno) VALUES (987654, 1)"_s, reason));
  if (Server()) {
    EXPECT_FALSE(AsClinician(u"DELETE FROM klinor.perimetriData WHERE lopenummer = %1"_s.arg(first), reason));
    EXPECT_TRUE(reason.contains(u"removed only with examination"_s)) << reason.toStdString();
    EXPECT_FALSE(AsClinician(u"INSERT INTO klinor.perimetriData (lopenummer, indexno) VALUES (%1, 300)"_s.arg(first), reason));
    EXPECT_TRUE(reason.contains(u"perimetridata_hode"_s)) << reason.toStdString();
    EXPECT_FALSE(AsClinician(u"INSERT INTO klinor.perimetriData (lopenummer, indexno, lagret_i) SELECT lopenummer, "
                             u"300, lagret_i FROM klinor.perimetriInfo WHERE lopenummer = %1"_s.arg(first), reason));
    EXPECT_TRUE(reason.contains(u"permission denied"_s)) << reason.toStdString();
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {first}).toInt(), 54);
    // Nor does a header's number change under its points, by the owner either.
    QSqlQuery renumber(QSqlDatabase::database(m_connection));
    EXPECT_FALSE(renumber.exec(u"UPDATE klinor.perimetriInfo SET lopenummer = 987654 WHERE lopenummer = %1"_s.arg(first)));
    EXPECT_TRUE(renumber.lastError().text().contains(u"perimetridata_hode"_s)) << renumber.lastError().text().toStdString();
  }
  EXPECT_TRUE(AsClinician(u"DELETE FROM klinor.perimetriInfo WHERE lopenummer = %1"_s.arg(first), reason)) << reason.toStdString();
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {first}).toInt(), 0);
  if (Server()) {
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'fjernet' AND lopenummer = ? "
                     u"AND brukernavn = 'LEGE' AND pasientnr1 = 42"_s, {first}).toInt(), 1);
  }
  EXPECT_TRUE(DeleteSinglePerimetriExamination(session, second, 42));
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData"_s).toInt(), 0);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'fjernet' AND lopenummer = ?"_s,
                   {second}).toInt(), 1);
  EXPECT_TRUE(Verify().intact);
}

LUMETRA_ON_EVERY_ENGINE_AND_QT_SQLITE(AccessLogRows);

// A workstation whose Qt driver carries its own SQLite links its rows itself
// (its statements have no chain function); one with the native handle links them
// in the statement. On one embedded database, in turns, they make one chain.
TEST_F(DbFixture, BothFormsOfTheEmbeddedEngineLinkOneChain) {
  const auto chainFunctionRuns = [](const QString& connection) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    return q.exec(u"SELECT lum_chainhash('', 1)"_s);
  };
  OraSession native;
  Login(native);
  ASSERT_TRUE(chainFunctionRuns(m_connection));
  ASSERT_TRUE(AccessLog::Write(native, AccessAction::kPatientOpened, 42));

  SqliteEngine::RefuseDriverHandle(true);
  {
    OraSession qtSql;
    Login(qtSql);
    const QString admin = u"qtsql-admin"_s;
    QString error;
    {
      ASSERT_TRUE(SqliteEngine::OpenConnection(admin, m_path, true, error)) << error.toStdString();
      EXPECT_FALSE(chainFunctionRuns(admin));
      QSqlDatabase db = QSqlDatabase::database(admin, false);
      EXPECT_TRUE(AccessLogAudit::Write(db, false, AccessAction::kUserAdded, u"NY"_s, error)) << error.toStdString();
      db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    std::int32_t kept = 0;
    ASSERT_TRUE(AccessLog::Write(qtSql, AccessAction::kPatientOpened, 42));
    ASSERT_TRUE(SavePerimetri(qtSql, 42, PointsExam(6, 54), &kept));
    ASSERT_TRUE(DeleteSinglePerimetriExamination(qtSql, kept, 42));
  }
  SqliteEngine::RefuseDriverHandle(false);
  ASSERT_TRUE(AccessLog::Write(native, AccessAction::kPatientOpened, 43, -1, u"=etter"_s));

  EXPECT_EQ(Scalar(u"SELECT group_concat(handling, ' ') FROM (SELECT handling FROM klinor.tilgangslogg ORDER BY nr)"_s)
                .toString()
                .toStdString(),
            "pasient-apnet bruker-lagt-til pasient-apnet lagret fjernet pasient-apnet");
  AccessLogAudit::Verdict verdict;
  QString error;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(AccessLogAudit::Verify(db, false, verdict, error)) << error.toStdString();
  EXPECT_TRUE(verdict.intact) << verdict.why.toStdString();
  EXPECT_EQ(verdict.checked, 6);
}

// On a clinic server only.
class ServerAccessLogRows : public AccessLogRows {};

// A clinician's own connection (psql with the role's password) cannot write an
// event that did not happen: rows of a change of data are the server's, the rest
// name only a stored examination of its own patient, for the role itself; every
// row records the connection's address and application_name.
TEST_P(ServerAccessLogRows, AClinicianCannotWriteAnEventThatDidNotHappen) {
  std::int32_t stored = 0, other = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(6, 54), &stored));
  ASSERT_TRUE(SavePerimetri(session, 43, PointsExam(7, 54), &other));
  const int rows = Scalar(u"SELECT count(*) FROM klinor.tilgangslogg"_s).toInt();
  const struct {
    const char* what;
    QString values;  // handling, pasientnr1, lopenummer
    QString reason;
  } refused[] = {
      {"a removal of an examination that still exists", u"'fjernet', 42, %1"_s, u"the database logs it itself"_s},
      {"a store that did not happen", u"'lagret', 42, 999"_s, u"the database logs it itself"_s},
      {"a refused login under another name", u"'innlogging-avvist', NULL, NULL"_s, u"the database logs it itself"_s},
      {"an administrator's event", u"'bruker-lagt-til', NULL, NULL"_s, u"the database logs it itself"_s},
      {"an event of no kind", u"'lest', 42, NULL"_s, u"the database logs it itself"_s},
      {"a printout of another patient's examination", u"'skrevet-ut', 42, %2"_s, u"is not stored"_s},
      {"a copy of an examination never stored", u"'kopiert', 42, 999"_s, u"is not stored"_s},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    QString reason;
    EXPECT_FALSE(AsClinician(u"INSERT INTO klinor.tilgangslogg (brukernavn, arbeidsstasjon, handling, pasientnr1, "
                             u"lopenummer) VALUES ('ANNEN', 'X', "_s +
                                 QString(c.values).replace(u"%1"_s, QString::number(stored))
                                     .replace(u"%2"_s, QString::number(other)) + u')',
                             reason));
    EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg"_s).toInt(), rows);

  // What a workstation does, for itself: stands under the role, with the address
  // and the program of its connection beside the workstation it names.
  QString reason;
  EXPECT_TRUE(AsClinician(u"INSERT INTO klinor.tilgangslogg (brukernavn, bruker_no, arbeidsstasjon, handling, "
                          u"pasientnr1, lopenummer, adresse, program) VALUES ('ANNEN', 1, 'X', 'skrevet-ut', 42, %1, "
                          u"'10.0.0.1', 'lumetra')"_s.arg(stored),
                          reason))
      << reason.toStdString();
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  ASSERT_TRUE(q.exec(u"SELECT brukernavn, bruker_no, arbeidsstasjon, adresse, program FROM klinor.tilgangslogg "
                     u"ORDER BY nr DESC LIMIT 1"_s) && q.next());
  EXPECT_EQ(q.value(0).toString(), u"LEGE"_s);
  EXPECT_EQ(q.value(1).toInt(), kUserNumber);
  EXPECT_EQ(q.value(2).toString(), u"X"_s);
  EXPECT_EQ(q.value(3).toString(), u"127.0.0.1"_s);
  EXPECT_EQ(q.value(4).toString(), QString());  // Qt's driver names no program
  q.finish();
  // The audit reads them beside the chain; the program's session names itself.
  std::vector<AccessLogAudit::Row> logged;
  QString error;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(AccessLogAudit::Read(db, true, {}, [&](const AccessLogAudit::Row& r) { logged.push_back(r); }, error));
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.front().adresse.toString(), u"127.0.0.1"_s);
  EXPECT_EQ(logged.front().program.toString(), u"lumetra"_s);
  EXPECT_TRUE(AccessLogAudit::CsvLine(logged.front()).endsWith(u",127.0.0.1,lumetra"_s));

  // The program's own store and removal are logged by the server, at the
  // workstation the program names; one by hand at the connection's address.
  EXPECT_TRUE(DeleteSinglePerimetriExamination(session, stored, 42));
  EXPECT_TRUE(AsClinician(u"DELETE FROM klinor.perimetriInfo WHERE lopenummer = %1"_s.arg(other), reason))
      << reason.toStdString();
  ASSERT_TRUE(q.exec(u"SELECT handling, lopenummer, arbeidsstasjon, coalesce(detalj, ''), program "
                     u"FROM klinor.tilgangslogg WHERE handling IN ('lagret', 'fjernet') ORDER BY nr"_s));
  QStringList changes;
  while (q.next())
    changes << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()}.join(u'|');
  const QString here = AccessLog::Workstation(), a = QString::number(stored), b = QString::number(other);
  EXPECT_EQ(changes.join(u'\n').toStdString(),
            QStringList({u"lagret|"_s + a + u'|' + here + u"||lumetra"_s, u"lagret|"_s + b + u'|' + here + u"||lumetra"_s,
                         u"fjernet|"_s + a + u'|' + here + u"||lumetra"_s,
                         u"fjernet|"_s + b + u"|127.0.0.1|skrevet av databasen: uten programmet|"_s})
                .join(u'\n')
                .toStdString());
  EXPECT_TRUE(Verify().intact);
}

INSTANTIATE_TEST_SUITE_P(Server, ServerAccessLogRows, ::testing::Values(TestEngine::kPostgres), EngineName);

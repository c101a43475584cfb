#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "tests/db/dbfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QSqlError>

#include <array>

using namespace Qt::StringLiterals;

class Statement : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  // A stored examination header for patient 5 with number n (all fields NULL but the keys).
  void Header(int n) {
    Sql(u"INSERT INTO klinor.perimetriInfo (PASIENTNR1, lagret, lopenummer) VALUES (5, '2026-01-01 10:00:00', ?)"_s,
        {n});
  }
  OraSession session;
};

TEST_P(Statement, SelectDeliversUpToItsCapacityAndLeavesTheRestUntouched) {
  for (int n : {11, 12, 13}) Header(n);
  std::array<std::int32_t, 400> numbers;
  numbers.fill(-77);
  std::int32_t patient = 5;
  OraStatement s;
  s.Open("ReadPerimetriIndexes", &session, OracleText::kSelectPerimetriIndexes, 400);
  s.BindInt(":PASIENTNR1", &patient);
  s.DefineInt(numbers.data(), 1);
  EXPECT_EQ(s.Execute(), 100);
  EXPECT_EQ(s.Status(), 100);
  EXPECT_EQ(s.RowCount(), 3);
  EXPECT_EQ(numbers[0], 11);
  EXPECT_EQ(numbers[2], 13);
  EXPECT_EQ(numbers[3], -77);
  EXPECT_EQ(numbers[399], -77);

  // Capacity 2: the first two rows, status 0, the third row never fetched.
  numbers.fill(-77);
  s.Open("ReadPerimetriIndexes", &session, OracleText::kSelectPerimetriIndexes, 2);
  s.BindInt(":PASIENTNR1", &patient);
  s.DefineInt(numbers.data(), 1);
  EXPECT_EQ(s.Execute(), 0);
  EXPECT_EQ(s.RowCount(), 2);
  EXPECT_EQ(numbers[2], -77);

  numbers.fill(-77);
  patient = 6;  // no row
  s.Open("ReadPerimetriIndexes", &session, OracleText::kSelectPerimetriIndexes, 400);
  s.BindInt(":PASIENTNR1", &patient);
  s.DefineInt(numbers.data(), 1);
  EXPECT_EQ(s.Execute(), 100);
  EXPECT_EQ(s.RowCount(), 0);
  EXPECT_EQ(numbers[0], -77);
}

TEST_P(Statement, NullLeavesTheElementAndGivesTextLengthZero) {
  Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, kjonn, adresse) VALUES (1, 'NÆSS', NULL, NULL, 'HAGEN')"_s);
  std::int32_t number = 1;
  char surname[30];
  char first[30] = "STALE";
  char born[10] = "STALE";
  std::uint16_t surnameLength = 99, firstLength = 99, bornLength = 99;
  std::int16_t sex = -5;
  std::int32_t personal = -5;
  QByteArray address = "an earlier, longer value";
  OraStatement s;
  s.Open("OraSelectPasientData", &session, OracleText::kSelectPasientData, 1);
  s.BindInt(":aPasientnr", &number);
  s.DefineText(surname, 1, 30, &surnameLength);
  s.DefineText(first, 2, 30, &firstLength);
  s.DefineText(born, 3, 10, &bornLength);
  s.DefineInt(&personal, 4);
  s.DefineShort(&sex, 5);
  s.DefineString(&address, 6, 30);
  EXPECT_EQ(s.Execute(), 0);
  EXPECT_EQ(surnameLength, 4u);
  EXPECT_EQ(QByteArray(surname, 4), QByteArray("N\xC6SS"));  // Windows-1252 bytes
  EXPECT_EQ(firstLength, 0u);     // NULL: nothing delivered, length 0
  EXPECT_STREQ(first, "STALE");
  EXPECT_EQ(bornLength, 0u);
  EXPECT_EQ(personal, 0);         // nvl(personnummer, 0)
  EXPECT_EQ(sex, -5);             // NULL leaves the element as it was
  EXPECT_EQ(address, QByteArray("HAGEN"));
}

// A statement run again takes the values now at its bound addresses; binds
// need not follow the order of the text.
TEST_P(Statement, RunAgainUsesTheValuesInPlaceWhateverTheBindOrder) {
  Header(21);
  // The points join a header stored before, which a clinician's session may do
  // only without the server's key that binds points to the transaction of their header.
  if (Engine() == TestEngine::kPostgres) Sql(u"ALTER TABLE klinor.perimetriData DROP CONSTRAINT perimetriData_hode"_s);
  std::int32_t number = 21, index = 0;
  std::array<std::int16_t, 8> v{};
  float norm = 0;
  OraStatement insert;
  insert.Open("Insert perimetri", &session, OracleText::kInsertPerimetriData, 1);
  insert.BindFloat(":PointBaseNorm", &norm);  // the last placeholder first
  insert.BindInt(":lopenummer", &number);
  insert.BindInt(":indexno", &index);
  const char* names[] = {":PointCoordinateX", ":PointCoordinateY", ":PointBasedB1", ":PointBasedB2",
                         ":PointBasedB3", ":PointBasePres", ":PointBasePrim", ":POINTBASEFLUCT"};
  for (int k = 7; k >= 0; --k) insert.BindShort(names[k], &v[static_cast<std::size_t>(k)]);
  for (index = 0; index < 3; ++index) {
    v = {std::int16_t(index), std::int16_t(-index), 30, 31, 32, 1, 2, std::int16_t(-32768 + index)};
    norm = 25.5f + index;
    insert.Run();
    ASSERT_EQ(insert.Status(), 0) << index;
  }
  ASSERT_TRUE(OraCommit(session));

  std::array<std::int32_t, 400> numbers{};
  std::array<std::array<std::int16_t, 400>, 9> shorts{};
  std::array<float, 400> norms{};
  OraStatement read;
  read.Open("ReadPerimetri", &session, OracleText::kSelectPerimetriData, 400);
  read.BindInt(":lopenummer", &number);
  read.DefineInt(numbers.data(), 1);
  for (int c = 0; c < 9; ++c) read.DefineShort(shorts[static_cast<std::size_t>(c)].data(), c + 2);
  read.DefineFloat(norms.data(), 11);
  EXPECT_EQ(read.Execute(), 100);
  ASSERT_EQ(read.RowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(shorts[0][r], r);
    EXPECT_EQ(shorts[1][r], r);
    EXPECT_EQ(shorts[2][r], -r);
    EXPECT_EQ(shorts[8][r], -32768 + r);
    EXPECT_EQ(norms[static_cast<std::size_t>(r)], 25.5f + r);
  }

  // The same select again, after another row arrived: four rows now.
  Sql(u"INSERT INTO klinor.perimetriData (lopenummer, indexno) VALUES (21, 3)"_s);
  EXPECT_EQ(read.Execute(), 100);
  EXPECT_EQ(read.RowCount(), 4);
}

// The embedded database, whose columns take a value of any type, with the
// driver's native handle and without it.
class EmbeddedStatement : public Statement {};

// Numbers reach integer defines as the database holds them: a real is rounded
// half away from zero, a number too large for the define or a text that is no
// number fails the execution with ORA-01722. (A server's column keeps its own type.)
TEST_P(EmbeddedStatement, NumbersAreRoundedAndRefusedWhenTheyDoNotFit) {
  struct Case {
    const char* stored;
    int expected;  // the delivered value, or 1722 for a refusal
  };
  const Case cases[] = {{"2.5", 3}, {"-2.5", -3}, {"2.4", 2}, {"32767", 32767}, {"-32768", -32768},
                        {"32768", 1722}, {"'abc'", 1722}, {"' 17 '", 17}, {"1e3", 1000}};
  int n = 30;
  for (const Case& c : cases) {
    Header(++n);
    Sql(u"UPDATE klinor.perimetriInfo SET Type = %1 WHERE lopenummer = ?"_s.arg(QString::fromLatin1(c.stored)), {n});
    std::int32_t number = n;
    std::int16_t type = -1;
    std::int32_t scratch[4];
    char stored[10];
    std::uint16_t length = 0;
    OraStatement s;
    s.Open("ReadPerimetri", &session, OracleText::kSelectPerimetriInfo, 1);
    s.BindInt(":lopenummer", &number);
    s.DefineInt(&scratch[0], 1);
    s.DefineText(stored, 2, sizeof stored, &length);
    s.DefineInt(&scratch[1], 3);
    s.DefineInt(&scratch[2], 4);
    s.DefineShort(&type, 5);  // Type: the record's second stored field
    const int rc = s.Execute();
    if (c.expected == 1722) {
      EXPECT_EQ(rc, -1) << c.stored;
      DbErrorRecord record;
      ASSERT_TRUE(session.m_error->Get(1, record));
      EXPECT_TRUE(record.text.startsWith(u"ORA-01722"_s)) << c.stored;
    } else {
      EXPECT_EQ(rc, 0) << c.stored;
      EXPECT_EQ(type, c.expected) << c.stored;
    }
  }
}

TEST_P(Statement, PositionsAndReadiness) {
  OraStatement s;
  std::int32_t v = 0;
  EXPECT_EQ(s.Execute(), -1);  // never opened
  EXPECT_EQ(s.Status(), -1);
  EXPECT_EQ(s.RowCount(), -1);
  s.Open("x", &session, OracleText::kSelectPerimetriIndexes, 1);
  EXPECT_EQ(s.DefineInt(&v, 120), -1);
  EXPECT_EQ(s.DefineInt(&v, 0), -1);
  EXPECT_EQ(s.DefineInt(&v, 119), 0);
  EXPECT_EQ(s.BindInt(":a", &v, 0), -1);
  EXPECT_EQ(s.BindInt(":a", &v, -2), -1);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(s.BindInt(":a", &v), 0);
  EXPECT_EQ(s.BindInt(":a", &v), -1);  // all 120 entries taken
  EXPECT_EQ(s.BindInt(":a", &v, 120), 0);  // replaces entry 120
}

TEST_P(Statement, TextsOutsideTheCatalogAndBadBindsFailWithAClearRecord) {
  const char* text = "select * from klinor.pasient_nr";
  OraStatement s;
  s.Open("unknown", &session, text, 1);
  EXPECT_EQ(s.Execute(), -1);
  DbErrorRecord record;
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.text.startsWith(u"ORA-00900"_s)) << record.text.toStdString();

  std::int32_t v = 1;
  s.Open("missing bind", &session, OracleText::kSelectPerimetriIndexes, 1);
  s.DefineInt(&v, 1);
  EXPECT_EQ(s.Execute(), -1);
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.text.startsWith(u"ORA-01008"_s));

  s.Open("wrong bind", &session, OracleText::kSelectPerimetriIndexes, 1);
  s.BindInt(":PASIENTNR1", &v);
  s.BindInt(":other", &v);
  EXPECT_EQ(s.Execute(), -1);
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.text.startsWith(u"ORA-01036"_s));

  OraSession closed;  // statements on a session that never logged in
  s.Open("closed", &closed, OracleText::kSelectPerimetriIndexes, 1);
  EXPECT_EQ(s.Execute(), -1);
}

TEST_P(Statement, ReportOciErrorShowsTheDatabaseTextInAnErrorBox) {
  OraStatement s;
  s.Open("unknown", &session, "select 1 from dual", 1);
  s.Execute();
  ScriptedResponder responder;
  responder.Expect({});
  ReportOciError(u"Label "_s, session);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Messages()[0].text.startsWith(u"ORA-00900"_s));
  EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::Error);
  EXPECT_EQ(responder.Messages()[0].caption, u"Lumetra"_s);
}

LUMETRA_ON_EVERY_ENGINE(Statement);
INSTANTIATE_TEST_SUITE_P(Embedded, EmbeddedStatement, ::testing::Values(TestEngine::kSqlite, TestEngine::kSqliteQtSql),
                         EngineName);

// The reason is always given: a step without an error record is said to be one,
// and a server's empty "()" is no part of a reason.
TEST(ErrorText, AStepWithoutAReasonIsNeverShownAloneNorAnEmptyState) {
  OraSession closed;
  EXPECT_EQ(OraErrorText(u"SavePerimetri pass (0) "_s, closed).toStdString(),
            "Databasen svarte ikke og oppga ingen grunn (SavePerimetri pass (0)).");
  DbErrorHandle error;
  DbEngine::SqlFailure(error, QSqlError(u"QPSQL: Unable to create query"_s, u"server closed the connection\n()"_s,
                                        QSqlError::StatementError));
  DbErrorRecord record;
  ASSERT_TRUE(error.Get(1, record));
  EXPECT_EQ(record.text.toStdString(), "server closed the connection");
}

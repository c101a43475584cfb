#include "db/orasession.h"
#include "platform/database/chainhash.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbserver.h"
#include "tests/db/dbfixture.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// The access log's chain against fixed rows and their links, worked out outside
// the program (Python's hashlib over the chain's encoding: each value as
// its UTF-8 length, a colon and its text; NULL a lone '~'; the previous link first,
// then nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1,
// lopenummer, detalj). Each engine's own way of computing a link must give them.
namespace {

struct FixedRow {
  QString previous;
  QVariantList fields;
  const char* link;
};

const FixedRow kRows[] = {
    {u""_s,
     {1, u"2027-01-03 10:00:00.000"_s, u"LEGE"_s, 7, u"ARB-1"_s, u"åpnet"_s, 10001, QVariant(), u"Ærø Ωμέγα Ж"_s},
     "263d420dc38bcfcab8900dee999eecc098f4cfad93fc794b67b7a6b266adfb31"},
    {u"263d420dc38bcfcab8900dee999eecc098f4cfad93fc794b67b7a6b266adfb31"_s,
     {2, u"2027-01-03 10:00:01.250"_s, u"LEGE"_s, 7, u"ARB-1"_s, u"lagret"_s, 10001, 42, QVariant()},
     "8dd9eec93bff59b6e2de456930ffdede3eb03f0c0d8707bafd9a5ff5d7a57b84"},
};

}  // namespace

// The program's own link (where the SQLite driver carries its own copy and the
// program links the row before it goes in).
TEST(ChainVector, TheProgramsLinkOfAFixedRow) {
  for (const FixedRow& row : kRows) EXPECT_EQ(ChainHash::Next(row.previous, row.fields), QString::fromLatin1(row.link));
}

class ChainVectorOnEngine : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  OraSession session;
};

// The embedded engine links a row in the statement that writes it, with its SQL
// function; the server in its trigger: the trigger's own expression, as the
// database holds it, is evaluated over the fixed row.
TEST_P(ChainVectorOnEngine, TheEnginesLinkOfAFixedRow) {
  if (Embedded()) {
    QSqlQuery q(session.m_server->Engine()->Database());
    for (const FixedRow& row : kRows) {
      ASSERT_TRUE(q.prepare(u"select %1(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(QString::fromLatin1(ChainHash::kSqlFunction))));
      q.addBindValue(row.previous);
      for (const QVariant& field : row.fields) q.addBindValue(field);
      ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
      EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(row.link));
    }
    return;
  }
  const QString function = Scalar(u"select pg_get_functiondef('klinor.tilgangslogg_kjede'::regproc)"_s).toString();
  static const QRegularExpression assignment(uR"re(NEW\.hash\s*:=\s*(.*?);\s*RETURN NEW)re"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = assignment.match(function);
  ASSERT_TRUE(m.hasMatch()) << function.toStdString();
  QSqlQuery q(QSqlDatabase::database(m_connection));
  for (const FixedRow& row : kRows) {
    // NEW and forrige as the trigger has them: the row, and the row before it.
    ASSERT_TRUE(q.prepare(u"select "_s + m.captured(1) +
                          u" from (select cast(? as bigint) as nr, cast(? as timestamp) as tid, cast(? as text) as "
                          u"brukernavn, cast(? as integer) as bruker_no, cast(? as text) as arbeidsstasjon, cast(? as "
                          u"text) as handling, cast(? as integer) as pasientnr1, cast(? as integer) as lopenummer, "
                          u"cast(? as text) as detalj) as new, (select cast(nullif(?, '') as text) as hash) as forrige"_s))
        << q.lastError().text().toStdString();
    for (const QVariant& field : row.fields) q.addBindValue(field);
    q.addBindValue(row.previous);
    ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(row.link));
  }
}

LUMETRA_ON_EVERY_ENGINE(ChainVectorOnEngine);

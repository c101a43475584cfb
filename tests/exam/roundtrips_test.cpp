#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbservicecontext.h"
#include "platform/database/pgclient.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QFile>

#include <libpq-fe.h>

#include <cstdio>


using namespace Qt::StringLiterals;

namespace {

ExaminationRecord Exam(int k, int points) {
  ExaminationRecord r = MakeExam({k % 2 ? 'D' : 'S', 2010 + k / 300, 1 + k / 25 % 12, 1 + k % 25, 9, 0, k % 60});
  r.PtNrMax = static_cast<std::int16_t>(points);
  for (int i = 0; i < points; ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(i % 20 - 10);
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(i % 30);
    r.PointValues[i].PointBaseNorm = 0.5f * static_cast<float>(i);
  }
  return r;
}

}  // namespace

// What a clinic server receives from one workstation: the statements, counted
// in the server's own statement log, and the round trips, counted in libpq's
// trace of the session's connection as the server's "ready" answers (one ends
// every exchange, however many statements it carried).
class RoundTrips : public DbFixture {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
  void SetUp() override {
    DbFixture::SetUp();
    Sql(u"ALTER ROLE \"LEGE\" SET log_statement = 'all'"_s);
    Login(session);
  }
  QByteArray Log() const {
    QFile log(PgTestCluster::Shared().Folder() + u"/server.log"_s);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
  }
  struct Counts {
    int statements = 0;
    int roundTrips = 0;
  };
  template <class Work>
  Counts Count(Work work) {
    PGconn* connection = PgClient::Handle(session.m_serviceContext->Engine()->Database());
    std::FILE* trace = std::tmpfile();
    if (!connection || !trace) {
      ADD_FAILURE() << "no connection to trace";
      return {};
    }
    PQtrace(connection, trace);
    PQsetTraceFlags(connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    const qsizetype before = Log().size();
    work();
    PQuntrace(connection);
    const QByteArray logged = Log().mid(before);
    QByteArray traced(static_cast<qsizetype>(std::ftell(trace)), '\0');
    std::rewind(trace);
    traced.resize(static_cast<qsizetype>(std::fread(traced.data(), 1, static_cast<std::size_t>(traced.size()), trace)));
    std::fclose(trace);
    return {static_cast<int>(logged.count(" LOG:  statement: ") + logged.count(" LOG:  execute ")),
            static_cast<int>(traced.count("B\t5\tReadyForQuery"))};
  }
  OraSession session;
  int saved = 0;
};

TEST_F(RoundTrips, ASaveAndAnOpenCostTheSameWhateverTheirSize) {
  ScriptedResponder responder;
  // The statements are prepared once per connection: the first save pays for that.
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 1, Exam(saved++, 400), &number));
  Counts counts[2];
  for (int i = 0; i < 2; ++i) {
    const int points = i == 0 ? 54 : 400;
    counts[i] = Count([&] { EXPECT_TRUE(SavePerimetri(session, 1, Exam(saved++, points), &number)); });
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {number}).toInt(), points);
  }
  EXPECT_EQ(counts[0].statements, counts[1].statements);
  EXPECT_LE(counts[1].statements, 6);  // the number, begin, the header, the points, the log row, commit
  // The number, then everything else with the commit.
  EXPECT_EQ(counts[0].roundTrips, 2);
  EXPECT_EQ(counts[1].roundTrips, 2);

  auto stored = [&](int patient, int examinations) {
    for (int k = 0; k < examinations; ++k) ASSERT_TRUE(SavePerimetri(session, patient, Exam(saved++, 54), &number));
  };
  stored(10, 10);
  stored(200, 200);
  ReadPerimetriSeries(session, 10, 1000);  // prepared once
  Counts opens[2];
  for (int i = 0; i < 2; ++i) {
    const int patient = i == 0 ? 10 : 200;
    PerimetriSeries series;
    opens[i] = Count([&] { series = ReadPerimetriSeries(session, patient, 1000); });
    EXPECT_EQ(series.items.size(), static_cast<std::size_t>(patient));
    EXPECT_TRUE(series.unreadable.empty());
  }
  EXPECT_EQ(opens[0].statements, opens[1].statements);
  EXPECT_LE(opens[1].statements, 2);
  EXPECT_EQ(opens[0].roundTrips, opens[1].roundTrips);
  EXPECT_LE(opens[1].roundTrips, 2);
}

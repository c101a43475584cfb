#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QFile>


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

// The statements a clinic server receives from one workstation, counted in the
// server's own statement log: each is one round trip.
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
  // The statements the workstation sent while work ran.
  template <class Work>
  int Count(Work work) {
    const qsizetype before = Log().size();
    work();
    const QByteArray logged = Log().mid(before);
    return static_cast<int>(logged.count(" LOG:  statement: ") + logged.count(" LOG:  execute "));
  }
  OraSession session;
  int saved = 0;
};

TEST_F(RoundTrips, ASaveAndAnOpenCostTheSameWhateverTheirSize) {
  ScriptedResponder responder;
  // The statements are prepared once per connection: the first save pays for that.
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 1, Exam(saved++, 400), &number));
  int counts[2] = {};
  for (int i = 0; i < 2; ++i) {
    const int points = i == 0 ? 54 : 400;
    counts[i] = Count([&] { EXPECT_TRUE(SavePerimetri(session, 1, Exam(saved++, points), &number)); });
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {number}).toInt(), points);
  }
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_LE(counts[1], 6);  // the number, begin, the header, the points, the log row, commit

  auto stored = [&](int patient, int examinations) {
    for (int k = 0; k < examinations; ++k) ASSERT_TRUE(SavePerimetri(session, patient, Exam(saved++, 54), &number));
  };
  stored(10, 10);
  stored(200, 200);
  ReadPerimetriSeries(session, 10, 1000);  // prepared once
  int opens[2] = {};
  for (int i = 0; i < 2; ++i) {
    const int patient = i == 0 ? 10 : 200;
    PerimetriSeries series;
    opens[i] = Count([&] { series = ReadPerimetriSeries(session, patient, 1000); });
    EXPECT_EQ(series.items.size(), static_cast<std::size_t>(patient));
    EXPECT_TRUE(series.unreadable.empty());
  }
  EXPECT_EQ(opens[0], opens[1]);
  EXPECT_LE(opens[1], 2);
}

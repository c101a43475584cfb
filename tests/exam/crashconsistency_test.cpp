#include "tests/db/dbfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <random>

using namespace Qt::StringLiterals;

// A workstation that dies mid-save (power cut, killed process) leaves every
// examination whole or absent and as it was written, none it reported stored is
// missing, and at most the one it was saving is stored unreported.
class CrashConsistency : public DbFixture {};

TEST_F(CrashConsistency, KilledWhileSavingLeavesWholeExaminationsOnly) {
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int> moment(5, 400);  // ms after the child is ready
  QSet<int> reported;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    QProcess child;
    child.start(QStringLiteral(LUMETRA_CRASHSAVER), {ConnectId(), u"42"_s});
    ASSERT_TRUE(child.waitForStarted(10000));
    child.write(QByteArray(Password()) + '\n');
    child.closeWriteChannel();
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("ready\n") && clock.elapsed() < 20000) {
      child.waitForReadyRead(100);
      out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("ready\n")) << child.readAllStandardError().toStdString();
    // The random moment counts from the first save the child reports, so on a
    // slow, busy disk too every kill falls among saves.
    const auto savedOne = [&out] { return out.indexOf('\n', out.indexOf("ready\n") + 6) >= 0; };
    while (!savedOne() && clock.elapsed() < 40000) {
      child.waitForReadyRead(100);
      out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(savedOne()) << child.readAllStandardError().toStdString();
    QThread::msleep(static_cast<unsigned long>(moment(rng)));
    child.kill();  // SIGKILL: no chance to finish anything
    ASSERT_TRUE(child.waitForFinished(10000));
    out += child.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n'))
      if (!line.isEmpty() && line != "ready") reported.insert(line.toInt());

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"PRAGMA klinor.integrity_check"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"ok"_s);
    q.finish();
    // Every header has all its point rows, and no point row lacks its header.
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo i WHERE PtNrMax <> "
                     u"(SELECT count(*) FROM klinor.perimetriData d WHERE d.lopenummer = i.lopenummer)"_s)
                  .toInt(),
              0);
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData d WHERE NOT EXISTS "
                     u"(SELECT 1 FROM klinor.perimetriInfo i WHERE i.lopenummer = d.lopenummer)"_s)
                  .toInt(),
              0);
    QSet<int> stored;
    ASSERT_TRUE(q.exec(u"SELECT lopenummer FROM klinor.perimetriInfo"_s));
    while (q.next()) stored.insert(q.value(0).toInt());
    for (int number : reported) EXPECT_TRUE(stored.contains(number)) << "reported stored, missing: " << number;
    // Each kill may leave the examination in flight stored before it was reported: one at most.
    EXPECT_LE((stored - reported).size(), round + 1) << "stored without being saved";
    // Every stored point is the one written to its slot: values (first + slot) % 40, norm slot / 4.
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData d JOIN klinor.perimetriData f "
                     u"ON f.lopenummer = d.lopenummer AND f.indexno = 0 "
                     u"WHERE d.PointBasedB1 <> (f.PointBasedB1 + d.indexno) % 40 "
                     u"OR abs(d.PointBaseNorm - 0.25 * d.indexno) > 1e-3"_s)
                  .toInt(),
              0);
  }
  EXPECT_GT(reported.size(), 20) << "the kills must fall among saves";
}

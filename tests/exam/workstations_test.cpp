#include "db/accesslogaudit.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"

#include <QProcess>

#include <algorithm>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatient = 4711;
constexpr int kPerWorkstation = 50;

}  // namespace

// Two workstations, each its own process with its own session, save examinations
// for the same patient at the same time. On the embedded database without the
// native handle the second one links its log rows itself, the first in SQL.
class Workstations : public EngineFixture {};

TEST_P(Workstations, ConcurrentSavesLoseNothingStoreNothingTwiceAndEachSeesTheOthers) {
  QProcess workers[2];
  for (int w = 0; w < 2; ++w) {
    QStringList args = {ConnectId(), u"LEGE"_s, QString::number(kPatient), QString::number(kPerWorkstation),
                        QString::number(w + 1)};
    if (w == 1 && Engine() == TestEngine::kSqliteQtSql) args << u"qtsql"_s;
    workers[w].start(QStringLiteral(SAVE_WORKER), args);
    ASSERT_TRUE(workers[w].waitForStarted(30000));
    workers[w].write(QByteArray(Password()) + '\n');
  }
  // Both have logged in before either begins to save.
  for (QProcess& worker : workers) {
    while (!worker.canReadLine() && worker.waitForReadyRead(60000)) {
    }
    ASSERT_EQ(worker.readLine(), QByteArray("ready\n")) << worker.readAllStandardError().toStdString();
  }
  // A process's writes leave only while it is waited on: send both before waiting.
  for (QProcess& worker : workers) worker.write("go\n");
  for (QProcess& worker : workers) {
    ASSERT_TRUE(worker.waitForBytesWritten(30000));
    worker.closeWriteChannel();
  }
  std::set<std::int32_t> reported;
  std::vector<std::int32_t> first;  // the first workstation's numbers
  std::vector<std::pair<qint64, qint64>> spans[2];  // each save's start and end, steady clock
  int reportedCount = 0;
  for (int w = 0; w < 2; ++w) {
    QProcess& worker = workers[w];
    ASSERT_TRUE(worker.waitForFinished(120000));
    EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    for (const QByteArray& line : worker.readAllStandardOutput().split('\n')) {
      if (line.isEmpty()) continue;
      const QList<QByteArray> fields = line.split(' ');
      ASSERT_EQ(fields.size(), 3) << line.toStdString();
      reported.insert(fields[0].toInt());
      if (w == 0) first.push_back(fields[0].toInt());
      spans[w].emplace_back(fields[1].toLongLong(), fields[2].toLongLong());
      ++reportedCount;
    }
  }
  // The workstations saved at the same time: a save of one ran while the other saved.
  const bool overlapped = std::any_of(spans[0].begin(), spans[0].end(), [&](const auto& a) {
    return std::any_of(spans[1].begin(), spans[1].end(),
                       [&](const auto& b) { return a.first < b.second && b.first < a.second; });
  });
  EXPECT_TRUE(overlapped) << "the saves ran one after the other";
  // How often the sequence passed from one workstation to the other: the saves ran
  // side by side when it is well above 1.
  int switches = 0;
  bool previousFirst = false;
  for (auto it = reported.begin(); it != reported.end(); ++it) {
    const bool isFirst = std::find(first.begin(), first.end(), *it) != first.end();
    if (it != reported.begin() && isFirst != previousFirst) ++switches;
    previousFirst = isFirst;
  }
  RecordProperty("switches", switches);
  std::cout << "numbers passed between the workstations " << switches << " times\n";
  EXPECT_EQ(reportedCount, 2 * kPerWorkstation);
  EXPECT_EQ(reported.size(), std::size_t(2 * kPerWorkstation)) << "an examination number was handed out twice";

  // Reopening the patient on either workstation lists all of them, each once.
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE(w);
    OraSession session;
    Login(session);
    std::int32_t numbers[1000];
    const int n = ReadPerimetriIndexes(session, kPatient, numbers, 1000);
    ASSERT_EQ(n, 2 * kPerWorkstation);
    EXPECT_EQ(std::set<std::int32_t>(numbers, numbers + n), reported);
    std::set<int> tests;
    for (int i = 0; i < n; ++i) {
      ExaminationRecord r{};
      ReadPerimetriInfo(session, numbers[i], &r);
      ReadPerimetriData(session, numbers[i], &r);
      tests.insert(r.TestIdfNumber);
      EXPECT_EQ(std::int16_t(r.PtNrMax), 54);
      EXPECT_NE(r.PointValues[53].PointBaseNorm, 0.0f);
    }
    EXPECT_EQ(tests.size(), std::size_t(2 * kPerWorkstation)) << "an examination was stored twice";
    EXPECT_EQ(tests.count(1001), 1u);
    EXPECT_EQ(tests.count(2000 + kPerWorkstation), 1u);
  }
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriData"_s).toInt(), 2 * kPerWorkstation * 54);

  // Both wrote into the access log at once: one row per save, one unbroken chain.
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'lagret'"_s).toInt(),
            2 * kPerWorkstation);
  AccessLogAudit::Verdict verdict;
  QString error;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(AccessLogAudit::Verify(db, Engine() == TestEngine::kPostgres, verdict, error)) << error.toStdString();
  EXPECT_TRUE(verdict.intact) << "row " << verdict.brokenRow.toString().toStdString() << ": " << verdict.why.toStdString();
  EXPECT_EQ(verdict.checked, 2 * kPerWorkstation);
}

LUMETRA_ON_EVERY_ENGINE_AND_QT_SQLITE(Workstations);

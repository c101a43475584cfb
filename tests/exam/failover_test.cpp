#include "db/accesslogaudit.h"
#include "db/klinorserverschema.h"
#include "tests/db/pgtestcluster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatient = 4711;
constexpr int kPerWorkstation = 30;
constexpr int kUserNumber = 7;
const char* const kPassword = "riktig passord";

// One workstation process and what it printed: the numbers of its stored
// examinations and the reasons of its failed saves, in their order.
struct Workstation {
  QProcess process;
  bool ready = false;
  std::vector<std::int32_t> stored;
  QStringList failures;

  // Starts the worker with the profile and its arguments after the connect
  // identifier and sends it the password; it then logs in and says "ready".
  bool Start(const QString& profile, const QString& connectId, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LUMETRA_PROFILE"_s, profile);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SAVE_WORKER), QStringList{connectId, u"LEGE"_s} + arguments);
    if (!process.waitForStarted(30000)) return false;
    process.write(QByteArray(kPassword) + '\n');
    return process.waitForBytesWritten(30000);
  }
  // Lets the logged-in worker begin its saves.
  bool Go() {
    process.write("go\n");
    const bool sent = process.waitForBytesWritten(30000);
    process.closeWriteChannel();
    return sent;
  }
  // Takes the lines printed so far, waiting a little for more.
  void Read() {
    if (process.state() == QProcess::Running) process.waitForReadyRead(10);
    else QThread::msleep(10);
    while (process.canReadLine()) {
      const QString line = QString::fromUtf8(process.readLine()).trimmed();
      if (line == u"ready"_s) ready = true;
      else if (line.startsWith(u"failed "_s)) failures << line.mid(7);
      else if (!line.isEmpty()) stored.push_back(line.section(u' ', 0, 0).toInt());
    }
  }
};

}  // namespace

// A primary with a synchronous hot standby, two workstations saving through an
// identifier that names both. The primary fails in the middle of the saves (one
// of them waiting for the standby to confirm its COMMIT) and the standby is
// promoted: the workstations go on, and every examination they collected is
// stored on the new primary exactly once.
class Failover : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_primary = PgTestCluster::New({u"synchronous_standby_names=standby1"_s, u"synchronous_commit=on"_s});
    ASSERT_TRUE(m_primary->Error().isEmpty()) << m_primary->Error().toStdString();
    m_standby = m_primary->NewStandby(u"standby1"_s);
    ASSERT_TRUE(m_standby->Error().isEmpty()) << m_standby->Error().toStdString();
    QString error;
    ASSERT_TRUE(m_primary->CreateDatabase(m_database, error)) << error.toStdString();
    ASSERT_TRUE(m_primary->OpenAdmin(kPrimary, m_database, error)) << error.toStdString();
    QSqlDatabase db = QSqlDatabase::database(kPrimary, false);
    ASSERT_TRUE(KlinorServerSchema::Create(db, error)) << error.toStdString();
    ASSERT_TRUE(KlinorServerSchema::AddUser(db, u"lege"_s, kUserNumber, QString::fromUtf8(kPassword), error))
        << error.toStdString();
    // Each commit from here on waits for the standby.
    ASSERT_TRUE(Until([&] {
      return Scalar(kPrimary, u"select count(*) from pg_stat_replication where application_name = 'standby1' "
                              u"and state = 'streaming' and sync_state = 'sync'"_s)
                 .toInt() == 1;
    }));
    // The standby has it on disk; a login there needs the role and the database replayed too.
    const QVariant written = Scalar(kPrimary, u"select pg_current_wal_lsn()::text"_s);
    const QString replay = u"failover-standby-replay"_s;
    ASSERT_TRUE(m_standby->OpenAdmin(replay, u"postgres"_s, error)) << error.toStdString();
    const bool replayed =
        Until([&] { return Scalar(replay, u"select pg_last_wal_replay_lsn() >= cast(? as pg_lsn)"_s, written).toBool(); });
    QSqlDatabase::database(replay, false).close();
    QSqlDatabase::removeDatabase(replay);
    ASSERT_TRUE(replayed);
    ASSERT_TRUE(m_standby->OpenAdmin(kStandby, m_database, error)) << error.toStdString();
    // The workers give up on an unanswered statement after 10 s (StatementTimeout and 5 s),
    // the COMMIT that waits for the stopped standby too: the primary fails well before.
    QFile profile(Profile());
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("[LUM]\nStatementTimeout=5\n");
  }
  void TearDown() override {
    if (m_receiver > 0) kill(m_receiver, SIGCONT);  // a stopped receiver would hold the standby's shutdown
    for (Workstation& w : m_workstations)
      if (w.process.state() != QProcess::NotRunning) {
        w.process.kill();
        w.process.waitForFinished(5000);
      }
    for (const QString& name : {kPrimary, kStandby}) {
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  }

  // Stops the standby's WAL receiver: the primary's commits wait for it.
  void StopReceiver() {
    m_receiver = static_cast<pid_t>(Scalar(kStandby, u"select pid from pg_stat_wal_receiver"_s).toInt());
    ASSERT_GT(m_receiver, 0);
    ASSERT_EQ(kill(m_receiver, SIGSTOP), 0);
  }
  QString Profile() const { return m_dir.filePath(u"XYZXYZ.INI"_s); }

  QVariant Scalar(const QString& connection, const QString& sql, const QVariant& value = {}) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.prepare(sql);
    if (value.isValid()) q.addBindValue(value);
    if (!q.exec() || !q.next()) {
      ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
      return {};
    }
    return q.value(0);
  }

  // Reads the workstations' lines until the condition holds; false after 30 s.
  bool Until(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(30000);
    while (!condition()) {
      if (deadline.hasExpired()) return false;
      for (Workstation& w : m_workstations) w.Read();
    }
    return true;
  }

  const QString kPrimary = u"failover-primary"_s;
  const QString kStandby = u"failover-standby"_s;
  QTemporaryDir m_dir;
  std::unique_ptr<PgTestCluster> m_primary, m_standby;
  QString m_database;
  std::array<Workstation, 2> m_workstations;
  pid_t m_receiver = -1;  // the standby's WAL receiver
};

TEST_F(Failover, BothWorkstationsGoOnOnThePromotedStandbyAndStoreEveryExaminationOnce) {
  // One workstation names the primary first, the other the standby first.
  const QString primary = u"127.0.0.1:%1"_s.arg(m_primary->Port());
  const QString standby = u"127.0.0.1:%1"_s.arg(m_standby->Port());
  const QString connectIds[2] = {u"postgresql://%1,%2/%3"_s.arg(primary, standby, m_database),
                                 u"postgresql://%1,%2/%3"_s.arg(standby, primary, m_database)};
  // A failed save is tried again after 100 ms, as a user presses "Lagre" again.
  for (int w = 0; w < 2; ++w)
    ASSERT_TRUE(m_workstations[w].Start(Profile(), connectIds[w],
                                        {QString::number(kPatient), QString::number(kPerWorkstation),
                                         QString::number(w + 1), u"retry=100"_s}));
  ASSERT_TRUE(Until([&] { return m_workstations[0].ready && m_workstations[1].ready; }))
      << m_workstations[0].process.readAllStandardError().toStdString()
      << m_workstations[1].process.readAllStandardError().toStdString();
  for (Workstation& w : m_workstations) ASSERT_TRUE(w.Go());

  // In the middle of the saves the standby stops taking WAL: the next COMMIT waits
  // for it, and the other workstation's save for that one's access-log lock. The
  // primary fails with that COMMIT unanswered.
  ASSERT_TRUE(Until([&] { return Scalar(kPrimary, u"select count(*) from klinor.perimetriInfo"_s).toInt() >= 10; }));
  ASSERT_NO_FATAL_FAILURE(StopReceiver());
  ASSERT_TRUE(Until([&] {
    return Scalar(kPrimary, u"select count(*) filter (where wait_event = 'SyncRep' and query = 'COMMIT') = 1 and "
                            u"count(*) filter (where state = 'active' and wait_event is not null) = 2 "
                            u"from pg_stat_activity where usename = 'LEGE'"_s)
        .toBool();
  }));
  const std::size_t storedBefore = m_workstations[0].stored.size() + m_workstations[1].stored.size();

  // The primary fails. No host takes writes: each workstation's save fails with
  // the server's reason, the standby's among it, and keeps its examination.
  QString error;
  ASSERT_TRUE(m_primary->StopImmediately(error)) << error.toStdString();
  const auto namesTheStandby = [](const QString& failure) { return failure.contains(u"session is read-only"_s); };
  ASSERT_TRUE(Until([&] {
    return std::all_of(m_workstations.begin(), m_workstations.end(), [&](const Workstation& w) {
      return std::any_of(w.failures.begin(), w.failures.end(), namesTheStandby);
    });
  })) << m_workstations[0].failures.join(u'\n').toStdString() << m_workstations[1].failures.join(u'\n').toStdString();

  // The standby becomes the primary; the saves go on there, unrestarted.
  ASSERT_EQ(kill(m_receiver, SIGCONT), 0);
  m_receiver = -1;
  ASSERT_TRUE(m_standby->Promote(error)) << error.toStdString();
  for (Workstation& w : m_workstations) {
    ASSERT_TRUE(w.process.waitForFinished(60000));
    w.Read();
    EXPECT_EQ(w.process.exitCode(), 0) << w.failures.join(u'\n').toStdString()
                                       << w.process.readAllStandardError().toStdString();
    EXPECT_EQ(w.stored.size(), std::size_t(kPerWorkstation));
    for (const QString& failure : w.failures) {
      EXPECT_TRUE(failure.startsWith(u"ORA-03113: the connection to the clinic server was lost and could not be made again: "_s))
          << failure.toStdString();
      EXPECT_FALSE(failure.contains(QString::fromUtf8(kPassword)));
    }
  }
  EXPECT_GT(storedBefore, 0u);

  // Every collected examination once on the new primary, each under the number its
  // workstation was given, its points whole, one access-log row each in one chain.
  std::set<std::int32_t> reported(m_workstations[0].stored.begin(), m_workstations[0].stored.end());
  reported.insert(m_workstations[1].stored.begin(), m_workstations[1].stored.end());
  EXPECT_EQ(reported.size(), std::size_t(2 * kPerWorkstation)) << "a number was given twice";
  QSqlQuery q(QSqlDatabase::database(kStandby, false));
  q.prepare(u"select lopenummer, TestIdfNumber from klinor.perimetriInfo where PASIENTNR1 = ?"_s);
  q.addBindValue(kPatient);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  std::set<std::int32_t> numbers;
  std::multiset<int> tests;
  while (q.next()) {
    numbers.insert(q.value(0).toInt());
    tests.insert(q.value(1).toInt());
  }
  EXPECT_EQ(numbers, reported);
  std::multiset<int> collected;
  for (int tag = 1; tag <= 2; ++tag)
    for (int i = 1; i <= kPerWorkstation; ++i) collected.insert(tag * 1000 + i);
  EXPECT_EQ(tests, collected) << "an examination is missing or stored twice";
  EXPECT_EQ(Scalar(kStandby, u"select count(*) from klinor.perimetriData"_s).toInt(), 2 * kPerWorkstation * 54);
  EXPECT_EQ(Scalar(kStandby, u"select count(*) from klinor.tilgangslogg where handling = 'lagret'"_s).toInt(),
            2 * kPerWorkstation);
  AccessLogAudit::Verdict verdict;
  QSqlDatabase db = QSqlDatabase::database(kStandby, false);
  ASSERT_TRUE(AccessLogAudit::Verify(db, true, verdict, error)) << error.toStdString();
  EXPECT_TRUE(verdict.intact) << "row " << verdict.brokenRow.toString().toStdString() << ": "
                              << verdict.why.toStdString();
  EXPECT_EQ(verdict.checked, 2 * kPerWorkstation);
}

// The standby stops confirming while a save's COMMIT waits for it, longer than the
// workstation waits for an answer. The workstation cannot know whether the
// examination was stored, and says so; once the standby confirms again, saving
// again stores it once.
TEST_F(Failover, ACommitLeftUnconfirmedIsToldAsUnknownAndSavingAgainStoresItOnce) {
  QFile profile(Profile());
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  profile.write("[LUM]\nStatementTimeout=1\n");  // the workstation waits 6 s for an answer
  profile.close();
  Workstation& w = m_workstations[0];
  ASSERT_TRUE(w.Start(Profile(), u"postgresql://127.0.0.1:%1/%2"_s.arg(m_primary->Port()).arg(m_database),
                      {QString::number(kPatient), u"1"_s, u"1"_s, u"retry=200"_s}));
  ASSERT_TRUE(Until([&] { return w.ready; })) << w.process.readAllStandardError().toStdString();
  // A number drawn now logs the sequence ahead, so that the save's own draw writes
  // nothing and the first thing to wait for the standby is the save's COMMIT.
  Scalar(kPrimary, u"select nextval('klinor.perimetriPas')"_s);
  ASSERT_NO_FATAL_FAILURE(StopReceiver());
  ASSERT_TRUE(w.Go());

  ASSERT_TRUE(Until([&] { return !w.failures.isEmpty(); })) << w.process.readAllStandardError().toStdString();
  EXPECT_TRUE(w.failures.front().contains(
      u"did not confirm the commit within 6 seconds; the work may have been stored or not"_s))
      << w.failures.join(u'\n').toStdString();
  EXPECT_TRUE(w.stored.empty());
  ASSERT_EQ(kill(m_receiver, SIGCONT), 0);
  m_receiver = -1;
  ASSERT_TRUE(w.process.waitForFinished(60000));
  w.Read();
  EXPECT_EQ(w.process.exitCode(), 0) << w.failures.join(u'\n').toStdString();
  ASSERT_EQ(w.stored.size(), 1u) << w.failures.join(u'\n').toStdString();
  EXPECT_EQ(Scalar(kPrimary, u"select count(*) from klinor.perimetriInfo"_s).toInt(), 1);
  EXPECT_EQ(Scalar(kPrimary, u"select lopenummer from klinor.perimetriInfo"_s).toInt(), w.stored.front());
  EXPECT_EQ(Scalar(kPrimary, u"select count(*) from klinor.tilgangslogg where handling = 'lagret'"_s).toInt(), 1);
}

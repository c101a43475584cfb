#pragma once

#include "db/orasession.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

class PgTestCluster;

// The engines a clinic database can live on. kSqliteQtSql is the embedded
// database as a workstation whose Qt driver carries its own SQLite reaches it:
// every connection of the test without the driver's native handle.
enum class TestEngine { kSqlite, kPostgres, kSqliteQtSql };

// A new clinic database with one user, LEGE (number 7, password "riktig passord"),
// and a raw connection for fixture rows: an embedded database in a temporary
// folder, or a new database on the process's private PostgreSQL cluster.
class DbFixture : public ::testing::Test {
 protected:
  static constexpr int kUserNumber = 7;
  static const char* Password() { return "riktig passord"; }

  ~DbFixture() override;
  void SetUp() override;
  void TearDown() override;
  virtual TestEngine Engine() const { return TestEngine::kSqlite; }
  bool Embedded() const { return Engine() != TestEngine::kPostgres; }
  // The server a PostgreSQL database is made on.
  virtual PgTestCluster& Cluster() const;
  // The server stops (a fast shutdown: every session ends) and starts again on the
  // same port, as a clinic's server restarts; once it is back the fixture's own
  // connection is made again.
  void StopServer();
  void StartServerAgain();

  QString ConnectId() const;
  // The clinic database's identity, as it holds it.
  QString ClinicId();
  // Logs the session in as LEGE; fails the test otherwise.
  void Login(OraSession& session);
  // The program's profile for this test (LUMETRA_PROFILE) with these contents,
  // until the test ends.
  void UseProfile(const QByteArray& contents);
  // Runs fixture SQL on the raw connection (unqualified names need klinor.).
  void Sql(const QString& sql, const QVariantList& values = {});
  QVariant Scalar(const QString& sql, const QVariantList& values = {});
  // Makes the database refuse inserts into the klinor table where the condition
  // (on NEW) holds; gives the text the user then sees.
  QString RefuseInserts(const QString& table, const QString& condition, const QString& message);
  // The files that hold the database's contents (and, for a server, its log).
  QStringList StoredFiles() const;
  // Another workstation holds the examinations up until ReleaseExaminations: on a
  // server a transaction of the fixture's connection locks the klinor table; on an
  // embedded database a child process holds the locks of the file's shared memory
  // (its -shm: the write lock and every reader's), so no read or write begins.
  void HoldExaminations(const QString& table = QStringLiteral("perimetriInfo"));
  void ReleaseExaminations();

  QTemporaryDir m_dir;
  QString m_path;
  QString m_connection;
  QString m_database;  // on the server
  std::optional<QByteArray> m_previousProfile;  // LUMETRA_PROFILE before UseProfile
  int m_lockHolder = -1;  // the child process of HoldExaminations
  bool m_tableHeld = false;
};

// The same tests on every engine: TEST_P on a fixture derived from this one, then
// LUMETRA_ON_EVERY_ENGINE(Fixture).
class EngineFixture : public DbFixture, public ::testing::WithParamInterface<TestEngine> {
 protected:
  TestEngine Engine() const override { return GetParam(); }
};

std::string EngineName(const ::testing::TestParamInfo<TestEngine>& info);

#define LUMETRA_ON_EVERY_ENGINE(fixture)                                                          \
  INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                                      \
                           ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres), EngineName)

// The same, and on the embedded database without the driver's native handle.
#define LUMETRA_ON_EVERY_ENGINE_AND_QT_SQLITE(fixture)                                                    \
  INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                                              \
                           ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres, TestEngine::kSqliteQtSql), \
                           EngineName)

#include "db/orasession.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbservicecontext.h"
#include "platform/database/pgclient.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ExaminationRecord Exam(int minute) {
  ExaminationRecord r = MakeExam({'D', 2025, 4, 5, 11, minute});
  r.PtNrMax = 54;
  return r;
}

bool Listens(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (s >= 0) close(s);
  return ok;
}

}  // namespace

// A workstation whose profile bounds the server's statements to two seconds and
// its lock waits to one: the program waits at most that (plus the margin of the
// client's own bound) whatever holds the server or the link up.
class BoundedWait : public DbFixture {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
  void SetUp() override {
    DbFixture::SetUp();
    UseProfile("[LUM]\nStatementTimeout=2\nLockTimeout=1\nKeepaliveIdle=7\nKeepaliveInterval=2\nKeepaliveCount=4\n");
  }
  void TearDown() override {
    if (m_proxyGroup > 0) {
      kill(-m_proxyGroup, SIGCONT);
      kill(-m_proxyGroup, SIGKILL);
    }
    if (m_proxy.state() != QProcess::NotRunning) m_proxy.waitForFinished(5000);
    DbFixture::TearDown();
  }
  // A TCP forwarder to the server in a process group of its own, which the
  // test can stop: the link then holds its connections and forwards nothing.
  QString ProxyConnectId() {
    const int port = PgTestCluster::FreePort();
    m_proxy.start(u"setsid"_s, {u"socat"_s, u"TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork"_s.arg(port),
                                u"TCP:127.0.0.1:%1"_s.arg(PgTestCluster::Shared().Port())});
    EXPECT_TRUE(m_proxy.waitForStarted(5000));
    m_proxyGroup = static_cast<pid_t>(m_proxy.processId());
    for (int i = 0; i < 500 && !Listens(port); ++i) QThread::msleep(10);
    return u"postgresql://127.0.0.1:%1/%2"_s.arg(port).arg(m_database);
  }
  QProcess m_proxy;
  pid_t m_proxyGroup = -1;
  OraSession session;
};

// The profile's bounds reach the logged-in connection: the server's timeouts and
// the keepalives of its socket; and each statement is planned for its own values.
TEST_F(BoundedWait, TheProfilesTimeoutsAndKeepalivesHoldOnTheSessionsConnection) {
  const OraLoginResult login = OraLogin(session, ProxyConnectId(), u"LEGE"_s, QString::fromUtf8(Password()));
  ASSERT_EQ(login.kind, OraLoginResult::kOpen) << login.setupMessage.toStdString();
  const QSqlDatabase db = session.m_serviceContext->Engine()->Database();
  for (const auto& [setting, value] : {std::pair{"statement_timeout", "2s"}, std::pair{"lock_timeout", "1s"},
                                      std::pair{"plan_cache_mode", "force_custom_plan"}}) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"SHOW "_s + QLatin1StringView(setting)) && q.next());
    EXPECT_EQ(q.value(0).toString().toStdString(), value) << setting;
  }
  const int socket = PgClient::Socket(db);
  ASSERT_GE(socket, 0);
  for (const auto& [option, value] : {std::pair{TCP_KEEPIDLE, 7}, std::pair{TCP_KEEPINTVL, 2}, std::pair{TCP_KEEPCNT, 4},
                                      std::pair{TCP_USER_TIMEOUT, 7000}}) {
    int got = 0;
    socklen_t size = sizeof got;
    ASSERT_EQ(getsockopt(socket, IPPROTO_TCP, option, &got, &size), 0);
    EXPECT_EQ(got, value) << option;
  }
}

TEST_F(BoundedWait, ATableLockHeldElsewhereEndsTheSaveAtTheLockTimeout) {
  Login(session);
  QSqlDatabase holder = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(holder.transaction());
  QSqlQuery(holder).exec(u"LOCK TABLE klinor.perimetriInfo IN ACCESS EXCLUSIVE MODE"_s);
  ScriptedResponder responder;
  responder.Expect({});
  std::int32_t number = 0;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(SavePerimetri(session, 42, Exam(0), &number));
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Messages()[0].text.contains(u"lock timeout"_s)) << responder.Messages()[0].text.toStdString();
  EXPECT_TRUE(OraDatabaseUnavailable(session));
  holder.rollback();
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(0), &number));
}

TEST_F(BoundedWait, ALinkThatStopsForwardingEndsTheSaveAtTheClientsBound) {
  const OraLoginResult login = OraLogin(session, ProxyConnectId(), u"LEGE"_s, QString::fromUtf8(Password()));
  ASSERT_EQ(login.kind, OraLoginResult::kOpen) << login.setupMessage.toStdString();
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(0), &number));

  ASSERT_EQ(kill(-m_proxyGroup, SIGSTOP), 0);
  ScriptedResponder responder;
  responder.Expect({});
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(SavePerimetri(session, 42, Exam(1), &number));
  const qint64 waited = clock.elapsed();
  EXPECT_GE(waited, 6000);  // the client's bound: two seconds and its margin
  EXPECT_LT(waited, 11000);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Messages()[0].text.contains(u"did not answer within 7 seconds"_s))
      << responder.Messages()[0].text.toStdString();
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo"_s).toInt(), 1);

  // The link forwards again: the next save connects anew and stores the examination.
  ASSERT_EQ(kill(-m_proxyGroup, SIGCONT), 0);
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(1), &number));
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo"_s).toInt(), 2);
}

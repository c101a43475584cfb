#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "platform/database/lockedsecret.h"
#include "tests/db/dbfixture.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"


using namespace Qt::StringLiterals;

namespace {

ExaminationRecord Exam(int minute, int points) {
  ExaminationRecord r = MakeExam({'S', 2025, 2, 3, 9, minute});
  r.PtNrMax = static_cast<std::int16_t>(points);
  for (int i = 0; i < points; ++i) r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(i % 30);
  return r;
}

}  // namespace

// A clinic server that restarts or ends the session's backend under a logged-in
// workstation: the next operation connects again with the same login.
class Reconnect : public DbFixture {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
  void SetUp() override {
    DbFixture::SetUp();
    Login(session);
  }
  void Restart() {
    StopServer();
    StartServerAgain();
  }
  int Stored(std::int32_t number) {
    return Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {number}).toInt();
  }
  int Examinations() { return Scalar(u"SELECT count(*) FROM klinor.perimetriInfo"_s).toInt(); }
  OraSession session;
};

TEST_F(Reconnect, ASaveAndAReadAfterTheServerRestartedConnectAgainUnseen) {
  ScriptedResponder responder;  // no message
  std::int32_t first = 0, second = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(0, 54), &first));
  Restart();
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(1, 54), &second));
  EXPECT_EQ(Stored(second), 54);

  Restart();
  const PerimetriSeries series = ReadPerimetriSeries(session, 42, 10);
  ASSERT_EQ(series.items.size(), 2u) << series.reason.toStdString();
  EXPECT_TRUE(series.unreadable.empty());
  EXPECT_EQ(Examinations(), 2);
}

// The backend ends in the middle of the save (after some of its point rows):
// the transaction is gone, the save connects again and stores the whole
// examination once.
TEST_F(Reconnect, ASaveWhoseBackendIsEndedOnTheWayCompletesOnceAfterReconnecting) {
  Sql(u"CREATE SEQUENCE klinor.cut_once"_s);
  Sql(u"CREATE FUNCTION klinor.cut() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$BEGIN "
      u"IF NEW.indexno = 20 AND nextval('klinor.cut_once') = 1 THEN "
      u"PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); END IF; RETURN NEW; END$$"_s);
  Sql(u"CREATE TRIGGER cut BEFORE INSERT ON klinor.perimetriData FOR EACH ROW EXECUTE FUNCTION klinor.cut()"_s);
  ScriptedResponder responder;
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(0, 54), &number));
  EXPECT_EQ(Scalar(u"SELECT last_value FROM klinor.cut_once"_s).toInt(), 2);  // cut once, then run through
  EXPECT_EQ(Stored(number), 54);
  EXPECT_EQ(Examinations(), 1);
}

// While the server is down the save fails with the server's reason and nothing
// is stored; the user retries once it is back, on the same session.
TEST_F(Reconnect, WhileTheServerIsDownTheSaveGivesItsReasonAndARetrySucceeds) {
  StopServer();
  ScriptedResponder responder;
  responder.Expect({});
  std::int32_t number = 0;
  EXPECT_FALSE(SavePerimetri(session, 42, Exam(0, 54), &number));
  ASSERT_EQ(responder.Messages().size(), 1u);
  const QString shown = responder.Messages()[0].text;
  EXPECT_TRUE(shown.contains(u"could not be made again"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Connection refused"_s) || shown.contains(u"No such file"_s)) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QString::fromUtf8(Password())));
  EXPECT_TRUE(OraDatabaseUnavailable(session));

  StartServerAgain();
  ASSERT_TRUE(SavePerimetri(session, 42, Exam(0, 54), &number));
  EXPECT_EQ(Stored(number), 54);
  EXPECT_EQ(Examinations(), 1);
}

// After the logout the session keeps nothing to connect with.
TEST_F(Reconnect, TheLogoutLeavesNothingToReconnectWith) {
  OraLogoff(session);
  EXPECT_FALSE(OraConnectionLost(session));
  EXPECT_FALSE(OraReconnect(session));

  LockedSecret secret;
  EXPECT_TRUE(secret.IsEmpty());
  ASSERT_TRUE(secret.Set(u"riktig passord \u00e6\u00f8\u00e5"_s));
  EXPECT_EQ(secret.Reveal(), u"riktig passord \u00e6\u00f8\u00e5"_s);
  secret.Clear();
  EXPECT_TRUE(secret.IsEmpty());
  EXPECT_EQ(secret.Reveal(), QString());
}

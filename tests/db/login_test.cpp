#include "db/cinnlogg.h"
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dberrorhandle.h"
#include "res/resource.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/platform/scriptedresponder.h"

#include <QFile>

#include <vector>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kDenied = u"ORA-01017: invalid username/password; logon denied"_s;
const QString kTooMany = u"LOGIN to ORACLE avsluttes, du har brukt for mange forsøk!!"_s;
const QString kNoServer = u"Kan ikke finne  Oracle Server. Kontakt Vardex!!"_s;

QLineEdit* Edit(CInnlogg& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)); }

// Types into the dialog and presses OK.
void Attempt(CInnlogg& dialog, const QString& user, const QString& password) {
  Edit(dialog, IDC_BRUKERNAVN)->setText(user);
  Edit(dialog, IDC_PASSORD)->setText(password);
  qobject_cast<QPushButton*>(dialog.GetDlgItem(CDialog::IDOK))->click();
}

}  // namespace

class Login : public EngineFixture {};

// A server identifier at a loopback port where nobody listens.
QString NoServerId() { return u"postgresql://127.0.0.1:%1/klinikk"_s.arg(PgTestCluster::FreePort()); }

TEST_P(Login, RightPasswordOpensTheSessionWithTheUsersNumber) {
  OraSession session;
  CInnlogg dialog(session, ConnectId());
  dialog.show();
  ASSERT_EQ(dialog.focusWidget(), dialog.GetDlgItem(IDC_BRUKERNAVN));
  EXPECT_EQ(dialog.windowTitle(), u"Perimetri innlogg"_s);
  EXPECT_EQ(Edit(dialog, IDC_PASSORD)->echoMode(), QLineEdit::Password);
  Attempt(dialog, u"lege"_s, QString::fromUtf8(Password()));  // user names are not case-sensitive
  EXPECT_EQ(dialog.result(), CDialog::IDOK);
  EXPECT_TRUE(session.IsOpen());
  EXPECT_EQ(session.UserNumber(), kUserNumber);
  EXPECT_TRUE(dialog.m_password.isEmpty());
}

TEST_P(Login, FourFailuresEndTheDialogAndEachEmptiesTheFields) {
  ScriptedResponder responder;
  OraSession session;
  CInnlogg dialog(session, ConnectId());
  dialog.show();
  const QString attempts[4][2] = {
      {u"LEGE"_s, u"feil"_s}, {u"UKJENT"_s, QString::fromUtf8(Password())}, {{}, {}}, {u"LEGE"_s, {}}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    responder.Expect(kDenied);
    if (i == 3) responder.Expect(kTooMany);
    Attempt(dialog, attempts[i][0], attempts[i][1]);
    EXPECT_EQ(responder.Pending(), 0);
    EXPECT_EQ(dialog.m_failedAttempts, i + 1);
    if (i < 3) {
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(Edit(dialog, IDC_BRUKERNAVN)->text().isEmpty());
      EXPECT_TRUE(Edit(dialog, IDC_PASSORD)->text().isEmpty());
      EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(IDC_BRUKERNAVN));
    }
  }
  EXPECT_EQ(dialog.result(), CDialog::IDCANCEL);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(session.IsOpen());
  for (const Message& m : responder.Messages()) {
    EXPECT_EQ(m.caption, u"Lumetra"_s);
    EXPECT_FALSE(m.text.contains(u"feil"_s)) << "a typed password reached a message";
  }
  EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::Error);
}

TEST_P(Login, WrongThenRightLogsInOnTheSecondAttempt) {
  ScriptedResponder responder;
  responder.Expect(kDenied);
  OraSession session;
  CInnlogg dialog(session, ConnectId());
  dialog.show();
  Attempt(dialog, u"LEGE"_s, u"galt"_s);
  Attempt(dialog, u"LEGE"_s, QString::fromUtf8(Password()));
  EXPECT_EQ(dialog.result(), CDialog::IDOK);
  EXPECT_EQ(session.UserNumber(), kUserNumber);
}

TEST_P(Login, UnreachableDatabaseEndsAtOnceWithoutCountingAnAttempt) {
  // Each identifier with what the cause beneath the message says.
  const std::vector<std::pair<QString, QString>> cases =
      Engine() == TestEngine::kSqlite
          ? std::vector<std::pair<QString, QString>>{
                {u"sqlite:"_s + m_dir.filePath(u"mangler.db"_s), u"no such file"_s},
                {u"oracle:KLINIKK"_s, u"names no known database engine"_s},
                {u"sqlite:"_s, u"no such file"_s}}
          : std::vector<std::pair<QString, QString>>{
                {NoServerId(), u"Connection refused"_s},
                {u"postgresql://127.0.0.1/"_s, u"nevner ingen database"_s},
                {u"postgresql://LEGE:hemmelig@127.0.0.1/klinikk"_s, u"passord hører ikke hjemme"_s},
                {u"postgresql://LEGE@127.0.0.1/klinikk"_s, u"names no role"_s}};
  for (const auto& [connectId, cause] : cases) {
    SCOPED_TRACE(connectId.toStdString());
    ScriptedResponder responder;
    responder.Expect({});
    OraSession session;
    CInnlogg dialog(session, connectId);
    dialog.show();
    Attempt(dialog, u"LEGE"_s, QString::fromUtf8(Password()));
    EXPECT_EQ(dialog.result(), CDialog::IDCANCEL);
    EXPECT_EQ(dialog.m_failedAttempts, 0);
    ASSERT_EQ(responder.Messages().size(), 1u);
    const QString text = responder.Messages()[0].text;
    EXPECT_TRUE(text.startsWith(kNoServer + u"\n\nORA-"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(cause)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"hemmelig"_s)) << "a password reached a message";
    EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::None);
  }
  EXPECT_FALSE(QFile::exists(m_dir.filePath(u"mangler.db"_s))) << "attach created the file";
}

TEST_P(Login, CancelAndLogoffOfAnEmptySessionEndCleanly) {
  OraSession session;
  CInnlogg dialog(session, ConnectId());
  dialog.show();
  qobject_cast<QPushButton*>(dialog.GetDlgItem(CDialog::IDCANCEL))->click();
  EXPECT_EQ(dialog.result(), CDialog::IDCANCEL);
  OraLogoff(session);
  OraLogoff(session);
  EXPECT_FALSE(session.IsOpen());
}

// The server's half of the login: it must check the password, and a session
// whose connection the server ends reports the database as unavailable.
class ServerLogin : public DbFixture {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
};

TEST_F(ServerLogin, AServerThatDoesNotCheckThePasswordIsRefused) {
  const QString role = PgTestCluster::TrustedRole();
  const QString quoted = u'"' + role + u'"';
  Sql(u"CREATE ROLE %1 LOGIN"_s.arg(quoted));
  Sql(u"GRANT USAGE ON SCHEMA klinor TO %1"_s.arg(quoted));
  Sql(u"GRANT SELECT ON klinor.bruker, klinor.skjema TO %1"_s.arg(quoted));
  Sql(u"INSERT INTO klinor.bruker VALUES (?, 8)"_s, {role});
  OraSession session;
  EXPECT_EQ(OraLogin(session, ConnectId(), role, u"any password"_s).kind, OraLoginResult::kRefused);
  EXPECT_FALSE(session.IsOpen());
  DbErrorRecord record;
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.text.startsWith(u"ORA-28040"_s)) << record.text.toStdString();
}

TEST_F(ServerLogin, RefusalsOtherThanThePasswordShowTheServersReason) {
  Sql(u"CREATE ROLE \"UTEN\" NOLOGIN PASSWORD 'hemmelig'"_s);
  const QString missing = ConnectId().replace(m_database, u"finnes_ikke"_s);
  const std::pair<QString, QString> cases[] = {
      {ConnectId(), u"is not permitted to log in"_s},  // UTEN
      {missing, u"does not exist"_s},
  };
  for (const auto& [connectId, reason] : cases) {
    OraSession session;
    EXPECT_EQ(OraLogin(session, connectId, connectId == missing ? u"LEGE"_s : u"uten"_s,
                       connectId == missing ? QString::fromUtf8(Password()) : u"hemmelig"_s)
                  .kind,
              OraLoginResult::kRefused);
    DbErrorRecord record;
    ASSERT_TRUE(session.m_error->Get(1, record));
    EXPECT_TRUE(record.text.contains(reason)) << record.text.toStdString();
  }
}

// Of several hosts the login takes the first that answers; a host's text, quotes
// and backslashes included, stays one host and never adds a connection keyword.
TEST_F(ServerLogin, EveryHostIsTriedInTurnAndNoneAddsAKeyword) {
  const QString server = u"127.0.0.1:%1"_s.arg(PgTestCluster::Shared().Port());
  const QString quote = u"%2Ftmp%2Fnone'%20dbname%3Dpostgres%20user%3Dlumetra_admin"_s;
  const QString backslash = u"%2Ftmp%2Fnone%5C'%20dbname%3Dpostgres"_s;
  const QString refused = u"127.0.0.1:%1"_s.arg(PgTestCluster::FreePort());
  for (const QString& first : {quote, backslash, refused}) {
    // A keyword taken from a host would name the database postgres, which holds no clinic.
    const QString connectId = u"postgresql://%1,%2/%3"_s.arg(first, server, m_database);
    SCOPED_TRACE(connectId.toStdString());
    OraSession session;
    const OraLoginResult result = OraLogin(session, connectId, u"LEGE"_s, QString::fromUtf8(Password()));
    ASSERT_EQ(result.kind, OraLoginResult::kOpen) << result.setupMessage.toStdString();
  }
  // No host answers: the reason names each, the first as it was written.
  OraSession session;
  EXPECT_NE(OraLogin(session, u"postgresql://%1,%2/%3"_s.arg(quote, refused, m_database), u"LEGE"_s,
                     QString::fromUtf8(Password())).kind,
            OraLoginResult::kOpen);
  DbErrorRecord record;
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.text.contains(u"\"/tmp/none' dbname=postgres user=lumetra_admin/.s.PGSQL.5432\""_s))
      << record.text.toStdString();
  EXPECT_TRUE(record.text.contains(u"Connection refused"_s)) << record.text.toStdString();
}

// A session the server cuts connects again by itself with the same login; when
// that is refused, the database is reported unavailable with the server's reason.
TEST_F(ServerLogin, ASessionCutByTheServerConnectsAgainOrReportsTheDatabaseUnavailable) {
  OraSession session;
  Login(session);
  Sql(u"select pg_terminate_backend(pid) from pg_stat_activity where usename = 'LEGE'"_s);
  std::int32_t number = 0;
  {
    OraStatement s;
    s.Open("SavePerimetri", &session, OracleText::kNextPerimetriNumber, 1);
    s.DefineInt(&number, 1);
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_GT(number, 0);
  }
  Sql(u"ALTER ROLE \"LEGE\" NOLOGIN"_s);
  Sql(u"select pg_terminate_backend(pid) from pg_stat_activity where usename = 'LEGE'"_s);
  ScriptedResponder responder;
  responder.Expect({});
  OraStatement s;
  s.Open("SavePerimetri", &session, OracleText::kNextPerimetriNumber, 1);
  s.DefineInt(&number, 1);
  EXPECT_EQ(s.Execute(), -1);
  DbErrorRecord record;
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.unavailable) << record.text.toStdString();
  EXPECT_TRUE(record.text.contains(u"not permitted to log in"_s)) << record.text.toStdString();
  ReportOciError(u"SavePerimetri pass (0) "_s, session);
  EXPECT_FALSE(responder.Messages().at(0).text.isEmpty());
}

TEST_P(Login, NoPasswordIsStoredInTheClear) {
  QByteArray bytes;
  for (const QString& path : StoredFiles()) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
  }
  EXPECT_FALSE(bytes.contains(Password()));
  EXPECT_TRUE(bytes.contains(Engine() == TestEngine::kSqlite ? "$argon2id$" : "SCRAM-SHA-256$"));
}

LUMETRA_ON_EVERY_ENGINE(Login);

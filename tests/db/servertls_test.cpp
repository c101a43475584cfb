#include "db/orasession.h"
#include "platform/database/dberrorhandle.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The workstation's profile, section LUM, for as long as it lives.
class ScopedProfile {
 public:
  ScopedProfile(const QString& sslMode, const QString& rootCert) : m_old(qgetenv("LUMETRA_PROFILE")) {
    const QString path = m_dir.filePath(u"XYZXYZ.INI"_s);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write((u"[LUM]\r\nSslMode="_s + sslMode + u"\r\nSslRootCert="_s + rootCert + u"\r\n"_s).toUtf8());
    qputenv("LUMETRA_PROFILE", QFile::encodeName(path));
  }
  ~ScopedProfile() {
    if (m_old.isEmpty()) qunsetenv("LUMETRA_PROFILE");
    else qputenv("LUMETRA_PROFILE", m_old);
  }
  QString Folder() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
  QByteArray m_old;
};

}  // namespace

// A clinic server that speaks TLS: the login checks its certificate against the
// profile's CA and never lets the password go where it could be read.
class ServerTls : public DbFixture {
 protected:
  TestEngine Engine() const override { return TestEngine::kPostgres; }
  PgTestCluster& Cluster() const override { return PgTestCluster::Tls(); }
};

TEST_F(ServerTls, TheServersCertificateAndNameAreCheckedAgainstTheProfilesCa) {
  const QString right = Cluster().CaFile(), other = Cluster().OtherCaFile();
  struct Case {
    QString host, idMode, profileMode, rootCert;
    QString refusal{};  // part of the login's reason; empty: the login opens
  };
  const Case cases[] = {
      {u"127.0.0.1"_s, {}, u"verify-full"_s, right},
      {u"localhost"_s, {}, {}, u"o'ne ca.crt"_s},  // no mode with a CA: verify-full; beside the profile
      {u"127.0.0.1"_s, {}, u"verify-full"_s, other, u"certificate verify failed"_s},
      {u"127.0.0.2"_s, {}, u"verify-full"_s, right, u"does not match host name \"127.0.0.2\""_s},
      {u"127.0.0.2"_s, u"verify-ca"_s, u"verify-full"_s, right},  // the identifier's mode wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.host + u' ' + c.idMode + u' ' + c.profileMode + u' ' + c.rootCert).toStdString());
    ScopedProfile profile(c.profileMode, c.rootCert);
    QFile::copy(right, profile.Folder() + u"/o'ne ca.crt"_s);
    QString connectId = ConnectId().replace(u"127.0.0.1"_s, c.host);
    if (!c.idMode.isEmpty()) connectId += u"?sslmode="_s + c.idMode;
    OraSession session;
    const OraLoginResult result = OraLogin(session, connectId, u"LEGE"_s, QString::fromUtf8(Password()));
    if (c.refusal.isEmpty()) {
      ASSERT_EQ(result.kind, OraLoginResult::kOpen) << result.setupMessage.toStdString();
      EXPECT_TRUE(Scalar(u"select bool_and(ssl) from pg_stat_ssl join pg_stat_activity using (pid) "
                         u"where usename = 'LEGE'"_s).toBool());
      continue;
    }
    EXPECT_EQ(result.kind, OraLoginResult::kSetupFailed);
    EXPECT_TRUE(result.setupMessage.contains(u"klinikkserverens sertifikat ble ikke godtatt"_s) &&
                result.setupMessage.contains(c.refusal))
        << result.setupMessage.toStdString();
    EXPECT_FALSE(result.setupMessage.contains(QString::fromUtf8(Password())));
  }
}

// The server would take the password in the clear over TLS (a client that does
// not demand channel binding gets in); the login refuses before sending it.
TEST_F(ServerTls, AServerThatAsksForThePasswordInTheClearIsRefusedBeforeItIsSent) {
  const QString role = PgTestCluster::ClearTextRole();
  const QString password = QString::fromUtf8(Password());
  Sql(u"CREATE ROLE \"%1\" LOGIN PASSWORD '%2'"_s.arg(role, password));
  Sql(u"GRANT USAGE ON SCHEMA klinor TO \"%1\""_s.arg(role));
  Sql(u"GRANT SELECT ON klinor.bruker, klinor.skjema TO \"%1\""_s.arg(role));
  Sql(u"INSERT INTO klinor.bruker VALUES (?, 8)"_s, {role});
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"clear-text"_s);
    db.setHostName(u"127.0.0.1"_s);
    db.setPort(Cluster().Port());
    db.setDatabaseName(m_database);
    db.setConnectOptions(u"sslmode=require"_s);
    EXPECT_TRUE(db.open(role, password));
    db.close();
  }
  QSqlDatabase::removeDatabase(u"clear-text"_s);

  ScopedProfile profile(u"verify-full"_s, Cluster().CaFile());
  OraSession session;
  EXPECT_EQ(OraLogin(session, ConnectId(), role, password).kind, OraLoginResult::kRefused);
  DbErrorRecord record;
  ASSERT_TRUE(session.m_error->Get(1, record));
  EXPECT_TRUE(record.text.contains(u"så passordet ble ikke sendt"_s) && record.text.contains(u"kanalbinding"_s))
      << record.text.toStdString();
  EXPECT_FALSE(record.text.contains(password));
}

// A host off this machine without TLS is refused before any connection is tried,
// naming the setting; only SslMode=disable lets it go in the clear.
TEST(ServerTlsOff, AServerOffThisMachineThatCouldBeReachedWithoutTlsIsRefusedBeforeConnecting) {
  const std::pair<QString, QString> cases[] = {
      {u"?sslmode=prefer"_s, u"identifikatorens sslmode=prefer"_s},
      {u"?sslmode=allow"_s, u"identifikatorens sslmode=allow"_s},
      {{}, u"profilens LUM/SslMode=prefer"_s},
  };
  for (const auto& [option, named] : cases) {
    SCOPED_TRACE(option.toStdString());
    ScopedProfile profile(u"prefer"_s, {});
    OraSession session;
    const OraLoginResult result =
        OraLogin(session, u"postgresql://192.0.2.1:5432/klinikk"_s + option, u"LEGE"_s, u"hemmelig"_s);
    EXPECT_EQ(result.kind, OraLoginResult::kSetupFailed);
    EXPECT_TRUE(result.setupMessage.contains(u"ORA-12154: "_s + named) &&
                result.setupMessage.contains(u"bære passordet i klartekst"_s))
        << result.setupMessage.toStdString();
    EXPECT_FALSE(result.setupMessage.contains(u"hemmelig"_s));
  }
}

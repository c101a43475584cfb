/*
 * Checks how the security of a PostgreSQL connection is settled from its identifier and the
 * profile. One test fixes which host spellings count as this machine. The other passes each row
 * through PgConnectId::Parse, PgSettings::FromProfile and PgTransport::Choose, then checks the
 * resulting mode, CA path and channel binding, or the reason for refusal. No server is started.
 */
#include "platform/database/pgconnectid.h"
#include "platform/database/pgsettings.h"
#include "platform/database/pgtransport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PgTransportTest, OnlySocketFoldersLocalhostAndLoopbackAddressesAreLocal) {
  const std::pair<QString, bool> cases[] = {
      {u"/var/run/postgresql"_s, true}, {u"@lumetra"_s, true},      {u"localhost"_s, true},
      {u"LocalHost"_s, true},           {u"127.0.0.1"_s, true},     {u"127.200.3.4"_s, true},
      {u"::1"_s, true},                 {u"128.0.0.1"_s, false},    {u"192.0.2.1"_s, false},
      {u"0.0.0.0"_s, false},            {u"::"_s, false},           {u"server"_s, false},
      {u"localhost.example.org"_s, false}, {u"10.0.0.5"_s, false}, {u"fe80::1"_s, false},
      {u" 127.0.0.1"_s, false},
  };
  for (const auto& [host, local] : cases) EXPECT_EQ(PgTransport::IsLocalHost(host), local) << host.toStdString();
}

// What libpq is given for the identifier and the profile's LUM/SslMode and
// LUM/SslRootCert, or why the workstation refuses before connecting.
TEST(PgTransportTest, AServerOffThisMachineGetsTlsUnlessTheProfileDisablesItAndTlsDemandsChannelBinding) {
  QTemporaryDir dir;
  const QString ca = dir.filePath(u"ca.crt"_s);
  {
    // Left empty on purpose of the rows below: they need a file that exists, not a valid
    // certificate.
    QFile f(ca);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString id, profileMode, rootCert;  // rootCert as the profile writes it
    QString mode;                       // what libpq gets; empty: its default
    bool rootCertGiven, channelBinding;
    QString refusal{};  // part of the reason, when refused
  };
  // The identifier's sslmode wins over the profile's. With neither, server gets require, or
  // verify-full once a CA is named. A CA path is passed on only with a verifying mode, so disable
  // drops it.
  const Case cases[] = {
      {u"postgresql://127.0.0.1:5432/k"_s, {}, {}, {}, false, false},
      {u"postgresql://localhost/k"_s, u"prefer"_s, {}, u"prefer"_s, false, false},
      {u"postgresql://%2Fvar%2Frun%2Fpostgresql/k"_s, u"require"_s, {}, u"require"_s, false, false},
      {u"postgresql://[::1]/k"_s, u"Require"_s, {}, u"require"_s, false, true},
      {u"postgresql://server/k"_s, {}, {}, u"require"_s, false, true},
      {u"postgresql://server/k"_s, {}, u"ca.crt"_s, u"verify-full"_s, true, true},
      {u"postgresql://server/k"_s, u"verify-ca"_s, ca, u"verify-ca"_s, true, true},
      {u"postgresql://192.0.2.1/k"_s, u"disable"_s, ca, u"disable"_s, false, false},
      {u"postgresql://192.0.2.1/k?sslmode=disable"_s, u"verify-full"_s, ca, u"disable"_s, false, false},
      {u"postgresql://192.0.2.1/k?sslmode=verify-ca"_s, u"prefer"_s, {}, u"verify-ca"_s, false, true},
      {u"postgresql://192.0.2.1/k"_s, u"prefer"_s, {}, {}, false, false, u"LUM/SslMode=prefer"_s},
      {u"postgresql://192.0.2.1/k"_s, u"allow"_s, ca, {}, false, false, u"LUM/SslMode=allow"_s},
      {u"postgresql://192.0.2.1/k?sslmode=prefer"_s, u"verify-full"_s, ca, {}, false, false,
       u"identifikatorens sslmode=prefer"_s},
      {u"postgresql://server/k"_s, u"verify_full"_s, {}, {}, false, false, u"LUM/SslMode er «verify_full»"_s},
      {u"postgresql://server/k"_s, u"verify-full"_s, u"mangler.crt"_s, {}, false, false,
       u"LUM/SslRootCert nevner"_s},
  };
  // Shares the folder with ca.crt, so the relative name in one row must resolve to the same full
  // path as ca.
  const QString profile = dir.filePath(u"XYZXYZ.INI"_s);
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.id + u' ' + c.profileMode + u' ' + c.rootCert).toStdString());
    {
      // The scope closes the file, which flushes it, before FromProfile reads it.
      QFile f(profile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write((u"[LUM]\r\nSslMode="_s + c.profileMode + u"\r\nSslRootCert="_s + c.rootCert + u"\r\n"_s).toUtf8());
    }
    PgConnectId id;
    QString error;
    ASSERT_TRUE(PgConnectId::Parse(c.id, id, error)) << error.toStdString();
    PgTransport transport;
    // Success is expected exactly when the row names no refusal; the transport is examined only
    // after success.
    ASSERT_EQ(PgTransport::Choose(id, PgSettings::FromProfile(profile), transport, error), c.refusal.isEmpty())
        << error.toStdString();
    if (!c.refusal.isEmpty()) {
      EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
      continue;
    }
    // A null and an empty QString compare equal, so a row's {} matches either.
    EXPECT_EQ(transport.SslMode(), c.mode);
    EXPECT_EQ(transport.RootCert(), c.rootCertGiven ? ca : QString());
    EXPECT_EQ(transport.ChannelBinding(), c.channelBinding);
  }
}

#include "platform/database/pgconnectid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Hosts = QList<PgConnectId::Host>;

std::string Printed(const Hosts& hosts) {
  std::string text;
  for (const PgConnectId::Host& h : hosts) text += h.name.toStdString() + ':' + std::to_string(h.port) + ' ';
  return text;
}

}  // namespace

TEST(PgConnectIdTest, ParsesTheFormsAClinicWritesAndRefusesTheRest) {
  struct Case {
    QString text;
    bool ok;
    Hosts hosts{};
    QString database{}, role{}, sslMode{};
    QString profileForm{};  // WithoutRole
  };
  const Case cases[] = {
      {u"postgresql://server:5433/klinikk"_s, true, {{u"server"_s, 5433}}, u"klinikk"_s, {}, {},
       u"postgresql://server:5433/klinikk"_s},
      {u"postgresql://server/klinikk"_s, true, {{u"server"_s, 5432}}, u"klinikk"_s, {}, {},
       u"postgresql://server:5432/klinikk"_s},
      {u"postgresql://admin@10.0.0.5:5432/klinikk?sslmode=verify-full"_s, true, {{u"10.0.0.5"_s, 5432}},
       u"klinikk"_s, u"admin"_s, u"verify-full"_s, u"postgresql://10.0.0.5:5432/klinikk?sslmode=verify-full"_s},
      {u"postgresql://[::1]:6000/klinikk"_s, true, {{u"::1"_s, 6000}}, u"klinikk"_s, {}, {},
       u"postgresql://[::1]:6000/klinikk"_s},
      {u"postgresql://%2Fvar%2Frun%2Fpostgresql/klinikk%20nord"_s, true, {{u"/var/run/postgresql"_s, 5432}},
       u"klinikk nord"_s, {}, {}, u"postgresql://%2Fvar%2Frun%2Fpostgresql:5432/klinikk%20nord"_s},
      // A primary and its standbys, each with its own port or the default.
      {u"postgresql://db1:5433,db2:5434/klinikk"_s, true, {{u"db1"_s, 5433}, {u"db2"_s, 5434}}, u"klinikk"_s,
       {}, {}, u"postgresql://db1:5433,db2:5434/klinikk"_s},
      {u"postgresql://admin@db1,db2:6000,db3/klinikk?sslmode=require"_s, true,
       {{u"db1"_s, 5432}, {u"db2"_s, 6000}, {u"db3"_s, 5432}}, u"klinikk"_s, u"admin"_s, u"require"_s,
       u"postgresql://db1:5432,db2:6000,db3:5432/klinikk?sslmode=require"_s},
      {u"postgresql://[fe80::1]:5433,[2001:db8::7],10.0.0.6:5432/klinikk"_s, true,
       {{u"fe80::1"_s, 5433}, {u"2001:db8::7"_s, 5432}, {u"10.0.0.6"_s, 5432}}, u"klinikk"_s, {}, {},
       u"postgresql://[fe80::1]:5433,[2001:db8::7]:5432,10.0.0.6:5432/klinikk"_s},
      {u"postgresql://%2Frun%2Fpg%20a:5433,%2Frun%2Fpg'b%3A1,server/klinikk"_s, true,
       {{u"/run/pg a"_s, 5433}, {u"/run/pg'b:1"_s, 5432}, {u"server"_s, 5432}}, u"klinikk"_s, {}, {},
       u"postgresql://%2Frun%2Fpg%20a:5433,%2Frun%2Fpg%27b%3A1:5432,server:5432/klinikk"_s},
      // As pg_autoctl show uri gives a formation's identifier.
      {u"postgres://db1:5432,db2:5432/klinikk?target_session_attrs=read-write&sslmode=require"_s, true,
       {{u"db1"_s, 5432}, {u"db2"_s, 5432}}, u"klinikk"_s, {}, u"require"_s,
       u"postgresql://db1:5432,db2:5432/klinikk?sslmode=require"_s},
      {u"postgresql://admin:hemmelig@server/klinikk"_s, false},
      {u"postgresql://db1,db2/klinikk?target_session_attrs=any"_s, false},
      {u"postgresql://db1,db2/klinikk?target_session_attrs=read-write&host=evil"_s, false},
      {u"postgre://server/klinikk"_s, false},
      {u"postgresql://server:5432/"_s, false},
      {u"postgresql://server:5432"_s, false},
      {u"postgresql://:5432/klinikk"_s, false},
      {u"postgresql://server:99999/klinikk"_s, false},
      {u"postgresql://server:abc/klinikk"_s, false},
      {u"postgresql://server:/klinikk"_s, false},
      {u"postgresql://server:+5432/klinikk"_s, false},
      {u"postgresql://server/klinikk?host=evil"_s, false},
      {u"postgresql://server/klinikk?sslmode=none"_s, false},
      {u"postgresql://server/a/b"_s, false},
      {u"postgresql://server/k%00x"_s, false},
      {u"postgresql://[::1/klinikk"_s, false},
      {u"postgresql://[::1]x/klinikk"_s, false},
      {u"postgresql://[server]/klinikk"_s, false},
      {u"postgresql://[::1' host=evil]/klinikk"_s, false},
      {u"postgresql://db1,,db2/klinikk"_s, false},
      {u"postgresql://db1,/klinikk"_s, false},
      {u"postgresql://,db2/klinikk"_s, false},
      {u"postgresql://db1:5433:db2/klinikk"_s, false},
      {u"postgresql://db1,db2:70000/klinikk"_s, false},
      // A host libpq would read as two, or Qt's driver would change.
      {u"postgresql://%2Frun%2Fa%2Cevil/klinikk"_s, false},
      {u"postgresql://%2Frun%2Fa%3Bport%3D1/klinikk"_s, false},
      {u"postgresql://%2Frun%0Aa/klinikk"_s, false},
      {u"sqlite:/data/k.db"_s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    PgConnectId id;
    QString error;
    ASSERT_EQ(PgConnectId::Parse(c.text, id, error), c.ok) << error.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(error.isEmpty());
      EXPECT_FALSE(error.contains(u"hemmelig"_s));
      continue;
    }
    EXPECT_EQ(id.Hosts(), c.hosts) << Printed(id.Hosts());
    EXPECT_EQ(id.Database(), c.database);
    EXPECT_EQ(id.Role(), c.role);
    EXPECT_EQ(id.SslMode(), c.sslMode);
    EXPECT_EQ(id.WithoutRole(), c.profileForm);
    PgConnectId again;
    ASSERT_TRUE(PgConnectId::Parse(id.WithoutRole(), again, error)) << error.toStdString();
    EXPECT_EQ(again.Hosts(), c.hosts) << Printed(again.Hosts());
    EXPECT_EQ(again.Database(), c.database);
    EXPECT_EQ(again.SslMode(), c.sslMode);
  }
}

#include "platform/database/pgconnectid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PgConnectIdTest, ParsesTheFormsAClinicWritesAndRefusesTheRest) {
  struct Case {
    QString text;
    bool ok;
    QString host{}, database{}, role{}, sslMode{};
    int port = 0;
    QString profileForm{};  // WithoutRole
  };
  const Case cases[] = {
      {u"postgresql://server:5433/klinikk"_s, true, u"server"_s, u"klinikk"_s, {}, {}, 5433,
       u"postgresql://server:5433/klinikk"_s},
      {u"postgresql://server/klinikk"_s, true, u"server"_s, u"klinikk"_s, {}, {}, 5432,
       u"postgresql://server:5432/klinikk"_s},
      {u"postgresql://admin@10.0.0.5:5432/klinikk?sslmode=verify-full"_s, true, u"10.0.0.5"_s,
       u"klinikk"_s, u"admin"_s, u"verify-full"_s, 5432, u"postgresql://10.0.0.5:5432/klinikk?sslmode=verify-full"_s},
      {u"postgresql://[::1]:6000/klinikk"_s, true, u"::1"_s, u"klinikk"_s, {}, {}, 6000,
       u"postgresql://[::1]:6000/klinikk"_s},
      {u"postgresql://%2Fvar%2Frun%2Fpostgresql/klinikk%20nord"_s, true, u"/var/run/postgresql"_s,
       u"klinikk nord"_s, {}, {}, 5432, u"postgresql://%2Fvar%2Frun%2Fpostgresql:5432/klinikk%20nord"_s},
      {u"postgresql://admin:hemmelig@server/klinikk"_s, false},
      {u"postgresql://server:5432/"_s, false},
      {u"postgresql://server:5432"_s, false},
      {u"postgresql://:5432/klinikk"_s, false},
      {u"postgresql://server:99999/klinikk"_s, false},
      {u"postgresql://server:abc/klinikk"_s, false},
      {u"postgresql://server/klinikk?host=evil"_s, false},
      {u"postgresql://server/klinikk?sslmode=none"_s, false},
      {u"postgresql://server/a/b"_s, false},
      {u"postgresql://[::1/klinikk"_s, false},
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
    EXPECT_EQ(id.Host(), c.host);
    EXPECT_EQ(id.Port(), c.port);
    EXPECT_EQ(id.Database(), c.database);
    EXPECT_EQ(id.Role(), c.role);
    EXPECT_EQ(id.SslMode(), c.sslMode);
    EXPECT_EQ(id.WithoutRole(), c.profileForm);
    PgConnectId again;
    ASSERT_TRUE(PgConnectId::Parse(id.WithoutRole(), again, error));
    EXPECT_EQ(again.Host(), c.host);
    EXPECT_EQ(again.Database(), c.database);
  }
}

#include "db/orasession.h"
#include "platform/system/profilefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct AdminRun {
  int exitCode;
  QString out;
  QString err;
};

AdminRun Admin(const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start(QStringLiteral(LUMETRA_ADMIN), args);
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(LumetraAdmin, CreateNeverOverwritesAndBadArgumentsFail) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  EXPECT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  const QByteArray before = [&] { QFile f(db); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  const AdminRun again = Admin({u"create"_s, db});
  EXPECT_NE(again.exitCode, 0);
  EXPECT_TRUE(again.err.contains(u"exists"_s));
  QFile f(db);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);

  EXPECT_EQ(Admin({}).exitCode, 2);
  EXPECT_EQ(Admin({u"frobnicate"_s}).exitCode, 2);
  EXPECT_EQ(Admin({u"create"_s}).exitCode, 2);
  const AdminRun help = Admin({u"--help"_s});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains(u"add-user DB NAME NUMBER"_s));
  EXPECT_NE(Admin({u"create"_s, dir.filePath(u"no/such/folder/k.db"_s)}).exitCode, 0);
}

TEST(LumetraAdmin, AddUserReadsThePasswordTwiceAndTheUserCanLogIn) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  ASSERT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  EXPECT_NE(Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nannet\n").exitCode, 0);
  EXPECT_NE(Admin({u"add-user"_s, db, u"ola"_s, u"tre"_s}, "hemmelig\nhemmelig\n").exitCode, 0);
  EXPECT_NE(Admin({u"add-user"_s, dir.filePath(u"mangler.db"_s), u"ola"_s, u"3"_s}, "a\na\n").exitCode, 0);
  const AdminRun added = Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n");
  ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
  EXPECT_FALSE(added.out.contains(u"hemmelig"_s));
  EXPECT_NE(Admin({u"add-user"_s, db, u"OLA"_s, u"4"_s}, "x\nx\n").exitCode, 0);  // taken

  OraSession session;
  EXPECT_EQ(OraLogin(session, u"sqlite:"_s + db, u"OLA"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
  EXPECT_EQ(session.UserNumber(), 3);
}

TEST(LumetraAdmin, ProfileWritesTheConnectIdentifierAndKeepsTheRest) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Perimetri]\r\nInstType=2\r\n[lum]\r\nipaddr=old\r\n");
  }
  EXPECT_EQ(Admin({u"profile"_s, u"sqlite:/data/k.db"_s, u"--profile"_s, ini}).exitCode, 0);
  EXPECT_EQ(ProfileFile::GetString(ini, u"LUM"_s, u"IPAddr"_s), u"sqlite:/data/k.db"_s);
  EXPECT_EQ(ProfileFile::GetInt(ini, u"perimetri"_s, u"insttype"_s, 0), 2);
  EXPECT_NE(Admin({u"profile"_s, u"abc"_s, u"--profile"_s, ini}).exitCode, 0);
}

TEST(LumetraAdmin, DemoClinicPrintsItsUserOnceAndCanBeUsed) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"demo.db"_s);
  const AdminRun demo = Admin({u"demo"_s, db});
  ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  const auto user = QRegularExpression(u"User: +(\\S+)"_s).match(demo.out);
  const auto password = QRegularExpression(u"Password: +(\\S+)"_s).match(demo.out);
  ASSERT_TRUE(user.hasMatch() && password.hasMatch()) << demo.out.toStdString();
  OraSession session;
  EXPECT_EQ(OraLogin(session, u"sqlite:"_s + db, user.captured(1), password.captured(1)).kind,
            OraLoginResult::kOpen);
  EXPECT_NE(Admin({u"demo"_s, db}).exitCode, 0);  // never over an existing file
}

TEST(PerimeterSim, ArgumentsAndAMissingDevice) {
  auto run = [](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PERIMETER_SIM), args);
    p.waitForFinished(30000);
    return p.exitCode();
  };
  EXPECT_EQ(run({u"--help"_s}), 0);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({u"--device"_s, u"/dev/null"_s}), 2);  // nothing to send
  EXPECT_EQ(run({u"--device"_s, u"/tmp/lumetra-no-such-device"_s, u"--demo"_s, u"1"_s}), 1);
  EXPECT_EQ(run({u"--device"_s, u"x"_s, u"--demo"_s, u"1"_s, u"--type"_s, u"4"_s}), 2);
}

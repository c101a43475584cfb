#include "tests/platform/localeenvironment.h"
#include "tests/db/pgtestcluster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

using namespace Qt::StringLiterals;

// The README's clinic-server recipe, run as written on a fresh cluster: the server's
// commands (as its superuser), then lumetra-admin's from "any machine". The README is
// read at test time, so a recipe edited into one that fails fails here.
namespace {

struct CommandRun {
  int exitCode;
  QString out;
  QString err;
};

// The commands of the first sh block after the line that starts with heading.
QStringList Block(const QString& readme, const QString& heading) {
  const qsizetype at = readme.indexOf(heading);
  if (at < 0) return {};
  const qsizetype open = readme.indexOf(u"```sh\n"_s, at);
  const qsizetype close = readme.indexOf(u"\n```"_s, open + 6);
  if (open < 0 || close < 0) return {};
  QStringList commands;
  for (QString line : readme.mid(open + 6, close - open - 6).split(u'\n')) {
    line = line.section(u" #"_s, 0, 0).trimmed();
    if (!line.isEmpty() && !line.startsWith(u'#')) commands << line;
  }
  return commands;
}

class ReadmeServerRecipe : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    readme = QString::fromUtf8(file.readAll());
    cluster = PgTestCluster::New();
    ASSERT_TRUE(cluster->Error().isEmpty()) << cluster->Error().toStdString();
    server = u"127.0.0.1:%1"_s.arg(cluster->Port());
  }

  // A command line of the README, its words split at blanks (the recipe has no quoting).
  CommandRun Shell(QString line, const QByteArray& input, const QProcessEnvironment& environment) const {
    line.replace(u"build/tools/lumetra-admin"_s, QStringLiteral(LUMETRA_ADMIN));
    line.replace(u"server:5432"_s, server);
    QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    // setsid: no controlling terminal, so a password prompt reads standard input.
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(u"setsid"_s, words);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // The server's commands run as its superuser would, over its loopback port.
  QProcessEnvironment Superuser() const {
    QProcessEnvironment e = EnglishEnvironment();
    e.insert(u"PGHOST"_s, u"127.0.0.1"_s);
    e.insert(u"PGPORT"_s, QString::number(cluster->Port()));
    e.insert(u"PGUSER"_s, PgTestCluster::AdminRole());
    e.insert(u"PGPASSWORD"_s, cluster->AdminPassword());
    return e;
  }
  QProcessEnvironment Administrator() const {
    QProcessEnvironment e = EnglishEnvironment();
    e.insert(u"PGPASSWORD"_s, QString::fromLatin1(kAdministratorPassword));
    e.remove(u"PGUSER"_s);
    return e;
  }

  // The server block with the database of createdb renamed: each of create and demo
  // makes a clinic of its own database.
  void RunServerBlock(const QString& database) const {
    const QStringList commands = Block(readme, u"On the server, once"_s);
    ASSERT_FALSE(commands.isEmpty());
    for (QString command : commands) {
      // The test's server is no system service and takes its settings already.
      if (command.startsWith(u"systemctl "_s)) continue;
      if (command.startsWith(u"createuser "_s) && roleMade) continue;
      if (command.startsWith(u"createdb "_s)) command.replace(QRegularExpression(u" klinikk$"_s), u" "_s + database);
      const QByteArray password(kAdministratorPassword);
      const QByteArray input = command.contains(u"--pwprompt"_s) ? password + "\n" + password + "\n" : QByteArray();
      const CommandRun run = Shell(command, input, Superuser());
      ASSERT_EQ(run.exitCode, 0) << command.toStdString() << ": " << run.err.toStdString();
    }
  }

  static constexpr const char* kAdministratorPassword = "Klinikk-admin-1";
  QString readme;
  QString server;
  std::unique_ptr<PgTestCluster> cluster;
  mutable bool roleMade = false;
};

TEST_F(ReadmeServerRecipe, TheServerAndWorkstationCommandsRunAsWrittenOnAFreshCluster) {
  RunServerBlock(u"klinikk"_s);
  roleMade = true;
  RunServerBlock(u"klinikkdemo"_s);

  const QStringList commands = Block(readme, u"Then from any machine with Lumetra"_s);
  ASSERT_EQ(commands.size(), 3);
  for (QString command : commands) {
    if (command.contains(u" demo "_s)) command.replace(QRegularExpression(u"/klinikk(\\s|$)"_s), u"/klinikkdemo\\1"_s);
    const QByteArray input = command.contains(u" add-user "_s) ? "Ola-hemmelig-1\nOla-hemmelig-1\n" : QByteArray();
    const CommandRun run = Shell(command, input, Administrator());
    EXPECT_EQ(run.exitCode, 0) << command.toStdString() << ": " << run.err.toStdString();
    // No driver noise beside the command's own lines.
    EXPECT_FALSE(run.err.contains(u"Unable to free statement"_s)) << run.err.toStdString();
  }
}

// A role without the right to make roles is refused with the server's reason and no
// line of the SQL driver's after it.
TEST_F(ReadmeServerRecipe, AnAdministratorThatMayNotMakeRolesIsToldWhyAndNothingElse) {
  const CommandRun role = Shell(u"createuser --pwprompt klinikkadmin"_s,
                         QByteArray(kAdministratorPassword) + "\n" + kAdministratorPassword + "\n", Superuser());
  ASSERT_EQ(role.exitCode, 0) << role.err.toStdString();
  ASSERT_EQ(Shell(u"createdb --owner=klinikkadmin klinikk"_s, {}, Superuser()).exitCode, 0);
  const QString id = u"postgresql://klinikkadmin@server:5432/klinikk"_s;
  ASSERT_EQ(Shell(u"build/tools/lumetra-admin create "_s + id, {}, Administrator()).exitCode, 0);
  const CommandRun added = Shell(u"build/tools/lumetra-admin add-user "_s + id + u" OLA 12"_s,
                          "Ola-hemmelig-1\nOla-hemmelig-1\n", Administrator());
  EXPECT_NE(added.exitCode, 0);
  EXPECT_TRUE(added.err.contains(u"permission denied to create role"_s)) << added.err.toStdString();
  EXPECT_FALSE(added.err.contains(u"Unable to free statement"_s)) << added.err.toStdString();
  EXPECT_FALSE(added.err.contains(u"Ola-hemmelig-1"_s));
}

}  // namespace

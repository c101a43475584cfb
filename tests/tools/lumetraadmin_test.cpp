/*
 * Runs the lumetra-admin program as a child process and checks its exit code, its two output
 * streams and the files or database it leaves behind. The tests hand arguments, typed input and an
 * environment to Admin, then confirm the effect by another path: a login through OraLogin, a raw
 * database connection, or a comparison of file bytes. File tests work in a temporary folder of
 * their own, and LumetraAdminServer gives its tests a new database on a shared PostgreSQL cluster.
 * Within a test the runs build on each other, so users, log rows and schemas made early decide
 * what later runs must answer. The last test runs the perimeter simulator the same way.
 */
#include "tests/platform/localeenvironment.h"
#include "db/orasession.h"
#include "tests/db/pgtestcluster.h"
#include "tests/db/rsyslogcollector.h"
#include "platform/system/profilefile.h"

#include <gtest/gtest.h>

#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What a finished run left behind. exitCode is -1 after a crash, a value no normal exit gives on
// Unix, so a test that expects a particular refusal code cannot mistake a crash for it.
struct AdminRun {
  int exitCode;
  QString out;
  QString err;
};

// Starts the program, hands it the whole input at once and waits up to two minutes for its end.
// The streams are read after that, so a caller gets the complete text of both and cannot tell in
// which order lines on the two streams came.
AdminRun AdminIn(const QString& program, const QStringList& args, const QByteArray& input = {},
                 const QProcessEnvironment& environment = EnglishEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(environment);
  p.start(program, args);
  p.write(input);
  // Closing the channel sends end of input after the last byte. A run that prompts for more than
  // the test supplied then reads the end of the stream instead of waiting until the time runs out.
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Runs the tool the build names in LUMETRA_ADMIN. The default environment is the English one,
// which the tests that look for English phrases depend on; a test passing its own environment
// should start from EnglishEnvironment too, unless the language is what it tests.
AdminRun Admin(const QStringList& args, const QByteArray& input = {},
               const QProcessEnvironment& environment = EnglishEnvironment()) {
  return AdminIn(QStringLiteral(LUMETRA_ADMIN), args, input, environment);
}

// The whole content of a file, or an empty array when it cannot be opened. A missing file and an
// empty one therefore look alike, and callers that care about the difference check for existence
// separately.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs lumetra-admin with a limit on the size of the files it writes, as on a
// full disk: a write beyond it fails (the signal it would raise is ignored).
AdminRun AdminOnAFullDisk(const QStringList& args, int kilobytes) {
  // The shell counts ulimit -f in blocks of 512 bytes, so 40 kilobytes become 80 blocks. The word
  // after the script becomes $0, here the tool, and the rest become $@. Both the limit and the
  // ignored signal survive exec, and since exec replaces the shell, the exit code read afterwards
  // is the tool's own.
  return AdminIn(u"/bin/sh"_s, QStringList{u"-c"_s, u"trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\""_s.arg(kilobytes * 2),
                                          QStringLiteral(LUMETRA_ADMIN)} + args);
}

#ifdef Q_OS_UNIX
// The access bits of a file (rwx for owner, group, others), -1 when it is missing.
int Mode(const QString& path) {
  struct stat st {};
  // The mask drops the file type and the set-id and sticky bits, so an ordinary file that its
  // owner may read and write compares equal to 0600. The result can never be negative for a file
  // that exists, which keeps -1 free for a missing one.
  return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
#endif

}  // namespace

// The second create must fail and also leave the bytes alone: a run that opened the file for
// writing and refused afterwards would pass a check of the exit code by itself.
TEST(LumetraAdmin, CreateNeverOverwritesAndBadArgumentsFail) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  EXPECT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  // The lambda's QFile closes when it returns, so the test holds no handle on the database while
  // the second create runs.
  const QByteArray before = [&] { QFile f(db); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  const AdminRun again = Admin({u"create"_s, db});
  EXPECT_NE(again.exitCode, 0);
  EXPECT_TRUE(again.err.contains(u"exists"_s));
  QFile f(db);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);

  // Code 2 is expected for a command line that cannot be understood: no command, an unknown one,
  // or a missing argument. A well-formed command that fails in its work, such as the create in a
  // missing folder at the end, has to give a non-zero code but not a particular one.
  EXPECT_EQ(Admin({}).exitCode, 2);
  EXPECT_EQ(Admin({u"frobnicate"_s}).exitCode, 2);
  EXPECT_EQ(Admin({u"create"_s}).exitCode, 2);
  const AdminRun help = Admin({u"--help"_s});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains(u"add-user DB NAME NUMBER"_s));
  EXPECT_NE(Admin({u"create"_s, dir.filePath(u"no/such/folder/k.db"_s)}).exitCode, 0);
}

// A word a command does not know is refused before anything is made, asked for or
// written: no file named after it, no password printed, nothing read from the input.
TEST(LumetraAdmin, UnknownOptionsAreRefusedBeforeAnythingIsMade) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s), profile = dir.filePath(u"p.ini"_s);
  ASSERT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  const QByteArray before = Bytes(db);
  // Neither path may exist after any of the runs. They lie in dir together with the profile, so
  // one listing of that folder shows a database, an export folder or a profile made by mistake.
  const QString fresh = dir.filePath(u"new.db"_s), out = dir.filePath(u"out"_s);
  // The lines misspell an option, leave out its value, give it twice or add a word the command has
  // no use for. A new command or option belongs here with a line of its own, built on paths in dir
  // so that the listing below covers it.
  const QStringList lines[] = {
      {u"demo"_s, fresh, u"--grop"_s, u"x"_s},
      {u"demo"_s, u"-x"_s},
      {u"create"_s, u"--frob"_s, fresh},
      {u"create"_s, fresh, u"--group"_s},                     // the option without its value
      {u"create"_s, fresh, u"--group"_s, u"a"_s, u"--group"_s, u"b"_s},
      {u"add-user"_s, db, u"OLA"_s, u"12"_s, u"--admin"_s},
      {u"upgrade"_s, db, u"-v"_s},
      {u"audit"_s, db, u"--patinet"_s, u"1"_s},
      {u"audit-verify"_s, db, u"--all"_s},
      {u"profile"_s, u"sqlite:"_s + db, u"--proifle"_s, profile},
      {u"dicom-export"_s, u"sqlite:"_s + db, u"--patient"_s, u"1"_s, u"--out"_s, out, u"--newst"_s, u"3"_s},
      {u"dicom-send"_s, u"sqlite:"_s + db, u"--patient"_s, u"1"_s, u"--to"_s, u"A@h:1"_s, u"--reports"_s},
      {u"dicom-import"_s, u"sqlite:"_s + db, u"--force"_s, db},
  };
  QProcessEnvironment environment = EnglishEnvironment();
  environment.insert(u"LUMETRA_PROFILE"_s, profile);  // a profile written by mistake would show
  for (const QStringList& line : lines) {
    SCOPED_TRACE(line.join(u' ').toStdString());
    // The input holds a user name and a password twice, enough to answer the prompts. A command
    // that overlooked the bad word would thus go on and change something that shows, rather than
    // stop at the end of its input.
    const AdminRun run = Admin(line, "OLA\nhemmelig\nhemmelig\n", environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(u"Usage:"_s));
    EXPECT_FALSE(run.out.contains(u"Password"_s));
    // The listing takes folders as well as files and must equal the one name, so a -wal or
    // -journal file left beside the database fails the test as surely as a new database does.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{u"k.db"_s}));
    EXPECT_EQ(Bytes(db), before);
  }
  // Help after a command shows the usage and does nothing else; after -- a word is a name.
  QProcess demo;
  demo.setProcessEnvironment(EnglishEnvironment());
  // A relative name lands in the working directory. Running inside dir means that a database
  // wrongly named after the option would appear where the check for --help looks.
  demo.setWorkingDirectory(dir.path());
  demo.start(QStringLiteral(LUMETRA_ADMIN), {u"demo"_s, u"--help"_s});
  ASSERT_TRUE(demo.waitForFinished(120000));
  EXPECT_EQ(demo.exitCode(), 0);
  const QString help = QString::fromUtf8(demo.readAllStandardOutput());
  EXPECT_TRUE(help.contains(u"add-user DB NAME NUMBER"_s));
  EXPECT_FALSE(help.contains(u"Password:"_s));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"--help"_s)));
  QProcess dashed;
  dashed.setProcessEnvironment(EnglishEnvironment());
  // The name has to be relative to begin with a dash: the full path of the same file starts with a
  // slash and would never be taken for an option, so it would not test the double dash.
  dashed.setWorkingDirectory(dir.path());
  dashed.start(QStringLiteral(LUMETRA_ADMIN), {u"create"_s, u"--"_s, u"-k.db"_s});
  ASSERT_TRUE(dashed.waitForFinished(120000));
  EXPECT_EQ(dashed.exitCode(), 0) << dashed.readAllStandardError().toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath(u"-k.db"_s)).isFile());
}

// A run speaks one language, the locale's, by the program's own rule (English where
// the messages locale, the first of LC_ALL, LC_MESSAGES and LANG that is set, starts
// with "en"; Norwegian otherwise): its own lines and usage, and the texts of the
// libraries it relays (the schema's refusal, the access log's check, the import's
// refusal, the journal's, the login's) alike.
TEST(LumetraAdmin, EachRunSpeaksTheLocalesLanguageAlone) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s), text = dir.filePath(u"x.txt"_s);
  // The profile and the data folder point into dir, so the runs neither depend on nor touch those
  // of the person who runs the tests. The locale environments below are built on this one and
  // inherit both settings.
  QProcessEnvironment base = EnglishEnvironment();
  base.insert(u"LUMETRA_PROFILE"_s, dir.filePath(u"p.ini"_s));
  base.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
  ASSERT_EQ(Admin({u"create"_s, db}, {}, base).exitCode, 0);
  ASSERT_EQ(Admin({u"add-user"_s, db, u"OLA"_s, u"12"_s}, "hemmelig\nhemmelig\n", base).exitCode, 0);
  QFile notDicom(text);
  ASSERT_TRUE(notDicom.open(QIODevice::WriteOnly) && notDicom.write("not DICOM\n") > 0);
  notDicom.close();
  const QByteArray login = "OLA\nhemmelig\n";
  const QString id = u"sqlite:"_s + db;
  // One run in one language. The expected text must appear and its counterpart must not, so
  // neither may be contained in the other. The table is run once for every locale on the same
  // database, 12 cases by 5 locales or 60 runs, so no case may change what another one expects to
  // find.
  struct Case {
    const char* name;
    QStringList args;
    QByteArray input;
    const char* norwegian;  // a text of the run in each language
    const char* english;
  } cases[] = {
      {"no command", {}, {}, "Bruk:\n", "Usage:\n"},
      {"an unknown option", {u"create"_s, dir.filePath(u"n.db"_s), u"--frob"_s}, {}, "ukjent valg «--frob»",
       "unknown option \"--frob\""},
      {"a database that exists", {u"create"_s, db}, {}, "finnes allerede; den blir stående som den er",
       "exists already; it is left as it is"},
      {"a number that is none", {u"add-user"_s, db, u"PER"_s, u"x"_s}, {}, "NUMMER må være et heltall, ikke «x».",
       "NUMBER must be an integer, not \"x\"."},
      {"the summary of verify", {u"verify"_s, db}, {}, "Skjemaversjon: ", "Schema version: "},
      {"an upgrade with nothing to do", {u"upgrade"_s, db}, {}, "har den gjeldende skjemaversjonen; ingenting å gjøre",
       "has the current schema version; nothing to do"},
      {"the access log's check", {u"audit-verify"_s, db}, {}, "Tilgangsloggens kjede er hel",
       "The access log's chain is intact"},
      {"a server identifier without a database", {u"profile"_s, u"postgresql://h:1"_s}, {},
       "identifikatoren nevner ingen database", "the identifier names no database"},
      {"a refused import", {u"dicom-import"_s, id, text}, login, "avvist: ikke en DICOM-fil",
       "refused: not a DICOM file"},
      {"a patient not in the register",
       {u"dicom-export"_s, id, u"--patient"_s, u"99999"_s, u"--out"_s, dir.filePath(u"o"_s)}, login,
       "Pasient 99999 finnes ikke i registeret.", "Patient 99999 is not in the register."},
      {"a file not set aside", {u"journal"_s, u"discard"_s, id, u"x.exam"_s}, login, "x.exam er ikke lagt til side",
       "x.exam is not set aside"},
      {"a refused login", {u"journal"_s, u"list"_s, id}, "OLA\nfeil\n", "Databasen avviste brukernavnet eller passordet.",
       "The database refused the user name or the password."},
  };
  // A locale setting and the language it must give. With LANG en_GB.UTF-8 and LC_MESSAGES
  // nb_NO.UTF-8 the run is Norwegian, since LC_MESSAGES is looked at before LANG; the last entry
  // swaps the two and expects English. C does not start with "en" and so counts as Norwegian.
  struct Locale {
    const char* lang;
    const char* messages;  // LC_MESSAGES, before LANG; none: unset
    bool english;
  } locales[] = {{"nb_NO.UTF-8", nullptr, false},
                 {"en_GB.UTF-8", nullptr, true},
                 {"C", nullptr, false},
                 {"en_GB.UTF-8", "nb_NO.UTF-8", false},
                 {"nb_NO.UTF-8", "en_US.UTF-8", true}};
  // Words only one of the two languages has; options and paths are no words.
  const QSet<QString> norwegianWords = {u"ikke"_s, u"er"_s, u"og"_s, u"av"_s, u"finnes"_s, u"Bruk"_s,
                                        u"har"_s, u"som"_s, u"den"_s, u"det"_s, u"til"_s, u"ble"_s, u"med"_s};
  // Words are compared whole and with their case, so "is" is not found inside "list". A word added
  // to either set must be absent from the other language's output, names and values from the cases
  // included, or correct runs will fail.
  const QSet<QString> englishWords = {u"the"_s, u"is"_s, u"not"_s, u"was"_s, u"of"_s, u"and"_s, u"does"_s,
                                      u"exists"_s, u"Usage"_s, u"has"_s, u"with"_s, u"cannot"_s};
  // The first pattern takes out options and anything with a slash in it, the second splits at
  // every run of characters that are not letters, keeping æ, ø and å inside words. The line:
  // unknown option "--frob" is thereby reduced to the words unknown and option.
  const QRegularExpression notWords(u"--[a-z-]+|\\S*/\\S*"_s), letters(u"[^\\p{L}]+"_s);
  for (const Locale& locale : locales) {
    QProcessEnvironment environment = LocaleOf(QString::fromLatin1(locale.lang), base);
    // Set after LocaleOf has built the environment, so that the entry's own LC_MESSAGES is the one
    // that counts.
    if (locale.messages) environment.insert(u"LC_MESSAGES"_s, QString::fromLatin1(locale.messages));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale.lang) + " " + (locale.messages ? locale.messages : "") + ": " + c.name);
      const AdminRun run = Admin(c.args, c.input, environment);
      // Some cases succeed and others are refusals, so the code itself is not compared. This line
      // catches a crash, which could otherwise pass if the expected text had been printed first.
      EXPECT_NE(run.exitCode, -1);
      // The two streams are joined because a refusal and a normal answer need not go to the same
      // one, and the language rule holds for both.
      const QString said = run.out + run.err;
      EXPECT_TRUE(said.contains(QString::fromUtf8(locale.english ? c.english : c.norwegian))) << said.toStdString();
      EXPECT_FALSE(said.contains(QString::fromUtf8(locale.english ? c.norwegian : c.english))) << said.toStdString();
      const QSet<QString>& foreign = locale.english ? norwegianWords : englishWords;
      for (const QString& line : said.split(u'\n', Qt::SkipEmptyParts)) {
        // remove changes the string in place, so it works on a copy and leaves the line whole for
        // the failure message.
        const QStringList words = QString(line).remove(notWords).split(letters, Qt::SkipEmptyParts);
        for (const QString& word : words)
          EXPECT_FALSE(foreign.contains(word)) << "\"" << word.toStdString() << "\" in: " << line.toStdString();
      }
    }
  }
}

TEST(LumetraAdmin, AddUserReadsThePasswordTwiceAndTheUserCanLogIn) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  ASSERT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  // Three refusals: the repeated password differs, the number is a word, and the database does not
  // exist.
  EXPECT_NE(Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nannet\n").exitCode, 0);
  EXPECT_NE(Admin({u"add-user"_s, db, u"ola"_s, u"tre"_s}, "hemmelig\nhemmelig\n").exitCode, 0);
  EXPECT_NE(Admin({u"add-user"_s, dir.filePath(u"mangler.db"_s), u"ola"_s, u"3"_s}, "a\na\n").exitCode, 0);
  // This success also shows that the refused attempts left no user ola behind, because a name that
  // is in use is turned down. The attempt with OLA below is refused for that reason, so names are
  // compared without regard to case.
  const AdminRun added = Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n");
  ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
  EXPECT_FALSE(added.out.contains(u"hemmelig"_s));
  EXPECT_NE(Admin({u"add-user"_s, db, u"OLA"_s, u"4"_s}, "x\nx\n").exitCode, 0);  // taken

  OraSession session;
  // Logging in through the program's own library shows that the stored password is one the
  // workstation accepts, and that the number given to add-user is the one the session reports.
  EXPECT_EQ(OraLogin(session, u"sqlite:"_s + db, u"OLA"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
  EXPECT_EQ(session.UserNumber(), 3);
}

TEST(LumetraAdmin, ProfileWritesTheConnectIdentifierAndKeepsTheRest) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section and key are in lower case here while the checks ask for LUM and IPAddr, and
    // Perimetri is asked for in lower case in turn, so finding them must not depend on case.
    // InstType stands in another section and must survive the rewrite.
    f.write("[Perimetri]\r\nInstType=2\r\n[lum]\r\nipaddr=old\r\n");
  }
  EXPECT_EQ(Admin({u"profile"_s, u"sqlite:/data/k.db"_s, u"--profile"_s, ini}).exitCode, 0);
  EXPECT_EQ(ProfileFile::GetString(ini, u"LUM"_s, u"IPAddr"_s), u"sqlite:/data/k.db"_s);
  EXPECT_EQ(ProfileFile::GetInt(ini, u"perimetri"_s, u"insttype"_s, 0), 2);
  // A word that is no connect identifier is refused instead of being stored as the place of the
  // database.
  EXPECT_NE(Admin({u"profile"_s, u"abc"_s, u"--profile"_s, ini}).exitCode, 0);
}

// The profile command on a file that is no profile (a clinic database above all)
// refuses and leaves it byte for byte as it was.
TEST(LumetraAdmin, ProfileNeverRewritesAFileThatIsNotAProfile) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  ASSERT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  const QString binary = dir.filePath(u"data.bin"_s);
  {
    QFile f(binary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the content includes a zero byte, at which QByteArray would
    // otherwise stop. It is 7 bytes for the section line, 10 for the key line and 3 binary ones,
    // 20 in all. Without the last three the file would be a proper profile and the refusal would
    // not come.
    f.write(QByteArray("[LUM]\r\nIPAddr=x\r\n\0\x01\x02", 20));
  }
  // A database, a file that begins like a profile but turns binary, and a folder. The folder
  // cannot be opened for reading, so Bytes gives an empty array both times and the exit code and
  // the message carry the test for it.
  for (const QString& file : {db, binary, dir.path()}) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray before = Bytes(file);
    const AdminRun run = Admin({u"profile"_s, u"sqlite:/data/k.db"_s, u"--profile"_s, file});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(u"not a profile"_s)) << run.err.toStdString();
    EXPECT_EQ(Bytes(file), before);
  }
  ASSERT_EQ(Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n").exitCode, 0);  // still a database
}

// add-user writes only into a clinic database of the version it knows: not into
// another file, an older or a newer one, which all keep their bytes.
TEST(LumetraAdmin, AddUserRefusesFilesOfAnotherKindOrVersion) {
  QTemporaryDir dir;
  // Makes a real clinic database with the tool and then runs one statement on it over a raw
  // connection. With a statement that sets the version number, the tables stay those of a proper
  // clinic, so a refusal can come from the version alone.
  auto database = [&](const QString& name, const QString& sql) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(Admin({u"create"_s, path}).exitCode, 0);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"admin-test"_s);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    QSqlQuery(db).exec(sql);
    db.close();
    // The handle must be given up before removeDatabase, because Qt regards a connection as in use
    // while a copy of it lives. The name admin-test is taken again by the next call, so it has to
    // be free by then.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"admin-test"_s);
    return path;
  };
  const QString text = dir.filePath(u"notes.txt"_s);
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LUM]\nIPAddr=sqlite:/x.db\n");
  }
  struct Case {
    QString path;
    const char* says;
  };
  // SQLite reports user_version 0 for a file in which it was never set, so 0 cannot be accepted as
  // a clinic's version even when the tables look right. 99 stands for a file from a later program,
  // which must be called newer rather than foreign.
  const std::vector<Case> cases = {
      {text, "not a clinic database"},
      {database(u"v0.db"_s, u"PRAGMA user_version = 0"_s), "not a clinic database (schema version 0)"},
      {database(u"v99.db"_s, u"PRAGMA user_version = 99"_s), "newer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QByteArray before = Bytes(c.path);
    const AdminRun run = Admin({u"add-user"_s, c.path, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << run.err.toStdString();
    // The password was valid and typed correctly twice, so an unchanged file shows that the
    // refusal came before anything was written.
    EXPECT_EQ(Bytes(c.path), before);
  }
}

// A create or demo that fails half way (the disk full) leaves no file behind,
// so the same command works once there is room.
TEST(LumetraAdmin, AFailedCreateRemovesWhatItMadeAndARetryWorks) {
  QTemporaryDir dir;
  for (const QString& command : {u"create"_s, u"demo"_s}) {
    SCOPED_TRACE(command.toStdString());
    const QString db = dir.filePath(command + u".db"_s);
    // The limit applies to each file's size and must stay below what the command writes to one
    // file, or the run would succeed and there would be no failure to clean up after. If the
    // schema or the demo data shrinks, these two numbers may have to follow.
    const AdminRun full = AdminOnAFullDisk({command, db}, command == u"create"_s ? 40 : 200);
    EXPECT_NE(full.exitCode, 0) << full.out.toStdString();
    // SQLite keeps -wal and -shm files beside a database in write-ahead mode and a -journal file
    // in rollback mode. A leftover of this kind would lie next to the database the retry makes
    // under the same name.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      EXPECT_FALSE(QFileInfo::exists(db + QString::fromLatin1(suffix))) << suffix;
    // The same path without the limit: create and demo refuse a file that exists, so this also
    // fails if the first run left its database behind.
    const AdminRun retry = Admin({command, db});
    EXPECT_EQ(retry.exitCode, 0) << retry.err.toStdString();
  }
}

#ifdef Q_OS_UNIX
// A new clinic file is its owner's alone, or its owner's and one named group's;
// the program's own use of it (its -wal and -shm) does not widen that.
TEST(LumetraAdmin, NewClinicFilesAreForTheirOwnerOrOneGroup) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  ASSERT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  // 0600 gives the owner reading and writing and nobody else anything. The mode is read before any
  // other command has opened the file, so it is the one create itself set.
  EXPECT_EQ(Mode(db), 0600);
  ASSERT_EQ(Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n").exitCode, 0);
  {
    OraSession session;
    ASSERT_EQ(OraLogin(session, u"sqlite:"_s + db, u"OLA"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
    ExaminationRecord r{};
    r.PtNrMax = 1;
    std::int32_t number = 0;
    ASSERT_TRUE(SavePerimetri(session, 1, r, &number));
    // The check sits inside the block because SQLite removes both files when the last connection
    // closes, and it follows a save so that they have come into being. Mode gives -1 for a missing
    // file, so their absence fails the test as well.
    for (const char* suffix : {"-wal", "-shm"}) EXPECT_EQ(Mode(db + QString::fromLatin1(suffix)), 0600) << suffix;
  }
  EXPECT_EQ(Mode(db), 0600);

  // The process's own group is used because a user may hand a file to a group they belong to
  // without special rights.
  const struct group* own = getgrgid(getgid());
  ASSERT_NE(own, nullptr);
  const QString shared = dir.filePath(u"shared.db"_s);
  const AdminRun grouped = Admin({u"demo"_s, shared, u"--group"_s, QString::fromLocal8Bit(own->gr_name)});
  ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
  // 0660 adds reading and writing for the group and still nothing for others. The group id is
  // compared separately below, since the bits do not tell which group they serve.
  EXPECT_EQ(Mode(shared), 0660);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(shared).constData(), &st), 0);
  EXPECT_EQ(st.st_gid, getgid());

  const QString nobody = dir.filePath(u"nobody.db"_s);
  // The group name must be looked up before the database is made: the run has to fail and leave no
  // file under that name.
  const AdminRun unknown = Admin({u"create"_s, nobody, u"--group"_s, u"no-such-group-of-lumetra"_s});
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_TRUE(unknown.err.contains(u"no group"_s)) << unknown.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(nobody));
}
#endif

TEST(LumetraAdmin, DemoClinicPrintsItsUserOnceAndCanBeUsed) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"demo.db"_s);
  const AdminRun demo = Admin({u"demo"_s, db});
  ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  // The demo's password is not known beforehand, so the test reads it from the output as a user
  // would. The patterns depend on the labels User: and Password:, at least one space after them
  // and a value without spaces.
  const auto user = QRegularExpression(u"User: +(\\S+)"_s).match(demo.out);
  const auto password = QRegularExpression(u"Password: +(\\S+)"_s).match(demo.out);
  ASSERT_TRUE(user.hasMatch() && password.hasMatch()) << demo.out.toStdString();
  OraSession session;
  EXPECT_EQ(OraLogin(session, u"sqlite:"_s + db, user.captured(1), password.captured(1)).kind,
            OraLoginResult::kOpen);
  EXPECT_NE(Admin({u"demo"_s, db}).exitCode, 0);  // never over an existing file
}

// The access log as the administrator reads it: CSV in chain order with the
// administrator's own commands, filtered by patient, user and day; the chain
// checked row by row.
TEST(LumetraAdmin, AuditPrintsTheLogAsCsvAndAuditVerifyNamesTheFirstRowThatDoesNotFit) {
  QTemporaryDir dir;
  const QString db = dir.filePath(u"k.db"_s);
  ASSERT_EQ(Admin({u"create"_s, db}).exitCode, 0);
  ASSERT_EQ(Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n").exitCode, 0);
  {
    OraSession session;
    ASSERT_EQ(OraLogin(session, u"sqlite:"_s + db, u"ola"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
    ExaminationRecord r{};
    r.TestIdfEye = 'D';
    std::int32_t number = 0;
    ASSERT_TRUE(SavePerimetri(session, 42, r, &number));
    ASSERT_EQ(number, 1);
  }
  const AdminRun all = Admin({u"audit"_s, db});
  ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
  QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
  // Four lines are the header and three rows, one each for create, add-user and the save. The
  // login adds no row here, and an extra row would also shift the numbers that the tampering below
  // relies on.
  ASSERT_EQ(lines.size(), 4) << all.out.toStdString();
  EXPECT_EQ(lines[0], u"nr,tid_utc,brukernavn,bruker_no,arbeidsstasjon,handling,pasientnr1,lopenummer,detalj,hash,adresse,program"_s);
  EXPECT_TRUE(lines[1].startsWith(u"1,"_s) && lines[1].contains(u",skjema-opprettet,"_s)) << lines[1].toStdString();
  // The two empty fields are pasientnr1 and lopenummer, since adding a user concerns no patient.
  // The name was given as ola and is logged as OLA, with its number in brackets.
  EXPECT_TRUE(lines[2].contains(u",bruker-lagt-til,,,OLA (3),"_s)) << lines[2].toStdString();
  // This row has user OLA with number 3, then the action with patient 42 and running number 1, and
  // an empty detalj.
  EXPECT_TRUE(lines[3].contains(u",OLA,3,"_s) && lines[3].contains(u",lagret,42,1,,"_s)) << lines[3].toStdString();
  const QString today = QDateTime::currentDateTimeUtc().date().toString(u"yyyy-MM-dd"_s);
  // Field 1 is tid_utc, so the date it is compared with must be taken in UTC too; a local date
  // would differ for some hours around midnight.
  EXPECT_TRUE(lines[3].split(u',').value(1).startsWith(today)) << "the time in UTC";

  // A set of filter options and the number of log rows it must leave, the header not counted.
  struct Filter {
    QStringList args;
    int rows;
  };
  // Patient 42 and user ola each match just the save, while the three rows of today include the
  // administrator's. Filters given together must all hold: patient 42 has a row, but none by kari,
  // so the last entry gives 0.
  const Filter filters[] = {
      {{u"--patient"_s, u"42"_s}, 1}, {{u"--patient"_s, u"43"_s}, 0}, {{u"--user"_s, u"ola"_s}, 1},
      {{u"--since"_s, today}, 3},     {{u"--since"_s, u"2999-01-01"_s}, 0},
      {{u"--patient"_s, u"42"_s, u"--user"_s, u"kari"_s}, 0},
  };
  for (const Filter& f : filters) {
    const AdminRun run = Admin(QStringList{u"audit"_s, db} + f.args);
    EXPECT_EQ(run.exitCode, 0) << f.args.join(u' ').toStdString();
    // One more than the rows, because the header is printed even when nothing matches. A filter
    // that matches nothing is still a successful run.
    EXPECT_EQ(run.out.split(u'\n', Qt::SkipEmptyParts).size(), f.rows + 1) << f.args.join(u' ').toStdString();
  }
  // A patient that is no number, a date that is not written year first, an option without its
  // value and an unknown option. Each must fail rather than be ignored, since an ignored filter
  // would print the whole log as if it were the answer.
  for (const QStringList& bad : {QStringList{u"--patient"_s, u"x"_s}, QStringList{u"--since"_s, u"18.12.2026"_s},
                                 QStringList{u"--patient"_s}, QStringList{u"--what"_s, u"1"_s}})
    EXPECT_NE(Admin(QStringList{u"audit"_s, db} + bad).exitCode, 0) << bad.join(u' ').toStdString();
  EXPECT_NE(Admin({u"audit"_s, dir.filePath(u"none.db"_s)}).exitCode, 0);

  const AdminRun intact = Admin({u"audit-verify"_s, db});
  EXPECT_EQ(intact.exitCode, 0) << intact.err.toStdString();
  EXPECT_TRUE(intact.out.contains(u"3 rows checked"_s)) << intact.out.toStdString();
  {
    const QString name = u"tamper"_s;
    {
      // The connection and its query live in an inner block so that both are gone before
      // removeDatabase is called with the name.
      QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
      raw.setDatabaseName(db);
      ASSERT_TRUE(raw.open());
      QSqlQuery q(raw);
      // The trigger must stop an ordinary update of the log. It is then dropped so that the same
      // statement goes through, which leaves the hash chain as the thing that has to notice the
      // change.
      EXPECT_FALSE(q.exec(u"UPDATE tilgangslogg SET detalj = 'PER (3)' WHERE nr = 2"_s));
      ASSERT_TRUE(q.exec(u"DROP TRIGGER tilgangslogg_uendret"_s));
      ASSERT_TRUE(q.exec(u"UPDATE tilgangslogg SET detalj = 'PER (3)' WHERE nr = 2"_s));
      raw.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  const AdminRun broken = Admin({u"audit-verify"_s, db});
  EXPECT_EQ(broken.exitCode, 1);
  // The changed row is number 2, so row 1 still fits and the count stops at 1. The exit code is 1,
  // which sets a log that does not fit apart from the 2 of a command line that is wrong.
  EXPECT_TRUE(broken.out.contains(u"1 rows checked; row 2 does not fit"_s)) << broken.out.toStdString();
}

// The administrator's rows reach the collector the profile names; audit-verify
// says what the chain alone cannot prove, and against the collector's file
// finds an older copy of the database put back. The log begins with the clinic.
TEST(LumetraAdmin, AuditVerifyAgainstTheCollectorsFileFindsAnOlderCopy) {
  RsyslogCollector collector;
  ASSERT_EQ(collector.Start(), QString());
  QTemporaryDir dir;
  const QString profile = dir.filePath(u"XYZXYZ.INI"_s);
  // The collector listens on a port of its own choosing, so the profile is written after Start. It
  // reaches the tool through LUMETRA_PROFILE in the environment, which create and add-user below
  // must therefore be given.
  ASSERT_TRUE(ProfileFile::WriteStrings(profile, u"LOGG"_s,
                                        {{u"Host"_s, u"127.0.0.1"_s}, {u"Port"_s, QString::number(collector.Port())}}));
  QProcessEnvironment environment = EnglishEnvironment();
  environment.insert(u"LUMETRA_PROFILE"_s, profile);
  environment.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
  const QString db = dir.filePath(u"k.db"_s), older = dir.filePath(u"older.db"_s);
  ASSERT_EQ(Admin({u"create"_s, db}, {}, environment).exitCode, 0);
  ASSERT_EQ(Admin({u"add-user"_s, db, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n", environment).exitCode, 0);
  // Copied between two finished commands: the copy holds rows 1 and 2, and the next add-user
  // writes row 3 to the original and to the collector. Moving this line would change the row
  // numbers expected at the end.
  ASSERT_TRUE(QFile::copy(db, older));
  ASSERT_EQ(Admin({u"add-user"_s, db, u"kari"_s, u"4"_s}, "hemmelig\nhemmelig\n", environment).exitCode, 0);
  // All three rows must have arrived before the comparisons below, which read the collector's
  // file.
  ASSERT_EQ(collector.Lines(3).size(), 3);

  const AdminRun audit = Admin({u"audit"_s, db});
  EXPECT_TRUE(QRegularExpression(u"^1,[^,]*,[^,]*,,[^,]*,skjema-opprettet,,,klinikk [0-9a-f]{32},"_s)
                  .match(audit.out.split(u'\n').value(1))
                  .hasMatch())
      << audit.out.toStdString();
  // Without --against the run still exits 0, but it has to say how little that proves.
  const AdminRun chainOnly = Admin({u"audit-verify"_s, db});
  EXPECT_EQ(chainOnly.exitCode, 0);
  EXPECT_TRUE(chainOnly.out.contains(u"Only the chain's own consistency was checked: whoever can write the database "
                                     u"can rebuild a chain."_s))
      << chainOnly.out.toStdString();
  const AdminRun agrees = Admin({u"audit-verify"_s, db, u"--against"_s, collector.File()});
  EXPECT_EQ(agrees.exitCode, 0) << agrees.out.toStdString() << agrees.err.toStdString();
  EXPECT_TRUE(agrees.out.contains(u"The access log agrees with the collector's copy: 3 rows found as sent"_s))
      << agrees.out.toStdString();
  // The older copy is consistent in itself, with a chain that ends properly at row 2. The
  // collector's file also has row 3, and that difference is what reveals it: rows 3 to 3 are
  // missing from the log.
  const AdminRun old = Admin({u"audit-verify"_s, older, u"--against"_s, collector.File()});
  EXPECT_EQ(old.exitCode, 1) << old.out.toStdString() << old.err.toStdString();
  EXPECT_TRUE(old.out.contains(u"the first row that does not fit is row 3:\n  rows 3 to 3 are in the copy, the log "
                               u"ends at row 2: its newest rows were removed, or an older copy of the database was "
                               u"put back"_s))
      << old.out.toStdString();
  EXPECT_NE(Admin({u"audit-verify"_s, db, collector.File()}).exitCode, 0);  // a file only after --against
  // A collector's file that cannot be found is an error, not a copy with nothing to object to.
  EXPECT_NE(Admin({u"audit-verify"_s, db, u"--against"_s, dir.filePath(u"none.log"_s)}).exitCode, 0);
}

// The manual page names every command and option the usage names, and an install puts the
// manual pages and the normative model's notice where the package keeps them.
TEST(LumetraAdmin, TheManualPageListsEveryCommandAndOptionAndTheNoticeIsInstalled) {
  const AdminRun help = Admin({u"--help"_s});
  ASSERT_EQ(help.exitCode, 0);
  QSet<QString> words;
  // Collects either the word after the program's name or an option beginning with two dashes. In a
  // match the first capture is empty when the option was found, which is how the next line chooses
  // between them. The set keeps a word once however often the usage repeats it.
  for (const auto& m : QRegularExpression(u"(?:lumetra-admin (\\S+))|(--[a-z-]+)"_s).globalMatch(help.out))
    words << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
  // These known words guard the loop further down: if the layout of the usage changed and the
  // pattern found nothing, that loop would have nothing to check and would pass.
  for (const QString& w : {u"create"_s, u"demo"_s, u"add-user"_s, u"profile"_s, u"--help"_s, u"--group"_s,
                           u"--profile"_s})
    EXPECT_TRUE(words.contains(w)) << w.toStdString();
  QString page = QString::fromUtf8(Bytes(QStringLiteral(LUMETRA_SOURCE_DIR "/res/man/lumetra-admin.1")));
  // The source of a manual page writes a hyphen as a backslash and a hyphen. Without the
  // backslashes, an option such as --group can be found in it as the usage spells it.
  page.remove(u'\\');
  for (const QString& w : words) EXPECT_TRUE(page.contains(w)) << w.toStdString();
  EXPECT_TRUE(page.contains(u"postgresql://"_s) && page.contains(u"PGPASSWORD"_s));

  QTemporaryDir prefix;
  QProcess install;
  // Installs the finished build into a temporary folder, so the check covers the project's real
  // install rules without touching the system.
  install.start(QStringLiteral(CMAKE_COMMAND), {u"--install"_s, QStringLiteral(LUMETRA_BUILD_DIR), u"--prefix"_s,
                                                prefix.path()});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  EXPECT_TRUE(QFileInfo::exists(prefix.filePath(u"share/doc/lumetra/NOTICE-normative-24-2"_s)));
  // The folder under share/doc must bear the name in lower case, and a second one with a capital
  // letter must not appear beside it.
  EXPECT_FALSE(QFileInfo::exists(prefix.filePath(u"share/doc/Lumetra"_s)));
}

// lumetra-admin against a new empty database of the private cluster.
class LumetraAdminServer : public ::testing::Test {
 protected:
  // A fatal failure here keeps googletest from running the test body, so the tests can take for
  // granted that the server runs and the database exists.
  void SetUp() override {
    ASSERT_TRUE(cluster.Error().isEmpty()) << cluster.Error().toStdString();
    QString error;
    ASSERT_TRUE(cluster.CreateDatabase(database, error)) << error.toStdString();
    withPassword.insert(u"PGPASSWORD"_s, cluster.AdminPassword());
    // No password anywhere libpq looks: the tool must ask for it.
    withoutPassword.remove(u"PGPASSWORD"_s);
    // Naming a file that does not exist keeps libpq from reading the password file of the person
    // who runs the tests, which could otherwise answer in place of the prompt.
    withoutPassword.insert(u"PGPASSFILE"_s, u"/nonexistent"_s);
  }
  void TearDown() override { cluster.DropDatabase(database); }
  // Names the administrator's role but no password, so the tool has to get that from the
  // environment or the prompt. ProfileId below is the form for a workstation's profile, with no
  // administrator in it.
  QString AdminId() const {
    return u"postgresql://%1@127.0.0.1:%2/%3"_s.arg(PgTestCluster::AdminRole()).arg(cluster.Port()).arg(database);
  }
  QString ProfileId() const { return cluster.ConnectId(database); }
  // Runs SQL as a role (not the administrator); false with the server's reason.
  bool AsRole(const QString& role, const QString& password, const QString& sql, QString& reason) {
    const QString name = u"as-role"_s;
    bool ok = false;
    {
      // The handle and the query live in this block so that they are gone before removeDatabase.
      // The connection name is the same in every call, so each call must release it before the
      // next one.
      QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
      db.setHostName(u"127.0.0.1"_s);
      db.setPort(cluster.Port());
      db.setDatabaseName(database);
      ok = db.open(role, password);
      if (ok) {
        QSqlQuery q(db);
        ok = q.exec(sql);
        // Empty when the statement succeeded. A failed login puts the server's text in the same
        // place, so a caller reads one string whichever step failed.
        reason = q.lastError().databaseText();
      } else {
        reason = db.lastError().databaseText();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  }
  // googletest builds the fixture anew for every test, so the database name and both environments
  // start fresh, while the cluster behind this reference is the shared one.
  PgTestCluster& cluster = PgTestCluster::Shared();
  QString database;
  QProcessEnvironment withPassword = EnglishEnvironment();
  QProcessEnvironment withoutPassword = EnglishEnvironment();
};

TEST_F(LumetraAdminServer, CreateMakesTheSchemaOnceAndAddUserMakesALoginRoleWithAClinicianGrants) {
  const AdminRun created = Admin({u"create"_s, AdminId()}, {}, withPassword);
  ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
  const AdminRun again = Admin({u"create"_s, AdminId()}, {}, withPassword);
  EXPECT_NE(again.exitCode, 0);
  EXPECT_TRUE(again.err.contains(u"klinor schema already"_s)) << again.err.toStdString();

  // Passwords that differ and a name with a quote in it are both refused. Neither may leave a role
  // behind, as the add-user of ola just after has to succeed.
  EXPECT_NE(Admin({u"add-user"_s, AdminId(), u"ola"_s, u"3"_s}, "hemmelig\nannet\n", withPassword).exitCode, 0);
  EXPECT_NE(Admin({u"add-user"_s, AdminId(), u"o'la"_s, u"3"_s}, "hemmelig\nhemmelig\n", withPassword).exitCode, 0);
  const AdminRun added = Admin({u"add-user"_s, AdminId(), u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n", withPassword);
  ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
  EXPECT_FALSE(added.out.contains(u"hemmelig"_s) || added.err.contains(u"hemmelig"_s));
  EXPECT_NE(Admin({u"add-user"_s, AdminId(), u"OLA"_s, u"4"_s}, "x\nx\n", withPassword).exitCode, 0);  // taken

  OraSession session;
  EXPECT_EQ(OraLogin(session, ProfileId(), u"ola"_s, u"hemmelig"_s).kind, OraLoginResult::kOpen);
  EXPECT_EQ(session.UserNumber(), 3);
  OraSession wrong;
  EXPECT_EQ(OraLogin(wrong, ProfileId(), u"OLA"_s, u"galt"_s).kind, OraLoginResult::kRefused);

  // What a clinician may do, and nothing more.
  QString reason;
  // AsRole hands the role name to the server as it stands, and the role was made in upper case, so
  // it must be written OLA here although OraLogin above accepts ola.
  EXPECT_TRUE(AsRole(u"OLA"_s, u"hemmelig"_s, u"select count(*) from klinor.pasient_nr"_s, reason)) << reason.toStdString();
  EXPECT_TRUE(AsRole(u"OLA"_s, u"hemmelig"_s, u"select nextval('klinor.perimetriPas')"_s, reason)) << reason.toStdString();
  // No examination has been saved, so this deletes nothing; what counts is that the server lets
  // the role run the statement.
  EXPECT_TRUE(AsRole(u"OLA"_s, u"hemmelig"_s, u"delete from klinor.perimetriData where lopenummer = 1"_s, reason));
  // Each statement must be refused for lack of rights. The reason is checked as well as the
  // failure, because a misspelt table or a syntax error would also fail and would prove nothing
  // about the grants. Changing a table's structure fails with "must be owner" instead of
  // "permission denied", hence the two texts.
  for (const QString& sql : {u"delete from klinor.pasient_nr"_s, u"insert into klinor.bruker values ('X', 9)"_s,
                             u"update klinor.perimetriInfo set PASIENTNR1 = 1"_s,
                             u"create table klinor.egen (a integer)"_s, u"create table public.egen (a integer)"_s,
                             u"drop table klinor.perimetriData"_s, u"update klinor.tilgangslogg set detalj = 'x'"_s,
                             u"delete from klinor.tilgangslogg"_s, u"truncate klinor.tilgangslogg"_s,
                             u"select * from klinor.tilgangslogg"_s}) {
    EXPECT_FALSE(AsRole(u"OLA"_s, u"hemmelig"_s, sql, reason)) << sql.toStdString();
    EXPECT_TRUE(reason.contains(u"permission denied"_s) || reason.contains(u"must be owner"_s))
        << reason.toStdString();
  }
  ASSERT_EQ(Admin({u"add-user"_s, AdminId(), u"kari"_s, u"4"_s}, "annet\nannet\n", withPassword).exitCode, 0);
  // Each sees only the own row of the user table.
  EXPECT_TRUE(AsRole(u"KARI"_s, u"annet"_s, u"select 1 where (select count(*) from klinor.bruker) = 1"_s, reason));
  {
    OraSession kari;
    EXPECT_EQ(OraLogin(kari, ProfileId(), u"kari"_s, u"annet"_s).kind, OraLoginResult::kOpen);
    EXPECT_EQ(kari.UserNumber(), 4);
  }
  // The administrator's commands are in the log, under the administrator's role.
  const AdminRun audit = Admin({u"audit"_s, AdminId()}, {}, withPassword);
  ASSERT_EQ(audit.exitCode, 0) << audit.err.toStdString();
  const QStringList lines = audit.out.split(u'\n', Qt::SkipEmptyParts);
  // The header, one create and two add-users. The refused commands and the logins above must leave
  // no row, so a further successful command in this test would change both this count and the 3
  // rows checked below.
  ASSERT_EQ(lines.size(), 4) << audit.out.toStdString();
  EXPECT_TRUE(lines[1].contains(u",%1,,"_s.arg(PgTestCluster::AdminRole())) && lines[1].contains(u",skjema-opprettet,"_s))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[2].contains(u",bruker-lagt-til,,,OLA (3),"_s)) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].contains(u",bruker-lagt-til,,,KARI (4),"_s)) << lines[3].toStdString();
  const AdminRun verified = Admin({u"audit-verify"_s, AdminId()}, {}, withPassword);
  EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString() << verified.err.toStdString();
  EXPECT_TRUE(verified.out.contains(u"3 rows checked"_s)) << verified.out.toStdString();
}

TEST_F(LumetraAdminServer, TheAdministratorsPasswordComesFromLibpqsPlacesOrThePromptNeverTheCommandLine) {
  // Asked for when libpq finds none: the first line is the administrator's.
  const AdminRun prompted =
      Admin({u"create"_s, AdminId()}, cluster.AdminPassword().toUtf8() + '\n', withoutPassword);
  ASSERT_EQ(prompted.exitCode, 0) << prompted.err.toStdString();
  const AdminRun user = Admin({u"add-user"_s, AdminId(), u"per"_s, u"5"_s},
                              cluster.AdminPassword().toUtf8() + "\nhemmelig\nhemmelig\n", withoutPassword);
  ASSERT_EQ(user.exitCode, 0) << user.err.toStdString();

  // PGPASSWORD is set but wrong. The text looked for is the server's refusal of the login, which
  // tells this failure from the one for a schema that exists already. The password that was tried
  // must not be repeated in the message.
  QProcessEnvironment wrong = withoutPassword;
  wrong.insert(u"PGPASSWORD"_s, u"feil-admin-passord"_s);
  const AdminRun refused = Admin({u"create"_s, AdminId()}, {}, wrong);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_TRUE(refused.err.contains(u"password authentication failed"_s)) << refused.err.toStdString();
  EXPECT_FALSE(refused.err.contains(u"feil-admin-passord"_s));

  // The part between the role and the @ is a password on the command line. The run must fail, and
  // its message must leave that word out.
  const QString inline_ = u"postgresql://%1:%2@127.0.0.1:%3/%4"_s.arg(PgTestCluster::AdminRole(), u"hemmelig"_s)
                              .arg(cluster.Port()).arg(database);
  const AdminRun onLine = Admin({u"create"_s, inline_}, {}, withPassword);
  EXPECT_NE(onLine.exitCode, 0);
  EXPECT_FALSE(onLine.err.contains(u"hemmelig"_s));
  EXPECT_NE(Admin({u"create"_s, ProfileId()}, {}, withPassword).exitCode, 0);  // no administrator named
}

TEST_F(LumetraAdminServer, TheProfileNamesTheServerWithoutCredentialsAndTheDemoClinicRunsOnIt) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
  // An identifier that names a role is refused, and so is one with nothing after the last slash,
  // where the database belongs. Neither attempt is followed by a check of the file; the next run
  // has to write it with the accepted form.
  EXPECT_NE(Admin({u"profile"_s, AdminId(), u"--profile"_s, ini}).exitCode, 0);
  EXPECT_NE(Admin({u"profile"_s, u"postgresql://127.0.0.1:5432/"_s, u"--profile"_s, ini}).exitCode, 0);
  ASSERT_EQ(Admin({u"profile"_s, ProfileId(), u"--profile"_s, ini}).exitCode, 0);
  EXPECT_EQ(ProfileFile::GetString(ini, u"LUM"_s, u"IPAddr"_s), ProfileId());

  const AdminRun demo = Admin({u"demo"_s, AdminId()}, {}, withPassword);
  ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  const auto user = QRegularExpression(u"User: +(\\S+)"_s).match(demo.out);
  const auto password = QRegularExpression(u"Password: +(\\S+)"_s).match(demo.out);
  ASSERT_TRUE(user.hasMatch() && password.hasMatch()) << demo.out.toStdString();
  OraSession session;
  // The administrator's identifier made the clinic, but the login goes through ProfileId, the one
  // just stored in the profile, with the user the demo printed.
  EXPECT_EQ(OraLogin(session, ProfileId(), user.captured(1), password.captured(1)).kind, OraLoginResult::kOpen);
  EXPECT_NE(Admin({u"demo"_s, AdminId()}, {}, withPassword).exitCode, 0);  // never over an existing schema
}

// An identifier of a primary and its standbys, as pg_autoctl shows it: the tool and
// the workstation go past a host that does not answer to the one that does.
TEST_F(LumetraAdminServer, AnIdentifierOfSeveralHostsReachesTheOneThatAnswers) {
  // The first address has a port that was free when asked for, so no server is expected there; the
  // second is the cluster. A client that gave up after the first host would fail in every step
  // below.
  const QString hosts = u"127.0.0.1:%1,127.0.0.1:%2"_s.arg(PgTestCluster::FreePort()).arg(cluster.Port());
  const QString admin = u"postgres://%1@%2/%3?target_session_attrs=read-write"_s.arg(PgTestCluster::AdminRole(),
                                                                                      hosts, database);
  const AdminRun created = Admin({u"create"_s, admin}, {}, withPassword);
  ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
  EXPECT_TRUE(created.out.contains(u"postgresql://%1/%2"_s.arg(hosts, database))) << created.out.toStdString();
  ASSERT_EQ(Admin({u"add-user"_s, admin, u"ola"_s, u"3"_s}, "hemmelig\nhemmelig\n", withPassword).exitCode, 0);
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
  const QString profile = u"postgresql://%1/%2"_s.arg(hosts, database);
  ASSERT_EQ(Admin({u"profile"_s, profile, u"--profile"_s, ini}).exitCode, 0);
  OraSession session;
  EXPECT_EQ(OraLogin(session, ProfileFile::GetString(ini, u"LUM"_s, u"IPAddr"_s), u"ola"_s, u"hemmelig"_s).kind,
            OraLoginResult::kOpen);
}

// A demo that fails (its role exists on the server already) leaves no schema
// and no role of its own behind: once the role is out of the way a retry works.
TEST_F(LumetraAdminServer, AFailedDemoLeavesNothingHalfMadeAndARetryWorks) {
  QString error;
  ASSERT_TRUE(cluster.OpenAdmin(u"half-made"_s, database, error)) << error.toStdString();
  // OpenAdmin has opened the connection under this name; false fetches the handle without trying
  // to open it again.
  QSqlDatabase db = QSqlDatabase::database(u"half-made"_s, false);
  auto count = [&db](const QString& sql) {
    QSqlQuery q(db);
    // A query that fails gives -1, which equals none of the counts the test expects, so an error
    // cannot pass for "none found".
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
  };
  const QString demoRoles = u"SELECT count(*) FROM pg_roles WHERE rolname = 'DEMO'"_s;
  const QString schemas = u"SELECT count(*) FROM pg_namespace WHERE nspname = 'klinor'"_s;
  // Roles belong to the whole server and not to one database, so DEMO may be there from an earlier
  // test. Either way it exists before the demo runs, which is what makes that run fail.
  if (count(demoRoles) == 0) QSqlQuery(db).exec(u"CREATE ROLE \"DEMO\""_s);  // another clinic's demo
  ASSERT_EQ(count(demoRoles), 1);
  const AdminRun failed = Admin({u"demo"_s, AdminId()}, {}, withPassword);
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_TRUE(failed.err.contains(u"already exists"_s)) << failed.err.toStdString();
  // Counted over the test's own connection, after the tool has ended.
  EXPECT_EQ(count(schemas), 0);  // no schema left behind
  EXPECT_EQ(count(demoRoles), 1);  // and the role that was there before is left alone
  ASSERT_TRUE(QSqlQuery(db).exec(u"DROP ROLE \"DEMO\""_s));
  const AdminRun retried = Admin({u"demo"_s, AdminId()}, {}, withPassword);
  EXPECT_EQ(retried.exitCode, 0) << retried.err.toStdString();
  EXPECT_EQ(count(schemas), 1);
  // The handle is let go first, then the connection is closed and its name removed. It must not
  // stay open past the test, because a plain DROP DATABASE is refused by PostgreSQL while a
  // session is connected to that database.
  db = QSqlDatabase();
  QSqlDatabase::database(u"half-made"_s, false).close();
  QSqlDatabase::removeDatabase(u"half-made"_s);
}

// lumetra-admin reaches a clinic server as the workstation's profile says (LUM/SslMode,
// LUM/SslRootCert), with the program's refusals.
TEST(LumetraAdminTls, TheProfilesSslModeAndCaCertificateGovernTheConnection) {
  PgTestCluster& cluster = PgTestCluster::Tls();
  ASSERT_TRUE(cluster.Error().isEmpty()) << cluster.Error().toStdString();
  QString database, error;
  ASSERT_TRUE(cluster.CreateDatabase(database, error)) << error.toStdString();
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
  QProcessEnvironment environment = EnglishEnvironment();
  environment.insert(u"LUMETRA_PROFILE"_s, ini);
  environment.insert(u"PGPASSWORD"_s, cluster.AdminPassword());
  struct Case {
    QString host, sslMode, rootCert;
    QString refusal;  // part of the reason; empty: the schema is made
  };
  // The order matters, since all the cases use one database: the two refusals must make nothing,
  // and the last case makes the schema. Placed earlier, it would cause the others to fail on a
  // schema that exists. The first offers the certificate of another authority, the second a mode
  // the program refuses for that host.
  const Case cases[] = {
      {u"127.0.0.1"_s, u"verify-full"_s, cluster.OtherCaFile(), u"certificate verify failed"_s},
      {u"192.0.2.1"_s, u"prefer"_s, {}, u"LUM/SslMode=prefer"_s},
      {u"127.0.0.1"_s, u"verify-full"_s, cluster.CaFile(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rootCert.toStdString());
    // The profile is rewritten for every case, and each run reads it anew through LUMETRA_PROFILE.
    ASSERT_TRUE(ProfileFile::WriteStrings(ini, u"LUM"_s, {{u"SslMode"_s, c.sslMode}, {u"SslRootCert"_s, c.rootCert}}));
    const QString id = u"postgresql://%1@%2:%3/%4"_s.arg(PgTestCluster::AdminRole(), c.host).arg(cluster.Port())
                           .arg(database);
    const AdminRun run = Admin({u"create"_s, id}, {}, environment);
    // The run must succeed exactly when no refusal is expected. In that case the next check holds
    // for any output, as every string contains the empty one.
    EXPECT_EQ(run.exitCode == 0, c.refusal.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.refusal)) << run.err.toStdString();
  }
  // There is no fixture here to do this, so the database is dropped by hand after the last run.
  cluster.DropDatabase(database);
}

TEST(PerimeterSim, ArgumentsAndAMissingDevice) {
  // Runs the simulator without input and keeps just its exit code; 2 is expected for arguments
  // that cannot be used and 1 for a device that cannot be opened.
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
  // The device x does not matter here: 2 instead of 1 shows that the type is checked before the
  // device is opened.
  EXPECT_EQ(run({u"--device"_s, u"x"_s, u"--demo"_s, u"1"_s, u"--type"_s, u"4"_s}), 2);
}

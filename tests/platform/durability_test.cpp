#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;

// The profile and the journal are written so that a crash at any moment leaves the
// old file or the new one whole, never an empty or half file: the bytes go into a
// new file beside it, are synced, the new file replaces the old by rename, and the
// folder is synced so the rename itself survives. Each write is run under strace
// and its system calls must come in that order: a missing or moved step fails.
namespace {

struct Call {
  QString name;   // the system call
  QString path;   // the file or folder it acts on (strace -y names descriptors)
  QString other;  // a rename's target
  long long bytes = 0;  // a write's count
};

std::vector<Call> Traced(const QStringList& args, QString& error) {
  QTemporaryDir dir;
  const QString log = dir.filePath(u"trace"_s);
  QProcess p;
  // LeakSanitizer cannot run under ptrace: the traced writer goes without it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
  p.setProcessEnvironment(environment);
  p.start(u"strace"_s, QStringList{u"-f"_s, u"-y"_s, u"-qq"_s, u"-s"_s, u"0"_s, u"-o"_s, log, u"-e"_s,
                                  u"trace=openat,open,creat,write,pwrite64,writev,fsync,fdatasync,rename,renameat,"
                                  u"renameat2,unlink,unlinkat,truncate,ftruncate,close"_s,
                                  QStringLiteral(DURABLE_WRITER)} + args);
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error = QString::fromLocal8Bit(p.readAllStandardError());
    return {};
  }
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) {
    error = u"no trace"_s;
    return {};
  }
  // e.g. 123 write(5</tmp/x/.a.new>, ""..., 120) = 120
  static const QRegularExpression line(uR"re(^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+))re"_s);
  static const QRegularExpression described(uR"re(<([^>]*)>)re"_s);
  static const QRegularExpression quoted(uR"re("([^"]*)")re"_s);
  std::vector<Call> calls;
  for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const auto m = line.match(text);
    if (!m.hasMatch() || m.captured(3).toLongLong() < 0) continue;
    Call c{m.captured(1), {}, {}, 0};
    const QString arguments = m.captured(2);
    if (c.name.startsWith(u"rename"_s) || c.name.startsWith(u"open"_s) || c.name.startsWith(u"unlink"_s) ||
        c.name == u"creat"_s || c.name == u"truncate"_s) {
      auto q = quoted.globalMatch(arguments);
      if (q.hasNext()) c.path = q.next().captured(1);
      if (q.hasNext()) c.other = q.next().captured(1);
      if (c.name.startsWith(u"open"_s) && !arguments.contains(u"O_WRONLY"_s) && !arguments.contains(u"O_RDWR"_s))
        continue;  // reads change nothing
    } else {
      const auto d = described.match(arguments);
      c.path = d.captured(1);
      if (c.name.contains(u"write"_s)) c.bytes = m.captured(3).toLongLong();
    }
    calls.push_back(c);
  }
  return calls;
}

// The calls on target, its temporary file beside it and its folder, in order:
// every write of the new file, its fsync, the rename over the target, the
// folder's fsync; the target itself never opened for writing, truncated or
// removed.
void ExpectDurableReplacement(const std::vector<Call>& calls, const QString& target, long long size) {
  const QString folder = QFileInfo(target).absolutePath();
  QString temporary;
  for (const Call& c : calls)
    if (c.name.startsWith(u"rename"_s) && c.other == target) temporary = c.path;
  ASSERT_FALSE(temporary.isEmpty()) << "the target is never renamed into place";
  ASSERT_EQ(QFileInfo(temporary).absolutePath(), folder) << "the new file is not beside the target";
  enum Step { kOpened, kWritten, kSynced, kClosed, kRenamed, kFolderSynced };
  int step = -1;
  long long written = 0;
  for (const Call& c : calls) {
    const bool onNew = c.path == temporary;
    SCOPED_TRACE(QString(c.name + u" " + c.path).toStdString());
    if (c.path == target && !c.name.startsWith(u"rename"_s) && c.name != u"close"_s)
      ADD_FAILURE() << "the target itself is written, truncated or removed";
    if (onNew && c.name.startsWith(u"open"_s)) {
      EXPECT_EQ(step, -1);
      step = kOpened;
    } else if (onNew && c.name.contains(u"write"_s)) {
      EXPECT_TRUE(step == kOpened || step == kWritten) << "written after it was synced";
      written += c.bytes;
      step = kWritten;
    } else if (onNew && (c.name == u"fsync"_s || c.name == u"fdatasync"_s)) {
      EXPECT_EQ(written, size) << "synced before all its bytes were written";
      step = kSynced;
    } else if (onNew && c.name == u"close"_s) {
      if (step == kSynced) step = kClosed;
    } else if (c.name.startsWith(u"rename"_s) && c.other == target) {
      EXPECT_EQ(step, kClosed) << "renamed before its bytes were synced";
      step = kRenamed;
    } else if (c.path == folder && c.name == u"fsync"_s && step == kRenamed) {
      step = kFolderSynced;
    }
  }
  EXPECT_EQ(step, kFolderSynced) << "the folder is not synced after the rename";
}

}  // namespace

TEST(Durability, TheProfileIsReplacedWholeAndSynced) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).canonicalPath() + u"/XYZXYZ.INI"_s;
  { QFile old(path); ASSERT_TRUE(old.open(QIODevice::WriteOnly)); old.write("[LUM]\nKlinikk=Gammel\n"); }
  QString error;
  const std::vector<Call> calls = Traced({u"profile"_s, path}, error);
  ASSERT_FALSE(calls.empty()) << error.toStdString();
  ExpectDurableReplacement(calls, path, QFileInfo(path).size());
}

TEST(Durability, AJournalledExaminationIsOnTheDiskWholeBeforeItIsTold) {
  QTemporaryDir dir;
  const QString root = QDir(dir.path()).canonicalPath();
  QString error;
  const std::vector<Call> calls = Traced({u"journal"_s, root}, error);
  ASSERT_FALSE(calls.empty()) << error.toStdString();
  QString target;
  for (const Call& c : calls)
    if (c.name.startsWith(u"rename"_s)) target = c.other;
  ASSERT_FALSE(target.isEmpty());
  ASSERT_TRUE(QFileInfo::exists(target));
  ExpectDurableReplacement(calls, target, QFileInfo(target).size());
}

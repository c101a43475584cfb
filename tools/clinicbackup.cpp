#include "tools/clinicbackup.h"

#include "db/accessaction.h"
#include "db/accesslogaudit.h"
#include "db/klinorschema.h"
#include "platform/database/dbengine.h"
#include "platform/database/pgconnectid.h"
#include "platform/system/uitext.h"
#include "tools/auditcommands.h"
#include "tools/clinicfile.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <iostream>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

int Fail(const QString& message) {
  std::cerr << "lumetra-admin: " << message.toStdString() << '\n';
  return 1;
}

// What verify finds in a clinic database.
struct Findings {
  QString integrity;  // "ok", or the first problems the file's own check names; empty on a server
  int version = 0;
  AccessLogAudit::Verdict log;
  qint64 logRows = 0;
  QVariant newestRow;  // the access log's newest row: its number and time
  QString newestTime;
  qint64 examinations = 0;

  bool Whole() const {
    return (integrity.isEmpty() || integrity == u"ok"_s) && version >= 1 && version <= DbEngine::kSchemaVersion &&
           log.intact;
  }
  QString NewestRow() const { return u"%1 (%2)"_s.arg(newestRow.toString(), newestTime); }
};

bool Scalars(QSqlDatabase& db, const QString& sql, QVariantList& values, QString& error) {
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next()) {
    error = q.lastError().text();
    return false;
  }
  values.clear();
  for (int i = 0; i < q.record().count(); ++i) values << q.value(i);
  return true;
}

bool Examine(QSqlDatabase& db, bool server, Findings& f, QString& error) {
  QVariantList v;
  if (!server) {
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA klinor.integrity_check(20)"_s)) {
      error = q.lastError().text();
      return false;
    }
    QStringList problems;
    while (q.next()) problems << q.value(0).toString();
    f.integrity = problems.join(u"; "_s);
  }
  if (!Scalars(db, server ? u"select max(versjon) from klinor.skjema"_s : u"PRAGMA klinor.user_version"_s, v, error))
    return false;
  f.version = v.value(0).toInt();
  if (!AccessLogAudit::Verify(db, server, f.log, error)) return false;
  if (!Scalars(db, u"select count(*), max(nr) from klinor.tilgangslogg"_s, v, error)) return false;
  f.logRows = v.value(0).toLongLong();
  f.newestRow = v.value(1);
  if (!Scalars(db, u"select cast(tid as text) from klinor.tilgangslogg where nr = (select max(nr) from klinor.tilgangslogg)"_s,
               v, error))
    v = {QString()};
  f.newestTime = v.value(0).toString();
  if (!Scalars(db, u"select count(*) from klinor.perimetriInfo"_s, v, error)) return false;
  f.examinations = v.value(0).toLongLong();
  return true;
}

void Print(const Findings& f) {
  if (!f.integrity.isEmpty()) std::cout << UI_TR("Lumetra", "Integritet: %1").arg(f.integrity).toStdString() << '\n';
  std::cout << UI_TR("Lumetra", "Skjemaversjon: %1 (denne Lumetra kjenner %2)")
                   .arg(f.version)
                   .arg(DbEngine::kSchemaVersion)
                   .toStdString()
            << '\n';
  if (f.log.intact)
    std::cout << UI_TR("Lumetra", "Tilgangslogg: hel, %1 rader; den nyeste er rad %2")
                     .arg(f.logRows)
                     .arg(f.NewestRow())
                     .toStdString()
              << '\n';
  else
    std::cout << UI_TR("Lumetra", "Tilgangslogg: rad %1 passer ikke (%2); %3 rader passer før den")
                     .arg(f.log.brokenRow.toString(), f.log.why)
                     .arg(f.log.checked)
                     .toStdString()
              << '\n';
  std::cout << UI_TR("Lumetra", "Undersøkelser: %1").arg(f.examinations).toStdString() << '\n';
}

// Examines the embedded clinic database at path.
bool ExamineFile(const QString& path, Findings& f, QString& error) {
  const QString name = u"lumetra-admin-verify"_s;
  bool ok = KlinorSchema::Open(name, path, error);
  if (ok) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    ok = Examine(db, false, f, error);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  if (!ok) error = UI_TR("Lumetra", "%1 kan ikke kontrolleres: %2").arg(path, error);
  return ok;
}

QString NativeError(sqlite3* db, const QString& what) {
  return u"%1: %2"_s.arg(what, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

// The database at from copied into the one at to with SQLite's online backup, in
// one step: one read transaction of from, so the copy is the database at one
// moment whatever the workstations write meanwhile, and the writes of to go
// through its own journal, so its readers and its -wal stay consistent.
bool Copy(const QString& from, const QString& to, QString& error) {
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (!ok) error = NativeError(source, from);
  if (ok) {
    ok = sqlite3_open_v2(QFile::encodeName(to).constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr) == SQLITE_OK;
    if (!ok) error = NativeError(target, to);
  }
  if (ok) {
    // A workstation's save holds the file for a moment: wait for it as a workstation waits.
    sqlite3_busy_timeout(source, 5000);
    sqlite3_busy_timeout(target, 5000);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    ok = backup != nullptr;
    if (ok) {
      const int step = sqlite3_backup_step(backup, -1);
      ok = sqlite3_backup_finish(backup) == SQLITE_OK && step == SQLITE_DONE;
    }
    if (!ok) error = NativeError(target, UI_TR("Lumetra", "Kopien fra %1 til %2 mislyktes").arg(from, to));
  }
  sqlite3_close(target);
  sqlite3_close(source);
  return ok;
}

// A new file at path, made as the clinic file at like is shared: for its owner
// alone, or with its group where the group may read and write it.
bool MakeLike(const QString& like, const QString& path, const std::function<bool(QString&)>& make, QString& error) {
  ClinicFile file(path);
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::stat(QFile::encodeName(like).constData(), &st) == 0 && (st.st_mode & 0060) == 0060)
    if (const struct group* g = getgrgid(st.st_gid); g && !file.SetGroup(QString::fromLocal8Bit(g->gr_name), error))
      return false;
#else
  (void)like;
#endif
  return file.Make(make, error);
}

QString ServerBackupText() {
  return UI_TR("Lumetra",
               "En klinikkserver sikkerhetskopieres med serverens egne verktøy: pg_dump for en kopi av databasen, "
               "pg_basebackup for hele klyngen (se «Backing up a clinic» i README).");
}

}  // namespace

namespace ClinicBackup {

int Backup(const QString& source, const QString& dest) {
  if (PgConnectId::IsServerId(source)) return Fail(ServerBackupText());
  const QString from = source.startsWith(u"sqlite:"_s) ? source.mid(7) : source;
  if (!QFileInfo(from).isFile()) return Fail(UI_TR("Lumetra", "%1 finnes ikke.").arg(from));
  if (QFileInfo::exists(dest) || QFileInfo(dest).isSymLink())
    return Fail(UI_TR("Lumetra", "%1 finnes allerede; en sikkerhetskopi overskriver aldri en fil.").arg(dest));
  Findings f;
  QString error;
  // Checked before the copy counts as made: a copy that does not pass is removed.
  const bool made = MakeLike(from, dest, [&](QString& e) {
    if (!Copy(from, dest, e) || !ExamineFile(dest, f, e)) return false;
    if (!f.Whole()) {
      Print(f);
      e = UI_TR("Lumetra", "Kopien består ikke kontrollen; ingenting ble beholdt.");
      return false;
    }
    return true;
  }, error);
  if (!made) return Fail(error);
  std::cout << UI_TR("Lumetra", "Sikkerhetskopien av %1 er skrevet til %2.").arg(from, dest).toStdString() << '\n';
  Print(f);
  return 0;
}

int Restore(const QString& backup, const QString& dest) {
  if (PgConnectId::IsServerId(dest)) return Fail(ServerBackupText());
  const QString to = dest.startsWith(u"sqlite:"_s) ? dest.mid(7) : dest;
  Findings kept;
  QString error;
  if (!QFileInfo(backup).isFile()) return Fail(UI_TR("Lumetra", "%1 finnes ikke.").arg(backup));
  if (!ExamineFile(backup, kept, error)) return Fail(error);
  if (!kept.Whole()) {
    Print(kept);
    return Fail(UI_TR("Lumetra", "%1 består ikke kontrollen; ingenting ble gjenopprettet.").arg(backup));
  }
  const bool ok = QFileInfo(to).isFile() ? Copy(backup, to, error)
                                         : MakeLike(backup, to, [&](QString& e) { return Copy(backup, to, e); }, error);
  if (!ok) return Fail(error);
  // The log goes back to the backup's newest row: the row that follows says so,
  // so that the rows gone since are never read as removed by hand.
  const QString detail = u"fra %1, nyeste rad %2"_s.arg(QFileInfo(backup).absoluteFilePath(), kept.NewestRow());
  if (!AuditCommands::LogOnFile(to, AccessAction::kRestored, detail, error))
    return Fail(UI_TR("Lumetra", "Sikkerhetskopien er på plass i %1, men raden i tilgangsloggen kunne ikke skrives: %2")
                    .arg(to, error));
  Findings f;
  if (!ExamineFile(to, f, error)) return Fail(error);
  std::cout << UI_TR("Lumetra", "Gjenopprettet %1 til %2.").arg(backup, to).toStdString() << '\n';
  Print(f);
  return f.Whole() ? 0 : 1;
}

int Verify(const QString& connectId, const ServerAdmin::PasswordPrompt& prompt) {
  Findings f;
  QString error;
  if (PgConnectId::IsServerId(connectId)) {
    ServerAdmin admin;
    if (!admin.Open(connectId, prompt, error)) return Fail(error);
    QSqlDatabase db = admin.Database();
    if (!Examine(db, true, f, error)) return Fail(error);
  } else {
    const QString path = connectId.startsWith(u"sqlite:"_s) ? connectId.mid(7) : connectId;
    if (!QFileInfo(path).isFile()) return Fail(UI_TR("Lumetra", "%1 finnes ikke.").arg(path));
    if (!ExamineFile(path, f, error)) return Fail(error);
  }
  Print(f);
  return f.Whole() ? 0 : 1;
}

}  // namespace ClinicBackup

#include "platform/database/sqliteengine.h"

#include "platform/database/chainhash.h"
#include "platform/database/clinicidentity.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/passwordhash.h"
#include "platform/database/sqlitechaincursor.h"
#include "platform/database/sqlitecursor.h"

#include <sqlite3.h>

#include <QSqlDriver>

#include <QFile>
#include <QMutex>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

int g_connectionSerial = 0;
std::atomic<bool> g_driverHandleRefused{false};

const QString kLogonDenied = u"ORA-01017: invalid username/password; logon denied"_s;

// Device and inode of the file (empty when it is missing); on systems without
// them, only whether it exists.
QByteArray FileIdentity(const QString& path) {
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
         QByteArray::number(static_cast<qulonglong>(st.st_ino));
#else
  return QFileInfo::exists(path) ? QByteArray("present") : QByteArray();
#endif
}

sqlite3* NativeHandle(const QSqlDatabase& db) {
#if LUMETRA_SQLITE_NATIVE
  if (g_driverHandleRefused) return nullptr;
  const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
  if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
    return *static_cast<sqlite3* const*>(handle.constData());
#else
  (void)db;
#endif
  return nullptr;
}

// Another workstation's write lock is waited for in steps of a millisecond, for
// about as long as the busy timeout: SQLite's own steps grow to 100 ms, and a
// workstation that saves one examination after another can then keep the lock
// from the other for the whole timeout.
std::atomic<int> g_waitsGivenUp{0};

void WaitBrieflyWhenBusy(const QSqlDatabase& db) {
  if (sqlite3* connection = NativeHandle(db)) {
    sqlite3_busy_handler(
        connection,
        [](void*, int attempt) {
          if (attempt >= 5000) {
            ++g_waitsGivenUp;
            return 0;
          }
          sqlite3_sleep(1);
          return 1;
        },
        nullptr);
  }
}

// lum_chainhash(previous, field, ...): the link of a hash chain over the values as
// the statement has them (numbers as their decimal text).
void ChainHashFunction(sqlite3_context* context, int count, sqlite3_value** values) {
  QByteArray encoded;
  for (int i = 0; i < count; ++i) {
    if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
      encoded += ChainHash::EncodeText(nullptr);
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
    const QByteArray bytes(text ? text : "", sqlite3_value_bytes(values[i]));
    encoded += ChainHash::EncodeText(&bytes);
  }
  const QByteArray hash = ChainHash::OfEncoded(encoded).toLatin1();
  sqlite3_result_text(context, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
}

// A connection with the native handle always has the chain function: its
// statements link the access log's rows (LinksInSql).
bool AddFunctions(const QSqlDatabase& db, QString& errorText) {
  sqlite3* connection = NativeHandle(db);
  if (!connection ||
      sqlite3_create_function_v2(connection, ChainHash::kSqlFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                 nullptr, ChainHashFunction, nullptr, nullptr, nullptr) == SQLITE_OK)
    return true;
  errorText = QString::fromUtf8(sqlite3_errmsg(connection));
  return false;
}

// The database's reason for a failure. Where its text is a general one ("unable to
// open database" for a malformed file), the meaning of its result code follows.
QString ReasonOf(const QSqlError& e) {
  QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  bool numeric = false;
  const int code = e.nativeErrorCode().toInt(&numeric);
  if (numeric && code != SQLITE_OK && code != SQLITE_ERROR) {
    const QString meaning = QString::fromUtf8(sqlite3_errstr(code));
    if (!text.contains(meaning, Qt::CaseInsensitive)) text += u" ("_s + meaning + u')';
  }
  return text;
}

// The access log's newest row as its number and hash; empty where it has none or
// cannot be read.
QString NewestLogRow(const QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(u"select nr, hash from klinor.tilgangslogg order by nr desc limit 1"_s) || !q.next()) return {};
  return q.value(0).toString() + u':' + q.value(1).toString();
}

// The connection leaves the files at its path as they are when it closes: no
// checkpoint, no -wal or -shm removed, though it be the file's last connection.
// The file at the path may no longer be the one it opened. Only with the native
// handle; a driver with its own SQLite closes as SQLite does.
void LeaveTheFilesAlone(const QSqlDatabase& db) {
  if (sqlite3* connection = NativeHandle(db); connection) sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool Exec(QSqlDatabase& db, const QString& sql, QString& errorText) {
  QSqlQuery q(db);
  if (q.exec(sql)) return true;
  errorText = ReasonOf(q.lastError());
  return false;
}

}  // namespace

SqliteEngine::SqliteEngine(const DbCatalog& catalog) : DbEngine(catalog) {}

SqliteEngine::~SqliteEngine() { Detach(); }

int SqliteEngine::LockWaitsGivenUp() { return g_waitsGivenUp.load(); }

bool SqliteEngine::OpenConnection(const QString& connectionName, const QString& path,
                                  bool mustExist, QString& errorText) {
  const QFileInfo file(path);
  if (path.isEmpty() || (mustExist && !file.isFile())) {
    errorText = u"ORA-12154: cannot open the database file \"%1\": no such file"_s.arg(path);
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
  db.setDatabaseName(u":memory:"_s);
  db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"_s);
  bool ok = db.open();
  if (!ok) errorText = db.lastError().text();
  if (ok) {
    WaitBrieflyWhenBusy(db);
    ok = AddFunctions(db, errorText);
  }
  if (ok) {
    // mode=rw: a missing file is an error, never a new empty database.
    QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
    uri.setQuery(mustExist ? u"mode=rw"_s : u"mode=rwc"_s);
    QSqlQuery attach(db);
    attach.prepare(u"ATTACH DATABASE ? AS klinor"_s);
    attach.addBindValue(uri.toString(QUrl::FullyEncoded));
    ok = attach.exec();
    if (!ok) errorText = ReasonOf(attach.lastError());
  }
  ok = ok && Exec(db, u"PRAGMA case_sensitive_like = ON"_s, errorText) &&
       Exec(db, u"PRAGMA foreign_keys = ON"_s, errorText) &&
       Exec(db, u"PRAGMA klinor.journal_mode = WAL"_s, errorText) &&
       // Durability does not depend on how the library was built: a commit is on
       // the disk when it returns.
       Exec(db, u"PRAGMA klinor.synchronous = FULL"_s, errorText);
  if (!ok) {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
  }
  return ok;
}

int SqliteEngine::Attach(const QString& connectId, DbErrorHandle& error) {
  Detach();
  const QString name = u"lumetra-sqlite-%1"_s.arg(++g_connectionSerial);
  QString errorText;
  if (!OpenConnection(name, connectId.mid(7), true, errorText)) {
    error.Set(12154, errorText);
    return kDbError;
  }
  m_connectionName = name;
  m_path = QFileInfo(connectId.mid(7)).absoluteFilePath();
  m_fileIdentity = FileIdentity(m_path);
  QSqlDatabase db = Database();
  QSqlQuery version(db);
  if (!version.exec(u"PRAGMA klinor.user_version"_s) || !version.next()) {
    error.Set(12154, version.lastError().databaseText());
    Detach();
    return kDbError;
  }
  const int schema = version.value(0).toInt();
  version.finish();
  if (schema != kSchemaVersion) {
    error.Set(12154, schema < 1 ? u"ORA-12154: the file is not a Lumetra database"_s
                     : schema > kSchemaVersion
                         ? u"ORA-12154: the database was made by a newer Lumetra"_s
                         : u"ORA-12154: the database has the older schema version %1 (this Lumetra needs %2); "
                           u"the clinic's administrator brings it up to date with: lumetra-admin upgrade %3"_s
                               .arg(schema).arg(kSchemaVersion).arg(m_path));
    Detach();
    return kDbError;
  }
  QString reason;
  if (!ClinicIdentity::Read(db, true, m_clinicId, reason)) {
    error.Set(12154, u"ORA-12154: %1: %2"_s.arg(m_path, reason));
    Detach();
    return kDbError;
  }
  return kDbSuccess;
}

void SqliteEngine::Detach() {
  // A file put in the place of the attached one is not this connection's to tidy up.
  if (!m_connectionName.isEmpty() && FileIdentity(m_path) != m_fileIdentity) LeaveTheFilesAlone(Database());
  CloseConnection(m_connectionName);
  m_path.clear();
  m_fileIdentity.clear();
  m_clinicId.clear();
}

int SqliteEngine::Authenticate(const QString& user, const QString& password, int& userNumber,
                               DbErrorHandle& error) {
  QSqlQuery q(Database());
  q.prepare(u"select bruker_no, passord_hash from klinor.bruker where brukernavn = ?"_s);
  q.addBindValue(user.toUpper());
  if (!q.exec()) return Failure(error, q.lastError());
  const bool known = q.next();
  const QByteArray hash = known ? q.value(1).toString().toUtf8() : QByteArray();
  // Unknown users are checked against a dummy hash so both refusals take as long.
  const bool good = PasswordHash::Verify(known ? hash : PasswordHash::Dummy(), password) && known &&
                    !user.isEmpty();
  if (!good) {
    error.Set(1017, kLogonDenied);
    return kDbError;
  }
  userNumber = q.value(0).toInt();
  m_userName = user.toUpper();
  m_userNumber = userNumber;
  m_passwordHash = hash;
  return kDbSuccess;
}

void SqliteEngine::Checkpoint() {
  if (m_connectionName.isEmpty()) return;
  // Passive: a workstation's read or save goes on; what it still needs stays in the WAL.
  QSqlQuery q(Database());
  q.exec(u"PRAGMA klinor.wal_checkpoint(PASSIVE)"_s);
}

int SqliteEngine::Revive(DbErrorHandle& error) {
  if (m_connectionName.isEmpty() || m_userName.isEmpty()) return kDbSuccess;
  const QByteArray now = FileIdentity(m_path);
  if (now == m_fileIdentity) return kDbSuccess;
  // The file the session attached is gone. A file back at its place is taken when
  // it is the same clinic's database (its identity, the header's too), knows the
  // logged-in user by the same number and password hash, and its access log ends
  // with the row this login saw last in the file it attached: not another clinic's
  // file, not an older copy of this one. Whatever is refused, nothing is written
  // into it and its -wal and -shm stay as they are.
  const QString name = u"lumetra-sqlite-%1"_s.arg(++g_connectionSerial);
  QString errorText;
  if (now.isEmpty() || !OpenConnection(name, m_path, true, errorText)) return CheckDatabase(error);
  const QString seen = NewestLogRow(Database());  // the file attached, still open
  QString refusal;
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QString identity, reason;
    QSqlQuery q(db);
    const bool known = q.exec(u"PRAGMA klinor.user_version"_s) && q.next() && q.value(0).toInt() >= 1 &&
                       q.value(0).toInt() <= kSchemaVersion;
    q.finish();
    q.prepare(u"select bruker_no, passord_hash from klinor.bruker where brukernavn = ?"_s);
    q.addBindValue(m_userName);
    const bool same = known && q.exec() && q.next() && q.value(0).toInt() == m_userNumber &&
                      q.value(1).toString().toUtf8() == m_passwordHash;
    q.finish();
    const QString newest = NewestLogRow(db);
    if (!ClinicIdentity::Read(db, true, identity, reason) || identity != m_clinicId)
      refusal = u"ORA-03135: connection lost contact: the database file \"%1\" was replaced by another clinic's "
                u"database; nothing was written into it"_s.arg(m_path);
    else if (!same)
      refusal = u"ORA-03135: connection lost contact: the database file \"%1\" was replaced by one this login does "
                u"not belong to"_s.arg(m_path);
    else if (newest.isEmpty() || newest != seen)
      refusal = u"ORA-03135: connection lost contact: the database file \"%1\" was replaced by an older copy of "
                u"this clinic's database (its access log ends at row %2, this login saw row %3); nothing was "
                u"written into it"_s.arg(m_path, newest.section(u':', 0, 0), seen.section(u':', 0, 0));
    if (!refusal.isEmpty()) {
      LeaveTheFilesAlone(db);
      db.close();
    }
  }
  if (!refusal.isEmpty()) {
    QSqlDatabase::removeDatabase(name);
    error.Set(3135, refusal, true);
    return kDbError;
  }
  LeaveTheFilesAlone(Database());
  CloseConnection(m_connectionName);
  m_connectionName = name;
  m_fileIdentity = FileIdentity(m_path);
  return kDbSuccess;
}

std::unique_ptr<DbCursor> SqliteEngine::CreateCursor(const DbCatalogEntry& entry, DbErrorHandle& error) {
  if (sqlite3* connection = NativeHandle(Database())) return SqliteCursor::Prepare(connection, entry.sql.toUtf8(), error);
  if (!entry.chained.row.isEmpty()) return SqliteChainCursor::Prepare(*this, entry.chained, error);
  return DbEngine::CreateCursor(entry, error);
}

bool SqliteEngine::SendBegin(QSqlError& e) { return SendControl(u"BEGIN"_s, e); }
bool SqliteEngine::SendCommit(QSqlError& e) { return SendControl(u"COMMIT"_s, e); }
bool SqliteEngine::SendRollback(QSqlError& e) { return SendControl(u"ROLLBACK"_s, e); }

bool SqliteEngine::SendControl(const QString& sql, QSqlError& e) {
  if (!NativeHandle(Database())) return DbEngine::SendControl(sql, e);
  // One entry per text for the life of the program: the prepared statements are
  // kept by entry, and dropped with the connection.
  static std::map<QString, DbCatalogEntry> entries;  // its nodes stay where they are
  static QMutex guard;
  const DbCatalogEntry* entry = nullptr;
  {
    QMutexLocker lock(&guard);
    entry = &entries.try_emplace(sql, DbCatalogEntry{sql, false, {}, false, {}, {}}).first->second;
  }
  DbErrorHandle error;
  DbCursor* cursor = Prepare(*entry, error);
  if (cursor && cursor->Execute(error) == kDbSuccess) {
    cursor->Finish();
    return true;
  }
  DbErrorRecord cause;
  error.Get(1, cause);
  e = QSqlError(u"Unable to execute %1"_s.arg(sql), cause.text, QSqlError::TransactionError,
                QString::number(cause.code));
  return false;
}

bool SqliteEngine::LinksInSql(const QSqlDatabase& db) { return NativeHandle(db) != nullptr; }

void SqliteEngine::RefuseDriverHandle(bool refuse) { g_driverHandleRefused = refuse; }

bool SqliteEngine::IsUnavailableCode(int code) {
  // Primary result codes (the low byte of an extended one): BUSY, LOCKED, NOMEM,
  // READONLY, IOERR, CORRUPT, FULL, CANTOPEN, PROTOCOL (the locks of the WAL held
  // elsewhere past every retry), NOTADB.
  code &= 0xff;
  return code == 5 || code == 6 || code == 7 || code == 8 || code == 10 || code == 11 || code == 13 ||
         code == 14 || code == 15 || code == 26;
}

bool SqliteEngine::IsUnavailable(const QSqlError& e) const {
  bool ok = false;
  const int code = e.nativeErrorCode().toInt(&ok);
  if (ok) return IsUnavailableCode(code);
  // A failed commit or rollback comes without its code: the library's own texts
  // for the same results.
  static const char* const kTexts[] = {"database is locked",       "database table is locked",
                                       "out of memory",            "attempt to write a readonly database",
                                       "disk I/O error",           "database disk image is malformed",
                                       "database or disk is full", "unable to open database file",
                                       "locking protocol",         "file is not a database"};
  const QString text = e.databaseText();
  for (const char* known : kTexts)
    if (text.startsWith(QLatin1String(known))) return true;
  return false;
}

bool SqliteEngine::KeepsAsBytes(double v) { return std::isnan(v) || (v == 0 && std::signbit(v)); }

int SqliteEngine::CheckDatabase(DbErrorHandle& error) {
  if (m_connectionName.isEmpty()) return kDbSuccess;
  if (FileIdentity(m_path) == m_fileIdentity) return kDbSuccess;
  error.Set(3135,
            u"ORA-03135: connection lost contact: the database file \"%1\" was deleted or replaced after login"_s
                .arg(m_path),
            true);
  return kDbError;
}

QVariant SqliteEngine::FloatBindValue(const void* value, int size) const {
  if (KeepsAsBytes(DbCursor::FloatValue(value, size))) return QByteArray(static_cast<const char*>(value), size);
  return DbEngine::FloatBindValue(value, size);
}


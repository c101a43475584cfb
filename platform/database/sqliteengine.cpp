#include "platform/database/sqliteengine.h"

#include "platform/database/dberrorhandle.h"
#include "platform/database/passwordhash.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <cmath>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

int g_connectionSerial = 0;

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

bool Exec(QSqlDatabase& db, const QString& sql, QString& errorText) {
  QSqlQuery q(db);
  if (q.exec(sql)) return true;
  errorText = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
  return false;
}

}  // namespace

SqliteEngine::SqliteEngine(const DbCatalog& catalog) : m_catalog(catalog) {}

SqliteEngine::~SqliteEngine() { Detach(); }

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
    // mode=rw: a missing file is an error, never a new empty database.
    QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
    uri.setQuery(mustExist ? u"mode=rw"_s : u"mode=rwc"_s);
    QSqlQuery attach(db);
    attach.prepare(u"ATTACH DATABASE ? AS klinor"_s);
    attach.addBindValue(uri.toString(QUrl::FullyEncoded));
    ok = attach.exec();
    if (!ok) errorText = attach.lastError().databaseText();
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
  if (schema < 1 || schema > kSchemaVersion) {
    error.Set(12154, schema < 1 ? u"ORA-12154: the file is not a Lumetra database"_s
                                : u"ORA-12154: the database was made by a newer Lumetra"_s);
    Detach();
    return kDbError;
  }
  return kDbSuccess;
}

void SqliteEngine::Detach() {
  CloseConnection(m_connectionName);
  m_path.clear();
  m_fileIdentity.clear();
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
  return kDbSuccess;
}

const DbCatalogEntry* SqliteEngine::Translate(const QString& oracleText) const {
  const auto it = m_catalog.constFind(oracleText);
  return it == m_catalog.constEnd() ? nullptr : &it.value();
}

bool SqliteEngine::IsUnavailable(const QSqlError& e) const {
  // Primary result codes (the low byte of an extended one): BUSY, LOCKED, NOMEM,
  // READONLY, IOERR, CORRUPT, FULL, CANTOPEN, NOTADB.
  bool ok = false;
  const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
  if (ok)
    return code == 5 || code == 6 || code == 7 || code == 8 || code == 10 || code == 11 || code == 13 ||
           code == 14 || code == 26;
  // A failed commit or rollback comes without its code: the library's own texts
  // for the same results.
  static const char* const kTexts[] = {"database is locked",       "database table is locked",
                                       "out of memory",            "attempt to write a readonly database",
                                       "disk I/O error",           "database disk image is malformed",
                                       "database or disk is full", "unable to open database file",
                                       "file is not a database"};
  const QString text = e.databaseText();
  for (const char* known : kTexts)
    if (text.startsWith(QLatin1String(known))) return true;
  return false;
}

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
  double v;
  if (size == 4) {
    float f;
    std::memcpy(&f, value, 4);
    v = f;
  } else {
    std::memcpy(&v, value, 8);
  }
  if (std::isnan(v) || (v == 0 && std::signbit(v)))
    return QByteArray(static_cast<const char*>(value), size);
  return DbEngine::FloatBindValue(value, size);
}

QSqlDatabase SqliteEngine::Database() const { return QSqlDatabase::database(m_connectionName, false); }

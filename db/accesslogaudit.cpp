#include "db/accesslogaudit.h"

#include "db/accesslog.h"
#include "db/oracletexts.h"
#include "db/postgrescatalog.h"
#include "db/sqlitecatalog.h"
#include "platform/database/chainhash.h"
#include "platform/database/sqlitechaincursor.h"
#include "platform/database/sqliteengine.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString ErrorOf(const QSqlError& e) {
  return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).simplified();
}

QString SelectRows(bool server) {
  return u"select nr, "_s + (server ? u"to_char(tid, 'YYYY-MM-DD HH24:MI:SS.MS')"_s : u"tid"_s) +
         u", brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj, hash "
         u"from klinor.tilgangslogg"_s;
}

AccessLogAudit::Row RowOf(const QSqlQuery& q) {
  return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),
          q.value(5), q.value(6), q.value(7), q.value(8), q.value(9)};
}

// A spreadsheet takes a cell that starts with one of these for a formula: such a
// text (a typed user name, say) is written with a leading apostrophe.
QString CsvField(const QVariant& value) {
  if (value.isNull()) return {};
  QString text = value.toString();
  if (value.typeId() == QMetaType::QString && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text[0]))
    text.prepend(u'\'');
  if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
    text = u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
  return text;
}

// The administrator on an embedded database: the operating system's user.
QString OperatingSystemUser() {
#ifdef Q_OS_UNIX
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return QString::fromLocal8Bit(entry->pw_name);
#endif
  QString user = qEnvironmentVariable("USER");
  return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

// A row of the log with the user given and no user number, on the connection.
bool Insert(QSqlDatabase& db, bool server, AccessAction action, const QString& user, const QString& detail,
            QString& error) {
  const QString oracle = QString::fromUtf8(OracleText::kInsertTilgangslogg);
  const DbCatalog& catalog = server ? PostgresCatalog() : SqliteCatalog();
  const auto entry = catalog.constFind(oracle);
  if (entry == catalog.constEnd()) {
    error = u"no form of the access log's insert"_s;
    return false;
  }
  // An embedded connection that cannot link the row in SQL has the program link it.
  const bool linkHere = !server && !SqliteEngine::LinksInSql(db);
  QSqlQuery q(db);
  if (!q.prepare(linkHere ? entry->chained.row : entry->sql)) {
    error = ErrorOf(q.lastError());
    return false;
  }
  q.bindValue(u":brukernavn"_s, user.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(user));
  q.bindValue(u":bruker_no"_s, QVariant(QMetaType(QMetaType::Int)));
  q.bindValue(u":arbeidsstasjon"_s, AccessLog::Workstation());
  q.bindValue(u":handling"_s, QString::fromLatin1(AccessActionName(action)));
  q.bindValue(u":pasientnr1"_s, -1);
  q.bindValue(u":lopenummer"_s, -1);
  q.bindValue(u":detalj"_s, detail.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                             : QVariant(detail.left(AccessLog::kDetailLength)));
  if (linkHere) {
    QSqlError failure;
    if (SqliteChainCursor::Write(db, q, entry->chained.insert, false, failure)) return true;
    error = ErrorOf(failure);
    return false;
  }
  if (q.exec()) return true;
  error = ErrorOf(q.lastError());
  return false;
}

}  // namespace

QString AccessLogAudit::LinkOf(const QString& previous, const Row& r) {
  return ChainHash::Next(previous, {r.nr, r.tid, r.brukernavn, r.bruker_no, r.arbeidsstasjon, r.handling,
                                    r.pasientnr1, r.lopenummer, r.detalj});
}

QStringList AccessLogAudit::CsvHeader() {
  return {u"nr"_s,       u"tid_utc"_s,    u"brukernavn"_s, u"bruker_no"_s, u"arbeidsstasjon"_s,
          u"handling"_s, u"pasientnr1"_s, u"lopenummer"_s, u"detalj"_s,    u"hash"_s};
}

QString AccessLogAudit::CsvLine(const Row& r) {
  return QStringList{CsvField(r.nr),         CsvField(r.tid),        CsvField(r.brukernavn), CsvField(r.bruker_no),
                     CsvField(r.arbeidsstasjon), CsvField(r.handling), CsvField(r.pasientnr1),
                     CsvField(r.lopenummer), CsvField(r.detalj),     CsvField(r.hash)}
      .join(u',');
}

bool AccessLogAudit::Read(QSqlDatabase& db, bool server, const Filter& filter,
                          const std::function<void(const Row&)>& row, QString& error) {
  QStringList conditions;
  QVariantList values;
  if (filter.patient >= 0) {
    conditions << u"pasientnr1 = ?"_s;
    values << filter.patient;
  }
  if (!filter.user.isEmpty()) {
    conditions << u"upper(brukernavn) = upper(?)"_s;
    values << filter.user;
  }
  if (!filter.since.isEmpty()) {
    conditions << (server ? u"tid >= cast(? as timestamp)"_s : u"tid >= ?"_s);
    values << filter.since;
  }
  QString sql = SelectRows(server);
  if (!conditions.isEmpty()) sql += u" where "_s + conditions.join(u" and "_s);
  sql += u" order by nr"_s;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    error = ErrorOf(q.lastError());
    return false;
  }
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) {
    error = ErrorOf(q.lastError());
    return false;
  }
  while (q.next()) row(RowOf(q));
  if (q.lastError().isValid()) {
    error = ErrorOf(q.lastError());
    return false;
  }
  return true;
}

bool AccessLogAudit::Verify(QSqlDatabase& db, bool server, Verdict& verdict, QString& error) {
  verdict = {};
  QString previous;
  qint64 expected = 1;
  bool broken = false;
  const bool read = Read(db, server, {}, [&](const Row& r) {
    if (broken) return;
    QString why;
    if (r.nr.toLongLong() != expected)
      why = expected == 1 ? u"the log does not begin with row 1"_s
                          : u"row %1 is missing before it"_s.arg(expected);
    else if (r.hash.toString() != LinkOf(previous, r))
      why = u"its hash does not match its fields and the previous row's hash"_s;
    if (!why.isEmpty()) {
      broken = true;
      verdict.brokenRow = r.nr;
      verdict.why = why;
      return;
    }
    previous = r.hash.toString();
    ++expected;
    ++verdict.checked;
  }, error);
  if (!read) return false;
  verdict.intact = !broken;
  return true;
}

bool AccessLogAudit::Write(QSqlDatabase& db, bool server, AccessAction action, const QString& detail,
                           QString& error) {
  return Insert(db, server, action, OperatingSystemUser(), detail, error);
}

bool AccessLogAudit::WriteAs(QSqlDatabase& db, AccessAction action, const QString& user, const QString& detail,
                             QString& error) {
  return Insert(db, false, action, user, detail, error);
}

int AccessLogAudit::RecentRows(QSqlDatabase& db, AccessAction action, const QString& workstation, int seconds) {
  QSqlQuery q(db);
  q.prepare(SqliteRecentLogRows());
  q.addBindValue(QString::fromLatin1(AccessActionName(action)));
  q.addBindValue(workstation);
  q.addBindValue(QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
  if (!q.exec() || !q.next()) return -1;
  return q.value(0).toInt();
}

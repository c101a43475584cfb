/*
 * Reads, writes and checks the access log over a plain database connection. Reading streams the
 * rows in number order to a callback, and both checks are built on it: one recomputes the hash
 * chain row by row, the other holds each row against the log collector's files. Rows are written
 * through one shared insert helper, which picks the statement for a clinic server or an embedded
 * database and, where the connection cannot link a row in SQL, has the program do so. Failures
 * come back as false with a text in the error argument, while a log that was read but does not fit
 * is told in the result.
 */
#include "db/accesslogaudit.h"

#include "db/accesslog.h"
#include "platform/system/uitext.h"
#include "db/logcollector.h"
#include "db/syslogframe.h"
#include "db/oracletexts.h"
#include "db/postgrescatalog.h"
#include "db/sqlitecatalog.h"
#include "platform/database/chainhash.h"
#include "platform/database/clinicidentity.h"
#include "platform/database/sqlitechaincursor.h"
#include "platform/database/sqliteengine.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <map>
#include <optional>
#include <set>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The database's own message is preferred and the driver's general one is the fallback;
// simplified() folds line breaks, so the reason stays on one line.
QString ErrorOf(const QSqlError& e) {
  return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).simplified();
}

// A server's address and program columns came with schema version 7; read so,
// a log of an older version gives them as NULL.
QString SelectRows(bool server) {
  // The server's time is formatted just as its chain trigger formats it before hashing, with three
  // millisecond digits. Another format here would make LinkOf disagree with every stored hash.
  return u"select nr, "_s + (server ? u"to_char(tid, 'YYYY-MM-DD HH24:MI:SS.MS')"_s : u"tid"_s) +
         u", brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj, hash, "_s +
         (server ? u"to_jsonb(l) ->> 'adresse', to_jsonb(l) ->> 'program'"_s : u"null, null"_s) +
         u" from klinor.tilgangslogg l"_s;
}

// Fields are filled by position: the column list of SelectRows and the declaration order of Row
// must change together.
AccessLogAudit::Row RowOf(const QSqlQuery& q) {
  return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),  q.value(5),
          q.value(6), q.value(7), q.value(8), q.value(9), q.value(10), q.value(11)};
}

// A spreadsheet takes a cell that starts with one of these for a formula: such a
// text (a typed user name, say) is written with a leading apostrophe.
QString CsvField(const QVariant& value) {
  // NULL and an empty text both become an empty field, so the CSV does not tell them apart.
  if (value.isNull()) return {};
  QString text = value.toString();
  // Only text values get the apostrophe: the text =1+1 becomes '=1+1, while an integer -1 keeps
  // its minus sign and stays a number.
  if (value.typeId() == QMetaType::QString && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text[0]))
    text.prepend(u'\'');
  // Quoting comes after the apostrophe, so that one ends up inside the quotes. Quotes in the text
  // are doubled: a"b,c is written as "a""b,c".
  if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
    text = u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
  return text;
}

// The administrator on an embedded database: the operating system's user.
QString OperatingSystemUser() {
#ifdef Q_OS_UNIX
  // The account of the process's real user id comes first; the environment is asked only when the
  // system has no entry for it.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return QString::fromLocal8Bit(entry->pw_name);
#endif
  // With neither variable set the name is empty, and Insert then stores NULL as the user.
  QString user = qEnvironmentVariable("USER");
  return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

// A row of the log with the user given and no user number, on the connection.
bool Insert(QSqlDatabase& db, bool server, AccessAction action, const QString& user, const QString& detail,
            QString& error) {
  // The catalogs are keyed by the Oracle text, so this looks up the same statement that
  // AccessLog::Write runs, in the form for the connected database.
  const QString oracle = QString::fromUtf8(OracleText::kInsertTilgangslogg);
  const DbCatalog& catalog = server ? PostgresCatalog() : SqliteCatalog();
  const auto entry = catalog.constFind(oracle);
  if (entry == catalog.constEnd()) {
    error = UI_TR("Lumetra", "ingen form for tilgangsloggens innsetting");
    return false;
  }
  // An embedded connection that cannot link the row in SQL has the program link it.
  const bool linkHere = !server && !SqliteEngine::LinksInSql(db);
  QSqlQuery q(db);
  // The binds below serve both forms, so the two must take the same named placeholders.
  if (!q.prepare(linkHere ? entry->chained.row : entry->sql)) {
    error = ErrorOf(q.lastError());
    return false;
  }
  // An empty name is bound as a typed NULL, not as an empty text, because the chain encodes the
  // two differently. On a clinic server the trigger replaces the value with session_user.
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

// The order of the nine fields is part of the hash and matches the server's trigger; changing it
// would break the check of rows already written. The row's own hash, adresse and program stay out.
// For the first row, previous is empty.
QString AccessLogAudit::LinkOf(const QString& previous, const Row& r) {
  return ChainHash::Next(previous, {r.nr, r.tid, r.brukernavn, r.bruker_no, r.arbeidsstasjon, r.handling,
                                    r.pasientnr1, r.lopenummer, r.detalj});
}

// Difference also takes its field names from here by index, so the first ten must keep this order.
QStringList AccessLogAudit::CsvHeader() {
  return {u"nr"_s,       u"tid_utc"_s,    u"brukernavn"_s, u"bruker_no"_s, u"arbeidsstasjon"_s, u"handling"_s,
          u"pasientnr1"_s, u"lopenummer"_s, u"detalj"_s,    u"hash"_s,      u"adresse"_s,        u"program"_s};
}

// The line carries no line end; that is left to the caller.
QString AccessLogAudit::CsvLine(const Row& r) {
  return QStringList{CsvField(r.nr),         CsvField(r.tid),        CsvField(r.brukernavn), CsvField(r.bruker_no),
                     CsvField(r.arbeidsstasjon), CsvField(r.handling), CsvField(r.pasientnr1),
                     CsvField(r.lopenummer), CsvField(r.detalj),     CsvField(r.hash),
                     CsvField(r.adresse),    CsvField(r.program)}
      .join(u',');
}

bool AccessLogAudit::Read(QSqlDatabase& db, bool server, const Filter& filter,
                          const std::function<void(const Row&)>& row, QString& error) {
  QStringList conditions;
  QVariantList values;
  // Zero is a number to filter by; only a negative value means every patient.
  if (filter.patient >= 0) {
    conditions << u"pasientnr1 = ?"_s;
    values << filter.patient;
  }
  if (!filter.user.isEmpty()) {
    conditions << u"upper(brukernavn) = upper(?)"_s;
    values << filter.user;
  }
  if (!filter.since.isEmpty()) {
    // An embedded database keeps the time as text, and the comparison is textual. A bare date is
    // the beginning of that day's times and sorts before them, so the whole day is included.
    conditions << (server ? u"tid >= cast(? as timestamp)"_s : u"tid >= ?"_s);
    values << filter.since;
  }
  QString sql = SelectRows(server);
  if (!conditions.isEmpty()) sql += u" where "_s + conditions.join(u" and "_s);
  sql += u" order by nr"_s;
  QSqlQuery q(db);
  // Set before the query runs: rows are handed on one at a time, so a long log need not be held in
  // memory.
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    error = ErrorOf(q.lastError());
    return false;
  }
  // The placeholders are positional, so the values must be in the order their conditions were
  // added.
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) {
    error = ErrorOf(q.lastError());
    return false;
  }
  while (q.next()) row(RowOf(q));
  // next() returns false both at the end and on a failed fetch. Without this check a log cut short
  // by an error would pass for a complete one; rows already given to the callback are not taken
  // back.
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
    // The callback cannot stop Read, so the rows after the first break are passed through
    // unjudged.
    if (broken) return;
    QString why;
    // Numbers run from 1 without gaps. With rows 1, 2 and 4, row 4 meets expected 3: the text
    // names 3 as missing, brokenRow is 4 and checked stays 2.
    if (r.nr.toLongLong() != expected)
      why = expected == 1 ? UI_TR("Lumetra", "loggen begynner ikke med rad 1")
                          : UI_TR("Lumetra", "rad %1 mangler foran den").arg(expected);
    else if (r.hash.toString() != LinkOf(previous, r))
      why = UI_TR("Lumetra", "hashen stemmer ikke med feltene og den forrige radens hash");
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
  // A log begins with the database: none at all, where the database carries its
  // clinic's identity, was emptied.
  QString clinic, why;
  if (verdict.intact && verdict.checked == 0 && ClinicIdentity::Read(db, !server, clinic, why)) {
    verdict.intact = false;
    verdict.brokenRow = 1;
    verdict.why = UI_TR("Lumetra", "loggen er tom, men databasen tilhører klinikk %1: loggen ble tømt").arg(clinic);
  }
  return true;
}

bool AccessLogAudit::Write(QSqlDatabase& db, bool server, AccessAction action, const QString& detail,
                           QString& error) {
  QString clinic, why;
  const bool known = ClinicIdentity::Read(db, !server, clinic, why);
  // The rows that make or upgrade the schema name the clinic: its log begins so.
  QString text = detail;
  // The clinic is put first because Insert cuts the detail at kDetailLength: a long detail loses
  // its end, not the clinic's name.
  if (known && (action == AccessAction::kSchemaCreated || action == AccessAction::kSchemaUpgraded))
    text = u"klinikk "_s + clinic + (detail.isEmpty() ? QString() : u"; "_s + detail);
  // The row must be in the log before it is shipped, so a failed insert returns here and sends
  // nothing.
  if (!Insert(db, server, action, OperatingSystemUser(), text, error)) return false;
  LogCollector::Process().Ship(db, server, clinic);  // the administrator's rows are autocommitted
  return true;
}

// Unlike Write, this does not ship the row to the collector itself.
bool AccessLogAudit::WriteAs(QSqlDatabase& db, AccessAction action, const QString& user, const QString& detail,
                             QString& error) {
  return Insert(db, false, action, user, detail, error);
}

int AccessLogAudit::RecentRows(QSqlDatabase& db, AccessAction action, const QString& workstation, int seconds) {
  QSqlQuery q(db);
  q.prepare(SqliteRecentLogRows());
  q.addBindValue(QString::fromLatin1(AccessActionName(action)));
  q.addBindValue(workstation);
  // The limit is written in UTC with milliseconds, the form of the log's own times.
  q.addBindValue(QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
  // A failed prepare also ends here, as exec() then fails. WriteRefusedLogin takes -1 as a reason
  // to hold the refusal instead of writing it.
  if (!q.exec() || !q.next()) return -1;
  return q.value(0).toInt();
}

namespace {

// The quotes keep an empty text, shown as "", apart from a NULL.
QString Shown(const QVariant& v) { return v.isNull() ? u"NULL"_s : u"\""_s + v.toString() + u'"'; }

// The first field in which two rows differ, as "name: a, the copy: b"; empty when they agree.
QString Difference(const AccessLogAudit::Row& a, const AccessLogAudit::Row& b) {
  const QStringList names = AccessLogAudit::CsvHeader();
  const QVariant fa[] = {a.nr, a.tid, a.brukernavn, a.bruker_no, a.arbeidsstasjon, a.handling, a.pasientnr1,
                         a.lopenummer, a.detalj, a.hash};
  const QVariant fb[] = {b.nr, b.tid, b.brukernavn, b.bruker_no, b.arbeidsstasjon, b.handling, b.pasientnr1,
                         b.lopenummer, b.detalj, b.hash};
  // Ten fields are compared, the hash included but not adresse and program. They are compared as
  // text, so a number from the database equals the same digits from a file; NULL and an empty text
  // differ.
  for (int i = 0; i < 10; ++i)
    if (fa[i].isNull() != fb[i].isNull() || (!fa[i].isNull() && fa[i].toString() != fb[i].toString()))
      return UI_TR("Lumetra", "%1 er %2, kopien har %3").arg(names[i], Shown(fa[i]), Shown(fb[i]));
  return {};
}

}  // namespace

bool AccessLogAudit::Against(QSqlDatabase& db, bool server, const QStringList& files, Comparison& result,
                             QString& error) {
  result = {};
  // The copy: each row once (a row sent again is the same row), in the order each
  // workstation sent them.
  std::map<qint64, Row> copy;
  // One finding is kept per row, and the map's order later puts the lowest number first.
  std::map<qint64, QString> found;  // by row number: what is wrong
  QHash<QString, qint64> lastOfWorkstation;
  // The order marks carry over from file to file, so the files must be given in the order they
  // were written.
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      error = UI_TR("Lumetra", "kan ikke lese %1: %2").arg(path, file.errorString());
      return false;
    }
    while (!file.atEnd()) {
      const std::optional<Row> row = SyslogFrame::RowOf(file.readLine());
      // Lines that do not yield a row of the log are passed over, not reported.
      if (!row) continue;
      const qint64 nr = row->nr.toLongLong();
      const auto known = copy.find(nr);
      // A repeated row is harmless when its fields agree. When they differ, the first one read
      // stays the reference for the log.
      if (known != copy.end()) {
        if (!Difference(known->second, *row).isEmpty() && !found.count(nr))
          found[nr] = UI_TR("Lumetra", "rad %1 står to ganger i kopien med andre felt").arg(nr);
        continue;
      }
      const QString workstation = row->arbeidsstasjon.toString();
      // The highest number so far from this workstation. If 5, 9, 7 arrive, 7 is reported and the
      // mark stays at 9, so a following 8 is reported too.
      const qint64 before = lastOfWorkstation.value(workstation, 0);
      if (nr < before)
        found[nr] = UI_TR("Lumetra", "rad %1 kom til loggsamleren etter rad %2 fra samme arbeidsstasjon: i feil rekkefølge")
                        .arg(nr)
                        .arg(before);
      else
        lastOfWorkstation[workstation] = nr;
      copy.emplace(nr, *row);
    }
  }
  result.copied = static_cast<qint64>(copy.size());
  qint64 newest = 0, rows = 0;
  std::set<qint64> inLog;
  const bool read = Read(db, server, {}, [&](const Row& r) {
    const qint64 nr = r.nr.toLongLong();
    ++rows;
    newest = std::max(newest, nr);
    inLog.insert(nr);
    const auto sent = copy.find(nr);
    if (sent == copy.end()) {
      // The database wrote such a row without the program, so its absence from the copy is listed
      // apart and is no finding. The constant must match the text in the server's trigger function
      // exactly.
      if (r.detalj.toString() == QLatin1StringView(kOutsideDetail))
        result.outside << UI_TR("Lumetra", "rad %1: %2 av undersøkelse %3, skrevet av databasen for %4 uten programmet")
                              .arg(nr)
                              .arg(r.handling.toString(), r.lopenummer.toString(), r.brukernavn.toString());
      else if (!found.count(nr))
        found[nr] = UI_TR("Lumetra", "rad %1 er ikke i kopien: lagt til i loggen, eller aldri sendt").arg(nr);
      return;
    }
    const QString difference = Difference(r, sent->second);
    // An altered row replaces an earlier finding on the same number; a row that agrees counts as
    // checked only if the copy raised nothing about it.
    if (!difference.isEmpty()) found[nr] = UI_TR("Lumetra", "rad %1 ble endret: %2").arg(nr).arg(difference);
    else if (!found.count(nr)) ++result.checked;
  }, error);
  if (!read) return false;
  const qint64 copyNewest = copy.empty() ? 0 : copy.rbegin()->first;
  // An emptied log gets one finding, under row 1, instead of one for every row of the copy.
  if (rows == 0 && !copy.empty()) {
    found[1] = UI_TR("Lumetra", "loggen er tom: kopien har %1 rader, til og med rad %2 (loggen ble tømt)")
                   .arg(copy.size())
                   .arg(copyNewest);
  } else {
    for (const auto& [nr, row] : copy) {
      if (inLog.count(nr) || found.count(nr)) continue;
      // Past the log's end one finding covers the rest: if the log ends at 90 and the copy holds
      // 91 to 95, it names 91 to 95 and the loop stops. A gap below the end is reported row by
      // row.
      if (nr > newest) {
        found[nr] = UI_TR("Lumetra", "radene %1 til %2 er i kopien, loggen slutter ved rad %3: de nyeste radene ble "
                                     "fjernet, eller en eldre kopi av databasen ble satt tilbake")
                        .arg(nr)
                        .arg(copyNewest)
                        .arg(newest);
        break;
      }
      found[nr] = UI_TR("Lumetra", "rad %1 mangler: kopien har den (%2 av %3)").arg(nr).arg(row.handling.toString(),
                                                                              row.brukernavn.toString());
    }
  }
  for (const auto& [nr, what] : found) {
    if (result.findings.isEmpty()) result.firstRow = nr;
    result.findings << what;
  }
  // Findings do not make the call fail; the caller must look at result.findings. With none,
  // firstRow stays unset.
  return true;
}

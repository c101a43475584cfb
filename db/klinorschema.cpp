#include "db/klinorschema.h"

#include "db/accesslogschema.h"

#include "exam/perimetrifields.h"
#include "platform/database/passwordhash.h"
#include "platform/database/sqliteengine.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

QString ErrorOf(const QSqlQuery& q) {
  return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}

QString PerimetriInfoTable() {
  QStringList columns = {u"PASIENTNR1 INTEGER NOT NULL"_s, u"lagret TEXT NOT NULL"_s,
                         u"lopenummer INTEGER PRIMARY KEY"_s};
  for (const PerimetriField& f : kPerimetriFields) {
    const QString type = f.kind == PerimetriField::kText  ? u"TEXT"_s
                         : f.kind == PerimetriField::kF32 ? u"REAL"_s
                                                          : u"INTEGER"_s;
    columns << QString::fromLatin1(f.name) + u' ' + type;
  }
  return u"CREATE TABLE klinor.perimetriInfo ("_s + columns.join(u", "_s) + u')';
}

}  // namespace

QStringList KlinorSchema::Statements() {
  QStringList statements = {
      u"CREATE TABLE klinor.pasient_nr (pasientnr1 INTEGER PRIMARY KEY, etternavn TEXT, "
      u"fornavn TEXT, fodselsdato TEXT, personnummer INTEGER, kjonn INTEGER, adresse TEXT, "
      u"telefon TEXT, sivilstatus INTEGER, stillingskategori INTEGER, postnummer TEXT, sted TEXT, "
      u"kommune TEXT, arbeidsgiver TEXT, arbeidsgiver_adresse TEXT, telefon_arbeidsgiver TEXT, "
      u"fast_lege INTEGER, frikort INTEGER, cave TEXT)"_s,
      u"CREATE INDEX klinor.pasient_nr_navn ON pasient_nr (etternavn, fornavn)"_s,
      u"CREATE INDEX klinor.pasient_nr_fodt ON pasient_nr (fodselsdato)"_s,
      u"CREATE TABLE klinor.timeplan (TIMEPLAN_LOPENR INTEGER PRIMARY KEY, RESSURS_ID INTEGER, "
      u"ARBEIDER_FRA TEXT, ARBEIDER_TIL TEXT)"_s,
      u"CREATE INDEX klinor.timeplan_ressurs ON timeplan (RESSURS_ID, ARBEIDER_FRA)"_s,
      u"CREATE TABLE klinor.beh_gruppe (BEHANDLINGSDRUPPE_ID_IDENTIFIS INTEGER PRIMARY KEY, "
      u"NAVN_BEHANDLINGSGRUPPE_ANGIR TEXT)"_s,
      u"CREATE TABLE klinor.pasienter_i_timeplan (id INTEGER PRIMARY KEY, TIMEPLAN_LOPENR INTEGER, "
      u"PASIENTNR1 INTEGER, etternavn TEXT, fornavn TEXT, fodselsdato TEXT, PASIENT_TIME_FRA TEXT, "
      u"PASIENT_TIME_TIL TEXT, opptattkode INTEGER, BEHANDLINGSKODE INTEGER, LOPENR_SOKNAD INTEGER)"_s,
      u"CREATE INDEX klinor.pasienter_i_timeplan_plan ON pasienter_i_timeplan "
      u"(TIMEPLAN_LOPENR, PASIENT_TIME_FRA)"_s,
      u"CREATE TABLE klinor.konsultasjon (id INTEGER PRIMARY KEY, pasientnr1 INTEGER, "
      u"KONSDATO TEXT, BRUKER_NO INTEGER, soknad_lopenr INTEGER)"_s,
      u"CREATE INDEX klinor.konsultasjon_tid ON konsultasjon (KONSDATO)"_s,
      u"CREATE INDEX klinor.konsultasjon_bruker ON konsultasjon (BRUKER_NO, KONSDATO)"_s,
      PerimetriInfoTable(),
      u"CREATE INDEX klinor.perimetriInfo_pasient ON perimetriInfo (PASIENTNR1)"_s,
      AccessLogSchema::SqlitePointTable(u"perimetriData"_s),
      u"CREATE TABLE klinor.sekvens (navn TEXT PRIMARY KEY, verdi INTEGER NOT NULL)"_s,
      u"INSERT INTO klinor.sekvens VALUES ('perimetriPas', 0)"_s,
      u"CREATE TABLE klinor.bruker (brukernavn TEXT PRIMARY KEY, bruker_no INTEGER NOT NULL UNIQUE, "
      u"passord_hash TEXT NOT NULL)"_s,
  };
  statements += AccessLogSchema::SqliteStatements();
  statements << u"PRAGMA klinor.user_version = %1"_s.arg(SqliteEngine::kSchemaVersion);
  return statements;
}

bool KlinorSchema::Create(const QString& path, QString& error) {
  if (QFileInfo::exists(path)) {
    error = u"%1 exists already; it is left as it is."_s.arg(path);
    return false;
  }
  const QString name = u"lumetra-schema"_s;
  bool ok = SqliteEngine::OpenConnection(name, path, false, error);
  if (ok) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    ok = db.transaction();
    for (const QString& sql : Statements()) {
      if (!ok) break;
      QSqlQuery q(db);
      ok = q.exec(sql);
      if (!ok) error = ErrorOf(q);
    }
    ok = ok && db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  if (!ok) QFile::remove(path);
  return ok;
}

bool KlinorSchema::Open(const QString& connectionName, const QString& path, QString& error) {
  return SqliteEngine::OpenConnection(connectionName, path, true, error);
}

bool KlinorSchema::OpenCurrent(const QString& connectionName, const QString& path, QString& error) {
  if (!Open(connectionName, path, error)) {
    error = u"%1 is not a clinic database: %2"_s.arg(path, error);
    return false;
  }
  int version = -1;
  {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (q.exec(u"PRAGMA klinor.user_version"_s) && q.next()) version = q.value(0).toInt();
    else error = u"%1 is not a clinic database: %2"_s.arg(path, ErrorOf(q));
  }
  if (version == SqliteEngine::kSchemaVersion) return true;
  if (version >= 0) {
    error = version > SqliteEngine::kSchemaVersion
                ? u"%1 was made by a newer Lumetra (schema version %2; this one knows %3)."_s.arg(path)
                      .arg(version).arg(SqliteEngine::kSchemaVersion)
                : u"%1 is not a clinic database (schema version %2)."_s.arg(path).arg(version);
  }
  QSqlDatabase::database(connectionName, false).close();
  QSqlDatabase::removeDatabase(connectionName);
  return false;
}

bool KlinorSchema::AddUser(QSqlDatabase& db, const QString& name, int number, const QString& password,
                           QString& error) {
  if (name.trimmed().isEmpty() || password.isEmpty()) {
    error = u"The user name and the password must not be empty."_s;
    return false;
  }
  const QByteArray hash = PasswordHash::Make(password);
  if (hash.isEmpty()) {
    error = u"The password could not be hashed."_s;
    return false;
  }
  QSqlQuery q(db);
  q.prepare(u"INSERT INTO klinor.bruker (brukernavn, bruker_no, passord_hash) VALUES (?, ?, ?)"_s);
  q.addBindValue(name.trimmed().toUpper());
  q.addBindValue(number);
  q.addBindValue(QString::fromLatin1(hash));
  if (!q.exec()) {
    error = ErrorOf(q);
    return false;
  }
  return true;
}

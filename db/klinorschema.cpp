/*
 * Makes, opens and upgrades the embedded clinic database, a SQLite file attached under the name
 * klinor. A new file gets the tables of the first version and then the same numbered steps from
 * KlinorSchemaSteps that an upgrade runs, so both ways lead to one schema. The file's user_version
 * tells which steps it has; OpenCurrent compares it with kSchemaVersion and Upgrade starts from
 * it. Create and Upgrade each work in one transaction on a connection of their own, which they
 * remove before returning, while Open and OpenCurrent leave theirs to the caller on success.
 */
#include "db/klinorschema.h"

#include "db/klinorschemasteps.h"

#include "db/perimetricolumns.h"
#include "platform/database/clinicidentity.h"
#include "platform/database/passwordhash.h"
#include "platform/database/sqliteengine.h"
#include "platform/system/uitext.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

QString NotAClinicDatabase(const QString& path, const QString& reason) {
  return UI_TR("Lumetra", "%1 er ingen klinikkdatabase: %2").arg(path, reason);
}

QString NoClinicVersion(const QString& path, int version) {
  return UI_TR("Lumetra", "%1 er ingen klinikkdatabase (skjemaversjon %2).").arg(path).arg(version);
}

QString MadeByANewerLumetra(const QString& path, int version) {
  return UI_TR("Lumetra", "%1 ble laget av en nyere Lumetra (skjemaversjon %2; denne kjenner %3).")
      .arg(path)
      .arg(version)
      .arg(SqliteEngine::kSchemaVersion);
}

// Prefers the database's own message and falls back to Qt's combined text when the driver gave
// none.
QString ErrorOf(const QSqlQuery& q) {
  return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}

// Builds the header table from three fixed columns followed by one for each entry of
// kPerimetriColumns, in that order. A kind that is neither kText nor kF32 becomes INTEGER. A
// change to that list changes new databases only; existing files need a schema step for it.
QString PerimetriInfoTable() {
  QStringList columns = {u"PASIENTNR1 INTEGER NOT NULL"_s, u"lagret TEXT NOT NULL"_s,
                         u"lopenummer INTEGER PRIMARY KEY"_s};
  for (const PerimetriColumn& f : kPerimetriColumns) {
    const QString type = f.kind == PerimetriColumn::kText  ? u"TEXT"_s
                         : f.kind == PerimetriColumn::kF32 ? u"REAL"_s
                                                          : u"INTEGER"_s;
    columns << QString::fromLatin1(f.name) + u' ' + type;
  }
  return u"CREATE TABLE klinor.perimetriInfo ("_s + columns.join(u", "_s) + u')';
}

}  // namespace

// The literal list is the schema as it stood at kFirstVersion. Later changes belong in a new step,
// not here: an edit to these tables would never reach existing files, and a step adding the same
// thing would then fail on a new one.
QStringList KlinorSchema::Statements(int version) {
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
      u"CREATE TABLE klinor.perimetriData (lopenummer INTEGER NOT NULL, indexno INTEGER NOT NULL, "
      u"PointCoordinateX INTEGER, PointCoordinateY INTEGER, PointBasedB1 INTEGER, "
      u"PointBasedB2 INTEGER, PointBasedB3 INTEGER, PointBasePres INTEGER, PointBasePrim INTEGER, "
      u"PointBaseFluct INTEGER, PointBaseNorm REAL, PRIMARY KEY (lopenummer, indexno)) WITHOUT ROWID"_s,
      u"CREATE TABLE klinor.sekvens (navn TEXT PRIMARY KEY, verdi INTEGER NOT NULL)"_s,
      u"INSERT INTO klinor.sekvens VALUES ('perimetriPas', 0)"_s,
      u"CREATE TABLE klinor.bruker (brukernavn TEXT PRIMARY KEY, bruker_no INTEGER NOT NULL UNIQUE, "
      u"passord_hash TEXT NOT NULL)"_s,
  };
  // Takes the steps above kFirstVersion up to and including version: for 9, steps 10 and 11 are
  // left out, so perimetri_utstyr has no vfi column.
  statements << KlinorSchemaSteps::Statements(SchemaEngine::kSqlite, KlinorSchemaSteps::kFirstVersion, version);
  statements << u"PRAGMA klinor.user_version = %1"_s.arg(version);
  return statements;
}

bool KlinorSchema::Create(const QString& path, QString& error) {
  // This return comes before any cleanup, so a file that was already there is never removed by the
  // failure path below.
  if (QFileInfo::exists(path)) {
    error = UI_TR("Lumetra", "%1 finnes allerede; den blir stående som den er.").arg(path);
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
    // Comes after the statements because step 6 makes the clinic's identity, and before the commit
    // so that the stamp belongs to the same transaction.
    ok = ok && ClinicIdentity::StampFile(db, error);
    ok = ok && db.commit();
    db.close();
  }
  // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; db and the
  // queries ended with the block above.
  QSqlDatabase::removeDatabase(name);
  // A half-made file left behind would make the next Create refuse the path.
  if (!ok) QFile::remove(path);
  return ok;
}

bool KlinorSchema::Open(const QString& connectionName, const QString& path, QString& error) {
  return SqliteEngine::OpenConnection(connectionName, path, true, error);
}

bool KlinorSchema::OpenCurrent(const QString& connectionName, const QString& path, QString& error) {
  if (!Open(connectionName, path, error)) {
    error = NotAClinicDatabase(path, error);
    return false;
  }
  // Stays -1 when the version cannot be read; error is then already set and the choice of message
  // below is skipped.
  int version = -1;
  {
    // The block ends this query before the connection is closed and removed further down.
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (q.exec(u"PRAGMA klinor.user_version"_s) && q.next()) version = q.value(0).toInt();
    else error = NotAClinicDatabase(path, ErrorOf(q));
  }
  if (version == SqliteEngine::kSchemaVersion) return true;
  if (version >= 0) {
    // SQLite reports 0 for a file that never set user_version; a number below kFirstVersion is
    // taken as no clinic database, and one from there up to the current version as an older one
    // that can be upgraded.
    error = version > SqliteEngine::kSchemaVersion ? MadeByANewerLumetra(path, version)
            : version >= KlinorSchemaSteps::kFirstVersion
                ? UI_TR("Lumetra", "%1 har den eldre skjemaversjonen %2; gi den versjon %3 med: lumetra-admin upgrade %1")
                      .arg(path)
                      .arg(version)
                      .arg(SqliteEngine::kSchemaVersion)
                : NoClinicVersion(path, version);
  }
  QSqlDatabase::database(connectionName, false).close();
  QSqlDatabase::removeDatabase(connectionName);
  return false;
}

// The name is stored trimmed and in upper case, so " lege1 " and "LEGE1" are the same primary key
// and the second insert fails with the database's message, as does a number already in use. The
// password is hashed exactly as given, spaces included.
bool KlinorSchema::AddUser(QSqlDatabase& db, const QString& name, int number, const QString& password,
                           QString& error) {
  if (name.trimmed().isEmpty() || password.isEmpty()) {
    error = UI_TR("Lumetra", "Brukernavnet og passordet kan ikke være tomme.");
    return false;
  }
  const QByteArray hash = PasswordHash::Make(password);
  if (hash.isEmpty()) {
    error = UI_TR("Lumetra", "Passordet kunne ikke hashes.");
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

// Pass applied in empty: the steps append to it, and whether it is empty decides if the file is
// stamped again.
bool KlinorSchema::Upgrade(const QString& path, QStringList& applied, QString& error) {
  if (!QFileInfo(path).isFile()) {
    error = UI_TR("Lumetra", "%1 finnes ikke.").arg(path);
    return false;
  }
  const QString name = u"lumetra-upgrade"_s;
  if (!Open(name, path, error)) {
    error = NotAClinicDatabase(path, error);
    return false;
  }
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlQuery q(db);
    // The write lock first: no other workstation stores while the steps run.
    ok = q.exec(u"BEGIN IMMEDIATE"_s);
    int version = -1;
    // Read under the write lock, so another upgrade cannot change the version between this check
    // and the steps.
    if (ok && (ok = q.exec(u"PRAGMA klinor.user_version"_s) && q.next())) version = q.value(0).toInt();
    if (!ok) error = u"%1: %2"_s.arg(path, ErrorOf(q));
    q.finish();
    if (ok && version > SqliteEngine::kSchemaVersion) {
      error = MadeByANewerLumetra(path, version);
      ok = false;
    } else if (ok && version < KlinorSchemaSteps::kFirstVersion) {
      error = NoClinicVersion(path, version);
      ok = false;
    }
    // Runs each step above version: a file at 8 gets 9, 10 and 11. It has no upper limit, so
    // kSchemaVersion, written below, must equal the last step's number.
    ok = ok && KlinorSchemaSteps::Apply(db, SchemaEngine::kSqlite, version, applied, error);
    ok = ok && (applied.isEmpty() || ClinicIdentity::StampFile(db, error));
    // user_version is part of the transaction in SQLite, so a rollback restores the old number
    // along with the old tables.
    if (ok && !(ok = q.exec(u"PRAGMA klinor.user_version = %1"_s.arg(SqliteEngine::kSchemaVersion))))
      error = ErrorOf(q);
    if (ok && !(ok = q.exec(u"COMMIT"_s))) error = ErrorOf(q);
    if (!ok) {
      // The steps listed so far are undone by the rollback, so the caller must not see them as
      // taken.
      applied.clear();
      QSqlQuery(db).exec(u"ROLLBACK"_s);
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

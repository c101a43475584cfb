#include "db/klinorschemasteps.h"

#include "db/accesslogschema.h"
#include "platform/system/uitext.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// An examination is the patient's test of one eye at one moment: what the
// series refuses twice, and what a save that is repeated after an unknown
// commit finds again instead of storing a second copy.
const QString kIdentity =
    u"PASIENTNR1, TestIdfTestDateYear, TestIdfTestDateMonth, TestIdfTestDateDay, "
    u"TestIdfTestTimeHour, TestIdfTestTimeMinute, TestIdfTestTimeSecond, TestIdfEye"_s;

std::vector<KlinorSchemaStep> Build() {
  std::vector<KlinorSchemaStep> steps;

  steps.push_back({
      2,
      UI_TEXT("Lumetra", "en undersøkelse (pasient, testdato og -tid, øye) lagres høyst én gang"),
      {u"CREATE UNIQUE INDEX klinor.perimetriInfo_identitet ON perimetriInfo ("_s + kIdentity + u')'},
      {u"CREATE UNIQUE INDEX perimetriInfo_identitet ON klinor.perimetriInfo ("_s + kIdentity + u')'},
      u"select printf(?, PASIENTNR1, printf('%04d', TestIdfTestDateYear), printf('%02d', TestIdfTestDateMonth), "
      u"printf('%02d', TestIdfTestDateDay), printf('%02d', TestIdfTestTimeHour), "
      u"printf('%02d', TestIdfTestTimeMinute), printf('%02d', TestIdfTestTimeSecond), "
      u"case when TestIdfEye between 33 and 126 then char(TestIdfEye) else TestIdfEye end, "
      u"group_concat(lopenummer, ', ')) "
      u"from (select * from klinor.perimetriInfo order by lopenummer) group by "_s +
          kIdentity + u" having count(*) > 1 order by "_s + kIdentity,
      u"select format(?::text, PASIENTNR1, "
      u"lpad(TestIdfTestDateYear::text, 4, '0'), lpad(TestIdfTestDateMonth::text, 2, '0'), "
      u"lpad(TestIdfTestDateDay::text, 2, '0'), lpad(TestIdfTestTimeHour::text, 2, '0'), "
      u"lpad(TestIdfTestTimeMinute::text, 2, '0'), lpad(TestIdfTestTimeSecond::text, 2, '0'), "
      u"case when TestIdfEye between 33 and 126 then chr(TestIdfEye) else TestIdfEye::text end, "
      u"string_agg(lopenummer::text, ', ' order by lopenummer)) "
      u"from klinor.perimetriInfo group by "_s +
          kIdentity + u" having count(*) > 1 order by "_s + kIdentity,
      UI_TEXT("Lumetra",
              "klinor.perimetriInfo har undersøkelser mer enn én gang (samme pasient, testdato og -tid og øye); "
              "fjern kopiene og oppdater igjen:\n  %1"),
      UI_TEXT("Lumetra", "pasient %s, %s-%s-%s %s:%s:%s, øye %s: undersøkelser %s"),
  });

  steps.push_back({
      3,
      UI_TEXT("Lumetra", "tilgangsloggen (tilgangslogg) med sin hashkjede; punktrader bundet til sin undersøkelse"),
      AccessLogSchema::SqliteStep(),
      AccessLogSchema::ServerStep(),
      {},
      {},
      {},
  });

  // The key that bound each point row to its header checked every row on its
  // own; a save's points are one statement, so they are checked once, together.
  // A trigger's query is planned once a session, perhaps while the tables are
  // small: these keep to the indexes, so a check stays a probe as they grow.
  steps.push_back({
      4,
      UI_TEXT("Lumetra", "punktrader kontrollert mot sin undersøkelse én gang per setning"),
      {},
      {
          u"ALTER TABLE klinor.perimetriData DROP CONSTRAINT perimetriData_hode"_s,
          // Every point row written joins a header stored in the same transaction.
          u"CREATE FUNCTION klinor.perimetriData_hode() RETURNS trigger LANGUAGE plpgsql "
          u"SET search_path = pg_catalog, pg_temp SET enable_seqscan = off AS $$ DECLARE uten integer; BEGIN "
          u"SELECT n.lopenummer INTO uten FROM (SELECT DISTINCT p.lopenummer, p.lagret_i FROM nye p) n "
          u"WHERE NOT EXISTS (SELECT 1 FROM klinor.perimetriInfo i WHERE i.lopenummer = n.lopenummer "
          u"AND i.lagret_i = n.lagret_i) LIMIT 1; "
          u"IF FOUND THEN RAISE EXCEPTION 'points of examination % violate perimetridata_hode: they join "
          u"their examination only in the transaction that stores it', uten USING ERRCODE = '23503'; END IF; "
          u"RETURN NULL; END $$"_s,
          u"CREATE TRIGGER perimetriData_hode AFTER INSERT ON klinor.perimetriData REFERENCING NEW TABLE AS nye "
          u"FOR EACH STATEMENT EXECUTE FUNCTION klinor.perimetriData_hode()"_s,
          u"CREATE TRIGGER perimetriData_hode_endret AFTER UPDATE ON klinor.perimetriData "
          u"REFERENCING NEW TABLE AS nye FOR EACH STATEMENT EXECUTE FUNCTION klinor.perimetriData_hode()"_s,
          // A header removed takes its points with it, as the owner of the tables.
          u"CREATE FUNCTION klinor.perimetriInfo_punkter() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
          u"SET search_path = pg_catalog, pg_temp SET enable_seqscan = off AS $$ BEGIN "
          u"DELETE FROM klinor.perimetriData d USING borte b WHERE d.lopenummer = b.lopenummer "
          u"AND d.lagret_i = b.lagret_i; RETURN NULL; END $$"_s,
          u"CREATE TRIGGER perimetriInfo_punkter AFTER DELETE ON klinor.perimetriInfo REFERENCING OLD TABLE AS borte "
          u"FOR EACH STATEMENT EXECUTE FUNCTION klinor.perimetriInfo_punkter()"_s,
          // A header's key does not change under its points.
          u"CREATE FUNCTION klinor.perimetriInfo_nokkel() RETURNS trigger LANGUAGE plpgsql "
          u"SET search_path = pg_catalog, pg_temp SET enable_seqscan = off AS $$ DECLARE bundet integer; BEGIN "
          u"SELECT o.lopenummer INTO bundet FROM (SELECT DISTINCT f.lopenummer, f.lagret_i FROM fore f) o "
          u"WHERE EXISTS (SELECT 1 FROM klinor.perimetriData d WHERE d.lopenummer = o.lopenummer "
          u"AND d.lagret_i = o.lagret_i) AND NOT EXISTS (SELECT 1 FROM klinor.perimetriInfo i "
          u"WHERE i.lopenummer = o.lopenummer AND i.lagret_i = o.lagret_i) LIMIT 1; "
          u"IF FOUND THEN RAISE EXCEPTION 'examination % keeps its points: perimetridata_hode', bundet "
          u"USING ERRCODE = '23503'; END IF; RETURN NULL; END $$"_s,
          u"CREATE TRIGGER perimetriInfo_nokkel AFTER UPDATE ON klinor.perimetriInfo REFERENCING OLD TABLE AS fore "
          u"FOR EACH STATEMENT EXECUTE FUNCTION klinor.perimetriInfo_nokkel()"_s,
      },
      {},
      {},
      {},
  });

  steps.push_back({
      5,
      UI_TEXT("Lumetra", "tilgangsloggens lenke beregnet i selve triggeren"),
      {},
      AccessLogSchema::ServerChainInPlaceStep(),
      {},
      {},
      {},
  });

  // The clinic's own identity, random, made once: what this database is, whatever
  // path or server name reaches it. The file's header takes it too (ClinicIdentity).
  steps.push_back({
      6,
      UI_TEXT("Lumetra", "klinikkens identitet"),
      {
          u"CREATE TABLE klinor.klinikk (rad INTEGER PRIMARY KEY CHECK (rad = 1), identitet TEXT NOT NULL)"_s,
          u"INSERT INTO klinor.klinikk VALUES (1, lower(hex(randomblob(16))))"_s,
          u"CREATE TRIGGER klinor.klinikk_fast_endret BEFORE UPDATE ON klinikk "
          u"BEGIN SELECT RAISE(ABORT, 'the clinic identity does not change'); END"_s,
          u"CREATE TRIGGER klinor.klinikk_fast_fjernet BEFORE DELETE ON klinikk "
          u"BEGIN SELECT RAISE(ABORT, 'the clinic identity does not change'); END"_s,
      },
      {
          u"ALTER TABLE klinor.skjema ADD COLUMN klinikk text NOT NULL "
          u"DEFAULT replace(gen_random_uuid()::text, '-', '')"_s,
      },
      {},
      {},
      {},
  });

  steps.push_back({
      7,
      UI_TEXT("Lumetra", "en klinikkserver logger lagrede og fjernede undersøkelser selv; en arbeidsstasjon logger bare sine egne hendelser"),
      {},
      AccessLogSchema::ServerOwnRowsStep(),
      {},
      {},
      {},
  });

  // The clinician's shaping of a trend, kept with the examination: left out (with
  // the reason) or the eye's baseline, with who chose and when. The row goes with
  // its examination. On a server the row names the session's own user and the
  // server's time, whatever the workstation sends; the clinicians have it.
  steps.push_back({
      8,
      UI_TEXT("Lumetra", "klinikerens valg for trenden (perimetri_trend)"),
      {
          u"CREATE TABLE klinor.perimetri_trend (lopenummer INTEGER PRIMARY KEY "
          u"REFERENCES perimetriInfo (lopenummer) ON DELETE CASCADE, "
          u"valg TEXT NOT NULL CHECK (valg IN ('utelatt', 'grunnlinje')), grunn TEXT, "
          u"bruker_no INTEGER NOT NULL, brukernavn TEXT NOT NULL, endret TEXT NOT NULL)"_s,
      },
      {
          u"CREATE TABLE klinor.perimetri_trend (lopenummer integer PRIMARY KEY "
          u"REFERENCES klinor.perimetriInfo (lopenummer) ON DELETE CASCADE, "
          u"valg text NOT NULL CHECK (valg IN ('utelatt', 'grunnlinje')), grunn text, "
          u"bruker_no integer NOT NULL, brukernavn text NOT NULL, endret timestamp(0) NOT NULL)"_s,
          u"CREATE FUNCTION klinor.perimetri_trend_hvem() RETURNS trigger LANGUAGE plpgsql "
          u"SET search_path = pg_catalog, pg_temp AS $$ BEGIN "
          u"NEW.brukernavn := session_user; NEW.endret := localtimestamp(0); "
          u"NEW.bruker_no := coalesce((SELECT b.bruker_no FROM klinor.bruker b WHERE b.brukernavn = session_user), -1); "
          u"RETURN NEW; END $$"_s,
          u"CREATE TRIGGER perimetri_trend_hvem BEFORE INSERT OR UPDATE ON klinor.perimetri_trend "
          u"FOR EACH ROW EXECUTE FUNCTION klinor.perimetri_trend_hvem()"_s,
          // The clinicians there are: those of the user table with a login role.
          u"DO $$ DECLARE r record; BEGIN FOR r IN SELECT b.brukernavn FROM klinor.bruker b "
          u"JOIN pg_catalog.pg_roles g ON g.rolname = b.brukernavn LOOP "
          u"EXECUTE format('GRANT SELECT, INSERT, DELETE ON klinor.perimetri_trend TO %I', r.brukernavn); "
          u"END LOOP; END $$"_s,
      },
      {},
      {},
      {},
  });

  // The source device of an imported examination (its Manufacturer, Model Name
  // and Software Versions), kept beside the examination, whose own columns stay
  // as they are; it leaves with the examination.
  steps.push_back({
      9,
      UI_TEXT("Lumetra", "kildeapparatet til en importert undersøkelse (perimetri_utstyr)"),
      {
          u"CREATE TABLE klinor.perimetri_utstyr (lopenummer INTEGER PRIMARY KEY, produsent TEXT, modell TEXT, "
          u"programvare TEXT)"_s,
          u"CREATE TRIGGER klinor.perimetri_utstyr_borte AFTER DELETE ON perimetriInfo "
          u"BEGIN DELETE FROM perimetri_utstyr WHERE lopenummer = OLD.lopenummer; END"_s,
      },
      {
          u"CREATE TABLE klinor.perimetri_utstyr (lopenummer integer PRIMARY KEY REFERENCES "
          u"klinor.perimetriInfo (lopenummer) ON DELETE CASCADE, produsent text, modell text, programvare text)"_s,
          // The clinicians there are: those of the user table with a login role.
          u"DO $$ DECLARE r record; BEGIN FOR r IN SELECT b.brukernavn FROM klinor.bruker b "
          u"JOIN pg_catalog.pg_roles g ON g.rolname = b.brukernavn LOOP "
          u"EXECUTE format('GRANT SELECT, INSERT ON klinor.perimetri_utstyr TO %I', r.brukernavn); "
          u"END LOOP; END $$"_s,
      },
      {},
      {},
      {},
  });

  // The visual field index the source device reported, beside the device.
  steps.push_back({
      10,
      UI_TEXT("Lumetra", "kildeapparatets egen synsfeltindeks (perimetri_utstyr.vfi)"),
      {u"ALTER TABLE klinor.perimetri_utstyr ADD COLUMN vfi REAL"_s},
      {u"ALTER TABLE klinor.perimetri_utstyr ADD COLUMN vfi real"_s},
      {},
      {},
      {},
  });

  // The worklist booking an examination was made for: the Accession Number and
  // Study Instance UID the worklist served, kept beside the examination so that
  // its export names the booked study; the row leaves with the examination.
  steps.push_back({
      11,
      UI_TEXT("Lumetra", "arbeidslistebestillingen til en undersøkelse (perimetri_bestilling)"),
      {
          u"CREATE TABLE klinor.perimetri_bestilling (lopenummer INTEGER PRIMARY KEY "
          u"REFERENCES perimetriInfo (lopenummer) ON DELETE CASCADE, "
          u"aksesjonsnummer TEXT NOT NULL CHECK (length(aksesjonsnummer) BETWEEN 1 AND 16), "
          u"studie_uid TEXT NOT NULL CHECK (length(studie_uid) BETWEEN 1 AND 64))"_s,
      },
      {
          u"CREATE TABLE klinor.perimetri_bestilling (lopenummer integer PRIMARY KEY REFERENCES "
          u"klinor.perimetriInfo (lopenummer) ON DELETE CASCADE, "
          u"aksesjonsnummer text NOT NULL CHECK (length(aksesjonsnummer) BETWEEN 1 AND 16), "
          u"studie_uid text NOT NULL CHECK (length(studie_uid) BETWEEN 1 AND 64))"_s,
          // The clinicians there are: those of the user table with a login role.
          u"DO $$ DECLARE r record; BEGIN FOR r IN SELECT b.brukernavn FROM klinor.bruker b "
          u"JOIN pg_catalog.pg_roles g ON g.rolname = b.brukernavn LOOP "
          u"EXECUTE format('GRANT SELECT, INSERT ON klinor.perimetri_bestilling TO %I', r.brukernavn); "
          u"END LOOP; END $$"_s,
      },
      {},
      {},
      {},
  });

  return steps;
}

// Prefers the database's own words to Qt's combined text, and folds line breaks and runs of blanks
// into single spaces.
QString ErrorOf(const QSqlQuery& q) {
  return (q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText())
      .simplified();
}

}  // namespace

const std::vector<KlinorSchemaStep>& KlinorSchemaSteps::All() {
  static const std::vector<KlinorSchemaStep> steps = Build();
  return steps;
}

int KlinorSchemaSteps::Current() { return All().empty() ? kFirstVersion : All().back().version; }

// The lower bound is exclusive and the upper inclusive: from 1 to 3 gives steps 2 and 3, from 2 to
// 2 gives nothing.
QStringList KlinorSchemaSteps::Statements(SchemaEngine engine, int from, int to) {
  QStringList statements;
  for (const KlinorSchemaStep& step : All())
    if (step.version > from && step.version <= to) statements << (engine == SchemaEngine::kSqlite ? step.sqlite : step.postgres);
  return statements;
}

bool KlinorSchemaSteps::Apply(QSqlDatabase& db, SchemaEngine engine, int from, QStringList& applied,
                              QString& error) {
  const bool sqlite = engine == SchemaEngine::kSqlite;
  for (const KlinorSchemaStep& step : All()) {
    if (step.version <= from) continue;
    const QString blockers = sqlite ? step.sqliteBlockers : step.postgresBlockers;
    if (!blockers.isEmpty()) {
      QSqlQuery q(db);
      bool ok = q.prepare(blockers);
      if (ok && !step.blockerLine.isEmpty()) q.addBindValue(Translated(step.blockerLine));
      if (!ok || !q.exec()) {
        error = ErrorOf(q);
        return false;
      }
      QStringList found;
      while (q.next()) found << q.value(0).toString();
      if (!found.isEmpty()) {
        error = Translated(step.blockedText).arg(found.join(u"\n  "_s));
        return false;
      }
    }
    for (const QString& sql : sqlite ? step.sqlite : step.postgres) {
      QSqlQuery q(db);
      if (!q.exec(sql)) {
        error = ErrorOf(q);
        return false;
      }
    }
    applied << u"%1: %2"_s.arg(step.version).arg(step.what);
  }
  return true;
}

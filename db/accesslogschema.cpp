#include "db/accesslogschema.h"

#include "db/accessaction.h"

using namespace Qt::StringLiterals;

namespace {

// The fields of a row in the order the chain encodes them, as the server's text,
// through klinor.tilgangslogg_felt: the form the log came with (schema step 3).
const char kServerChainInput[] =
    "klinor.tilgangslogg_felt(coalesce(forrige.hash, '')) || klinor.tilgangslogg_felt(NEW.nr::text) || "
    "klinor.tilgangslogg_felt(to_char(NEW.tid, 'YYYY-MM-DD HH24:MI:SS.MS')) || "
    "klinor.tilgangslogg_felt(NEW.brukernavn) || klinor.tilgangslogg_felt(NEW.bruker_no::text) || "
    "klinor.tilgangslogg_felt(NEW.arbeidsstasjon) || klinor.tilgangslogg_felt(NEW.handling) || "
    "klinor.tilgangslogg_felt(NEW.pasientnr1::text) || klinor.tilgangslogg_felt(NEW.lopenummer::text) || "
    "klinor.tilgangslogg_felt(NEW.detalj)";

// One field of the chain's encoding, written in place: its UTF-8 length, a colon
// and the text; a NULL is '~'. A call of a function per field (one that carries
// its own search path is never inlined) cost the row insert more than everything
// else it does; the expression gives the same bytes. An ASCII value (a number, a
// time, a hex link) has as many bytes as characters in every server encoding.
QString ServerField(const QString& value, bool ascii = false) {
  const QString bytes =
      ascii ? QString(u"length("_s + value + u')') : QString(u"octet_length(convert_to("_s + value + u", 'UTF8'))"_s);
  return u"CASE WHEN "_s + value + u" IS NULL THEN '~' ELSE "_s + bytes + u"::text || ':' || "_s + value + u" END"_s;
}

QString ServerChainInputInPlace() {
  return QStringList{ServerField(u"coalesce(forrige.hash, '')"_s, true),
                     ServerField(u"NEW.nr::text"_s, true),
                     ServerField(u"to_char(NEW.tid, 'YYYY-MM-DD HH24:MI:SS.MS')"_s, true),
                     ServerField(u"NEW.brukernavn"_s),
                     ServerField(u"NEW.bruker_no::text"_s, true),
                     ServerField(u"NEW.arbeidsstasjon"_s),
                     ServerField(u"NEW.handling"_s),
                     ServerField(u"NEW.pasientnr1::text"_s, true),
                     ServerField(u"NEW.lopenummer::text"_s, true),
                     ServerField(u"NEW.detalj"_s)}
      .join(u" || "_s);
}

// The chain trigger's function with its encoding (chainInput) over the row and
// the link of the row before; checks runs first.
QString ServerChainFunction(const QString& create, const QString& chainInput, const QString& checks = {}) {
  // One writer at a time links its row to the head: the lock is the transaction's
  // until it ends, so the next writer reads the row this one committed.
  return create + u" FUNCTION klinor.tilgangslogg_kjede() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
         u"SET search_path = pg_catalog, pg_temp AS $$ DECLARE forrige record; BEGIN "_s + checks +
         u"PERFORM pg_advisory_xact_lock(1282765140); "
         u"SELECT l.nr, l.hash INTO forrige FROM klinor.tilgangslogg l ORDER BY l.nr DESC LIMIT 1; "
         u"NEW.nr := coalesce(forrige.nr, 0) + 1; "
         u"NEW.tid := date_trunc('milliseconds', clock_timestamp() AT TIME ZONE 'UTC'); "
         u"NEW.brukernavn := session_user; "
         u"NEW.bruker_no := (SELECT b.bruker_no FROM klinor.bruker b WHERE b.brukernavn = session_user); "
         u"NEW.hash := encode(sha256(convert_to("_s + chainInput + u", 'UTF8')), 'hex'); RETURN NEW; END $$"_s;
}

// No index beside the number: every save writes a row, an audit by patient is rare
// and reads the log through.
QStringList SqliteLogTable() {
  return {
      u"CREATE TABLE klinor.tilgangslogg (nr INTEGER PRIMARY KEY, tid TEXT NOT NULL, brukernavn TEXT, "
      u"bruker_no INTEGER, arbeidsstasjon TEXT, handling TEXT NOT NULL, pasientnr1 INTEGER, "
      u"lopenummer INTEGER, detalj TEXT, hash TEXT NOT NULL)"_s,
      u"CREATE TRIGGER klinor.tilgangslogg_uendret BEFORE UPDATE ON tilgangslogg "
      u"BEGIN SELECT RAISE(ABORT, 'the access log takes new rows only'); END"_s,
      u"CREATE TRIGGER klinor.tilgangslogg_varig BEFORE DELETE ON tilgangslogg "
      u"BEGIN SELECT RAISE(ABORT, 'the access log takes new rows only'); END"_s,
  };
}

QStringList ServerLogTable() {
  return {
      u"CREATE TABLE klinor.tilgangslogg (nr bigint PRIMARY KEY, tid timestamp(3) NOT NULL, "
      u"brukernavn text NOT NULL, bruker_no integer, arbeidsstasjon text, handling text NOT NULL, "
      u"pasientnr1 integer, lopenummer integer, detalj text, hash text NOT NULL)"_s,
      u"CREATE INDEX tilgangslogg_pasient ON klinor.tilgangslogg (pasientnr1)"_s,
      u"CREATE INDEX tilgangslogg_lopenummer ON klinor.tilgangslogg (lopenummer)"_s,
      u"CREATE FUNCTION klinor.tilgangslogg_felt(verdi text) RETURNS text IMMUTABLE LANGUAGE sql "
      u"SET search_path = pg_catalog AS $$ SELECT CASE WHEN verdi IS NULL THEN '~' "
      u"ELSE octet_length(convert_to(verdi, 'UTF8'))::text || ':' || verdi END $$"_s,
      ServerChainFunction(u"CREATE"_s, QString::fromLatin1(kServerChainInput)),
      u"CREATE TRIGGER tilgangslogg_kjede BEFORE INSERT ON klinor.tilgangslogg FOR EACH ROW "
      u"EXECUTE FUNCTION klinor.tilgangslogg_kjede()"_s,
  };
}

QStringList ServerExaminationGuards() {
  return {
      // Each header and each point row carries the transaction that stored it (a
      // clinician's role may not set it: the default is the only value it can
      // give), and a point row references its header in that same transaction: it
      // joins the header only while the header is being stored, and goes with it.
      u"ALTER TABLE klinor.perimetriInfo ADD COLUMN lagret_i xid8 NOT NULL DEFAULT pg_current_xact_id()"_s,
      u"ALTER TABLE klinor.perimetriData ADD COLUMN lagret_i xid8 NOT NULL DEFAULT pg_current_xact_id()"_s,
      u"ALTER TABLE klinor.perimetriInfo ADD CONSTRAINT perimetriInfo_lagret_i UNIQUE (lopenummer, lagret_i)"_s,
      u"ALTER TABLE klinor.perimetriData ADD CONSTRAINT perimetriData_hode FOREIGN KEY (lopenummer, lagret_i) "
      u"REFERENCES klinor.perimetriInfo (lopenummer, lagret_i) ON DELETE CASCADE"_s,
      // Points leave only with their header (its removal takes them); the owner of
      // the table may mend rows by hand.
      u"CREATE FUNCTION klinor.perimetriData_vakt() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      u"IF NOT EXISTS (SELECT 1 FROM klinor.perimetriInfo i WHERE i.lopenummer = OLD.lopenummer) "
      u"OR pg_catalog.pg_has_role(session_user, (SELECT c.relowner FROM pg_catalog.pg_class c "
      u"WHERE c.oid = 'klinor.perimetridata'::pg_catalog.regclass), 'MEMBER') THEN RETURN OLD; END IF; "
      u"RAISE EXCEPTION 'points are removed only with examination %', OLD.lopenummer "
      u"USING ERRCODE = '42501'; END $$"_s,
      u"CREATE TRIGGER perimetriData_vakt BEFORE DELETE ON klinor.perimetriData "
      u"FOR EACH ROW EXECUTE FUNCTION klinor.perimetriData_vakt()"_s,
      // A clinician's rights on the examinations and the log: every column of the
      // examination tables but the storing transaction; rows into the log.
      u"CREATE FUNCTION klinor.kliniker_tilgang(rolle text) RETURNS void LANGUAGE plpgsql "
      u"SET search_path = pg_catalog, pg_temp AS $$ DECLARE t text; kolonner text; BEGIN "
      u"EXECUTE format('GRANT INSERT ON klinor.tilgangslogg TO %I', rolle); "
      u"FOREACH t IN ARRAY ARRAY['perimetriinfo', 'perimetridata'] LOOP "
      u"SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO kolonner FROM pg_attribute a "
      u"WHERE a.attrelid = ('klinor.' || t)::regclass AND a.attnum > 0 AND NOT a.attisdropped "
      u"AND a.attname <> 'lagret_i'; "
      u"EXECUTE format('REVOKE INSERT ON klinor.%I FROM %I', t, rolle); "
      u"EXECUTE format('GRANT INSERT (%s) ON klinor.%I TO %I', kolonner, t, rolle); END LOOP; END $$"_s,
      u"REVOKE ALL ON FUNCTION klinor.kliniker_tilgang(text) FROM PUBLIC"_s,
      // An examination stored or removed without its row in the log (by hand, not
      // by the program) is logged by the database at the commit, as the session's role.
      u"CREATE FUNCTION klinor.perimetriInfo_logg() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
      u"SET search_path = pg_catalog, pg_temp AS $$ DECLARE rad record; hva text; BEGIN "
      u"IF TG_OP = 'INSERT' THEN rad := NEW; hva := 'lagret'; ELSE rad := OLD; hva := 'fjernet'; END IF; "
      u"IF NOT EXISTS (SELECT 1 FROM klinor.tilgangslogg l WHERE l.lopenummer = rad.lopenummer "
      u"AND l.handling = hva AND l.xmin = pg_current_xact_id()::xid) THEN "
      u"INSERT INTO klinor.tilgangslogg (brukernavn, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj) "
      u"VALUES (session_user, coalesce(host(inet_client_addr()), 'lokal'), hva, rad.PASIENTNR1, "
      u"rad.lopenummer, 'skrevet av databasen: uten programmet'); END IF; RETURN NULL; END $$"_s,
      u"CREATE CONSTRAINT TRIGGER perimetriInfo_logg AFTER INSERT OR DELETE ON klinor.perimetriInfo "
      u"DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION klinor.perimetriInfo_logg()"_s,
  };
}

}  // namespace

QStringList AccessLogSchema::SqliteStep() {
  // Point rows without their header are fragments no read reaches; they stay behind.
  return SqliteLogTable() + QStringList{
      u"CREATE TABLE klinor.perimetriData_ny (lopenummer INTEGER NOT NULL REFERENCES perimetriInfo (lopenummer) "
      u"ON DELETE CASCADE, indexno INTEGER NOT NULL, "
      u"PointCoordinateX INTEGER, PointCoordinateY INTEGER, PointBasedB1 INTEGER, "
      u"PointBasedB2 INTEGER, PointBasedB3 INTEGER, PointBasePres INTEGER, PointBasePrim INTEGER, "
      u"PointBaseFluct INTEGER, PointBaseNorm REAL, PRIMARY KEY (lopenummer, indexno)) WITHOUT ROWID"_s,
      u"INSERT INTO klinor.perimetriData_ny SELECT d.* FROM klinor.perimetriData d "
      u"WHERE EXISTS (SELECT 1 FROM klinor.perimetriInfo i WHERE i.lopenummer = d.lopenummer)"_s,
      u"DROP TABLE klinor.perimetriData"_s,
      u"ALTER TABLE klinor.perimetriData_ny RENAME TO perimetriData"_s,
  };
}

QStringList AccessLogSchema::ServerStep() {
  return ServerLogTable() + QStringList{
      u"DELETE FROM klinor.perimetriData d WHERE NOT EXISTS "
      u"(SELECT 1 FROM klinor.perimetriInfo i WHERE i.lopenummer = d.lopenummer)"_s,
  } + ServerExaminationGuards() + QStringList{
      // The clinicians there are already get the rights new ones get.
      u"SELECT klinor.kliniker_tilgang(b.brukernavn) FROM klinor.bruker b "
      u"JOIN pg_roles p ON p.rolname = b.brukernavn"_s,
  };
}

QStringList AccessLogSchema::ClientActions() {
  QStringList actions;
  for (AccessAction a : {AccessAction::kLogin, AccessAction::kLogout, AccessAction::kPatientOpened,
                         AccessAction::kPrinted, AccessAction::kWrittenToPdf, AccessAction::kPreviewed,
                         AccessAction::kDicomExported, AccessAction::kDicomSent, AccessAction::kImported,
                         AccessAction::kPasted, AccessAction::kCopied, AccessAction::kSearched,
                         AccessAction::kAssociationRefused})
    actions << QString::fromLatin1(AccessActionName(a));
  return actions << u"trend-valg"_s;
}

QStringList AccessLogSchema::ServerOwnRowsStep() {
  // A row a session inserts itself (not one of the database's own triggers, one
  // level deeper) from a role that does not own the log: a client's row.
  const QString actions = u"'"_s + ClientActions().join(u"', '"_s) + u"'"_s;
  const QString checks =
      u"IF pg_trigger_depth() = 1 AND NOT pg_has_role(session_user, (SELECT c.relowner FROM pg_class c "
      u"WHERE c.oid = 'klinor.tilgangslogg'::regclass), 'MEMBER') THEN "
      u"IF NEW.handling IS NULL OR NEW.handling NOT IN ("_s + actions + u") THEN "
      u"RAISE EXCEPTION 'a workstation does not log the event %: the database logs it itself', NEW.handling "
      u"USING ERRCODE = '42501'; END IF; "
      // Apart, so that a row naming no examination never touches (nor waits for) the table.
      u"IF NEW.lopenummer IS NOT NULL THEN IF NOT EXISTS (SELECT 1 FROM klinor.perimetriInfo i "
      u"WHERE i.lopenummer = NEW.lopenummer AND i.PASIENTNR1 IS NOT DISTINCT FROM NEW.pasientnr1) THEN "
      u"RAISE EXCEPTION 'examination % of patient % is not stored: no event names it', NEW.lopenummer, "
      u"NEW.pasientnr1 USING ERRCODE = '42501'; END IF; END IF; END IF; "
      u"NEW.adresse := host(inet_client_addr()); NEW.program := current_setting('application_name'); "_s;
  return {
      u"ALTER TABLE klinor.tilgangslogg ADD COLUMN adresse text, ADD COLUMN program text"_s,
      ServerChainFunction(u"CREATE OR REPLACE"_s, ServerChainInputInPlace(), checks),
      // Every examination stored or removed is logged by the database at the
      // commit, as the session's role, at the workstation the program's session
      // names (lumetra.arbeidsstasjon), else at its address.
      u"CREATE OR REPLACE FUNCTION klinor.perimetriInfo_logg() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
      u"SET search_path = pg_catalog, pg_temp AS $$ DECLARE rad record; hva text; stasjon text; BEGIN "
      u"IF TG_OP = 'INSERT' THEN rad := NEW; hva := 'lagret'; ELSE rad := OLD; hva := 'fjernet'; END IF; "
      u"stasjon := nullif(current_setting('lumetra.arbeidsstasjon', true), ''); "
      u"INSERT INTO klinor.tilgangslogg (brukernavn, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj) "
      u"VALUES (session_user, coalesce(stasjon, host(inet_client_addr()), 'lokal'), hva, rad.PASIENTNR1, "
      u"rad.lopenummer, CASE WHEN stasjon IS NULL THEN 'skrevet av databasen: uten programmet' END); "
      u"RETURN NULL; END $$"_s,
      // The rows a workstation's role wrote there, for its copy at the log collector.
      u"CREATE FUNCTION klinor.tilgangslogg_egne(fra bigint) RETURNS TABLE (nr bigint, tid text, brukernavn text, "
      u"bruker_no integer, arbeidsstasjon text, handling text, pasientnr1 integer, lopenummer integer, detalj text, "
      u"hash text) LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ "
      u"SELECT l.nr, to_char(l.tid, 'YYYY-MM-DD HH24:MI:SS.MS'), l.brukernavn, l.bruker_no, l.arbeidsstasjon, "
      u"l.handling, l.pasientnr1, l.lopenummer, l.detalj, l.hash FROM klinor.tilgangslogg l WHERE l.nr > fra "
      u"AND l.brukernavn = session_user AND l.arbeidsstasjon = current_setting('lumetra.arbeidsstasjon', true) "
      u"ORDER BY l.nr $$"_s,
  };
}

QStringList AccessLogSchema::ServerChainInPlaceStep() {
  return {
      ServerChainFunction(u"CREATE OR REPLACE"_s, ServerChainInputInPlace()),
      u"DROP FUNCTION klinor.tilgangslogg_felt(text)"_s,
  };
}

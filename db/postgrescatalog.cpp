#include "db/postgrescatalog.h"

#include "db/oracletexts.h"
#include "db/perimetricatalog.h"

using namespace Qt::StringLiterals;

// PostgreSQL equivalents of the Oracle texts. Dates are timestamps; sysdate is
// the engine's :lum_now (the workstation's clock, as the embedded engine's).
// Oracle's || treats NULL as empty text, where PostgreSQL's gives NULL; (+) is a
// left outer join; Oracle's LIKE knows no escape character unless told, so
// PostgreSQL's backslash escape is switched off. The name columns sort in the C
// collation, so the order is the same on every server and the name index serves
// prefix patterns. Record text slots are kept as bytes (bytea): a slot holds a
// zero and whatever follows it, which a PostgreSQL text cannot.
namespace {

QString Name(const QString& table) {
  return u"rpad(coalesce("_s + table + u"etternavn, '')||','||coalesce("_s + table +
         u"fornavn, ''), 20)"_s;
}

DbCatalog Build() {
  DbCatalog c;
  auto add = [&c](const char* oracle, QString sql, bool modifies = false) {
    c.insert(QString::fromUtf8(oracle), DbCatalogEntry{std::move(sql), modifies, {}, false, {}, {}});
  };

  add(OracleText::kSelectPasientData,
      u"select etternavn, fornavn, to_char(fodselsdato, 'DDMMYYYY'), coalesce(personnummer, 0), "
      u"kjonn, adresse, telefon, sivilstatus, stillingskategori, postnummer, sted, kommune, "
      u"arbeidsgiver, arbeidsgiver_adresse, telefon_arbeidsgiver, coalesce(fast_lege, -1), frikort, "
      u"cave from klinor.pasient_nr where pasientnr1 = :aPasientnr"_s);

  add(OracleText::kSelectTimeplanno,
      u"with dag(start) as (select date_trunc('day', cast(:lum_now as timestamp))) "
      u"select TIMEPLAN_LOPENR from klinor.timeplan, dag where RESSURS_ID = :bruker_no "
      u"and ARBEIDER_FRA >= dag.start and ARBEIDER_TIL <= dag.start + interval '1 day' "
      u"order by ARBEIDER_FRA"_s);

  add(OracleText::kSelectDagensPasienter,
      u"select p.PASIENTNR1, "_s + Name(u"p."_s) +
          u", to_char(p.fodselsdato, 'DDMMYYYY'), "
          u"coalesce(to_char(p.PASIENT_TIME_FRA, 'HH24.MI'), '')||' - '||"
          u"coalesce(to_char(p.PASIENT_TIME_TIL, 'HH24.MI'), '')||'  '||"
          u"coalesce(b.NAVN_BEHANDLINGSGRUPPE_ANGIR, ''), p.LOPENR_SOKNAD "
          u"from klinor.pasienter_i_timeplan p left join klinor.beh_gruppe b "
          u"on p.BEHANDLINGSKODE = b.BEHANDLINGSDRUPPE_ID_IDENTIFIS "
          u"where p.TIMEPLAN_LOPENR = :lopenr and p.opptattkode = 1 and p.PASIENTNR1 > 0 "
          u"order by p.PASIENT_TIME_FRA"_s);

  // The names as bytes, so they come as stored (UTF-8), not in the list's 8-bit form.
  add(OracleText::kSelectArbeidsliste,
      u"select p.id, p.PASIENTNR1, convert_to(p.etternavn, 'UTF8'), convert_to(p.fornavn, 'UTF8'), "
      u"to_char(p.fodselsdato, 'YYYYMMDD'), coalesce(n.kjonn, 0), to_char(p.PASIENT_TIME_FRA, 'YYYYMMDDHH24MISS'), "
      u"t.RESSURS_ID, p.TIMEPLAN_LOPENR from klinor.pasienter_i_timeplan p "
      u"join klinor.timeplan t on p.TIMEPLAN_LOPENR = t.TIMEPLAN_LOPENR "
      u"left join klinor.pasient_nr n on p.PASIENTNR1 = n.pasientnr1 "
      u"where p.opptattkode = 1 and p.PASIENTNR1 > 0 and p.PASIENT_TIME_FRA >= cast(:fra as timestamp) and p.PASIENT_TIME_FRA < cast(:til as timestamp) "
      u"order by p.PASIENT_TIME_FRA, p.id"_s);

  add(OracleText::kSelectTimePasient, u"select PASIENTNR1 from klinor.pasienter_i_timeplan where id = :id"_s);

  add(OracleText::kSelectKonsKanEndres,
      u"select k.pasientnr1, "_s + Name(u"p."_s) +
          u", to_char(p.fodselsdato, 'DDMMYYYY'), "
          u"to_char(k.KONSDATO, 'DD-MM-YYYY HH24.MI'), to_char(k.KONSDATO, 'DDMMYYYYHH24MI'), "
          u"k.soknad_lopenr from klinor.konsultasjon k join klinor.pasient_nr p "
          u"on k.pasientnr1 = p.pasientnr1 "
          u"where k.KONSDATO > (select max(KONSDATO) - interval '1 day' from klinor.konsultasjon) "
          u"and k.BRUKER_NO = :bruker_no order by k.KONSDATO"_s);

  add(OracleText::kSelectAntallPasientNavn,
      u"select count(*) from klinor.pasient_nr "
      u"where etternavn like :innetternavn escape '' and fornavn like :newinnfornavn escape ''"_s);

  add(OracleText::kSelectPasienterMedNavn,
      u"select pasientnr1, "_s + Name({}) +
          u", to_char(fodselsdato, 'DDMMYYYY'), rpad(adresse, 30) from klinor.pasient_nr "
          u"where etternavn like :innetternavn escape '' and fornavn like :newinnfornavn escape '' "
          u"order by etternavn, fornavn, fodselsdato"_s);

  add(OracleText::kSelectPasientFodt,
      u"select pasientnr1, "_s + Name({}) +
          u", to_char(fodselsdato, 'DDMMYYYY'), rpad(adresse, 30) from klinor.pasient_nr "
          u"where fodselsdato = to_date(:fodselsdato, 'DDMMYYYY') order by etternavn, fornavn"_s);

  // A real sequence: a number drawn by a save that is rolled back is never handed out again.
  add(OracleText::kNextPerimetriNumber, u"select nextval('klinor.perimetriPas')"_s);

  PerimetriCatalog::Add(c, u"to_char(lagret, 'DD.MM.YY')"_s, true);
  PerimetriCatalog::AddTrendChoices(c, u"to_char(t.endret, 'DD-MM-YYYY')"_s);
  // The point rows of a save go to the server in one statement, one array per column.
  c[QString::fromUtf8(OracleText::kInsertPerimetriData)].batchSql =
      u"insert into klinor.perimetriData (lopenummer, indexno, PointCoordinateX, PointCoordinateY, "
      u"PointBasedB1, PointBasedB2, PointBasedB3, PointBasePres, PointBasePrim, PointBaseFluct, PointBaseNorm) "
      u"select * from unnest(cast(:lopenummer as integer[]), cast(:indexno as integer[]), "
      u"cast(:PointCoordinateX as smallint[]), cast(:PointCoordinateY as smallint[]), "
      u"cast(:PointBasedB1 as smallint[]), cast(:PointBasedB2 as smallint[]), cast(:PointBasedB3 as smallint[]), "
      u"cast(:PointBasePres as smallint[]), cast(:PointBasePrim as smallint[]), "
      u"cast(:PointBaseFluct as smallint[]), cast(:PointBaseNorm as real[]))"_s;

  // The access log: the server's trigger gives the row its number, the server's
  // clock in UTC, the session's role and number and its link in the chain.
  add(OracleText::kInsertTilgangslogg,
      u"insert into klinor.tilgangslogg (brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, "
      u"lopenummer, detalj) values (:brukernavn, :bruker_no, :arbeidsstasjon, :handling, "
      u"nullif(:pasientnr1, -1), nullif(:lopenummer, -1), :detalj)"_s);

  // A save's header, its points and the log rows of a transaction go to the
  // server with its COMMIT: their failure is the commit's.
  for (const char* write :
       {OracleText::kInsertPerimetriInfo, OracleText::kInsertPerimetriData, OracleText::kInsertTilgangslogg})
    c[QString::fromUtf8(write)].deferred = true;
  c[QString::fromUtf8(OracleText::kInsertTilgangslogg)].utf8Binds = {u"brukernavn"_s, u"arbeidsstasjon"_s,
                                                                      u"detalj"_s};
  return c;
}

}  // namespace

QString PostgresOwnLogRowsAfter() {
  return u"select nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj, hash "
         u"from klinor.tilgangslogg_egne(?)"_s;
}

const DbCatalog& PostgresCatalog() {
  static const DbCatalog catalog = Build();
  return catalog;
}

#include "db/sqlitecatalog.h"

#include "db/oracletexts.h"
#include "db/perimetricatalog.h"
#include "platform/database/chainhash.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// SQLite equivalents of the Oracle texts. Dates are stored as ISO-8601 text
// 'YYYY-MM-DD HH:MM:SS'; sysdate is the engine's :lum_now. Oracle's || treats
// NULL as empty text, RPAD(x, n) cuts or pads to n characters (NULL stays NULL),
// ascending order puts NULLs last, and (+) is a left outer join.
namespace {

QString Name(const QString& column) {
  return u"printf('%!-20.20s', ifnull("_s + column + u"etternavn,'')||','||ifnull("_s + column +
         u"fornavn,''))"_s;
}

QString Address() { return u"case when adresse is null then null else printf('%!-30.30s', adresse) end"_s; }

DbCatalog Build() {
  DbCatalog c;
  auto add = [&c](const char* oracle, QString sql, bool modifies = false) {
    c.insert(QString::fromUtf8(oracle), DbCatalogEntry{std::move(sql), modifies, {}, false, {}, {}});
  };

  add(OracleText::kSelectPasientData,
      u"select etternavn, fornavn, strftime('%d%m%Y', fodselsdato), ifnull(personnummer, 0), "
      u"kjonn, adresse, telefon, sivilstatus, stillingskategori, postnummer, sted, kommune, "
      u"arbeidsgiver, arbeidsgiver_adresse, telefon_arbeidsgiver, ifnull(fast_lege, -1), frikort, "
      u"cave from klinor.pasient_nr where pasientnr1 = :aPasientnr"_s);

  add(OracleText::kSelectTimeplanno,
      u"with dag(start) as (select datetime(:lum_now, 'start of day')) "
      u"select TIMEPLAN_LOPENR from klinor.timeplan, dag where RESSURS_ID = :bruker_no "
      u"and ARBEIDER_FRA >= dag.start and ARBEIDER_TIL <= datetime(dag.start, '+1 day') "
      u"order by ARBEIDER_FRA is null, ARBEIDER_FRA"_s);

  add(OracleText::kSelectDagensPasienter,
      u"select p.PASIENTNR1, "_s + Name(u"p."_s) +
          u", strftime('%d%m%Y', p.fodselsdato), "
          u"ifnull(strftime('%H.%M', p.PASIENT_TIME_FRA), '')||' - '||"
          u"ifnull(strftime('%H.%M', p.PASIENT_TIME_TIL), '')||'  '||"
          u"ifnull(b.NAVN_BEHANDLINGSGRUPPE_ANGIR, ''), p.LOPENR_SOKNAD "
          u"from klinor.pasienter_i_timeplan p left join klinor.beh_gruppe b "
          u"on p.BEHANDLINGSKODE = b.BEHANDLINGSDRUPPE_ID_IDENTIFIS "
          u"where p.TIMEPLAN_LOPENR = :lopenr and p.opptattkode = 1 and p.PASIENTNR1 > 0 "
          u"order by p.PASIENT_TIME_FRA is null, p.PASIENT_TIME_FRA"_s);

  // The names as bytes, so they come as stored (UTF-8), not in the list's 8-bit form.
  add(OracleText::kSelectArbeidsliste,
      u"select p.id, p.PASIENTNR1, cast(p.etternavn as blob), cast(p.fornavn as blob), "
      u"strftime('%Y%m%d', p.fodselsdato), ifnull(n.kjonn, 0), strftime('%Y%m%d%H%M%S', p.PASIENT_TIME_FRA), "
      u"t.RESSURS_ID, p.TIMEPLAN_LOPENR from klinor.pasienter_i_timeplan p "
      u"join klinor.timeplan t on p.TIMEPLAN_LOPENR = t.TIMEPLAN_LOPENR "
      u"left join klinor.pasient_nr n on p.PASIENTNR1 = n.pasientnr1 "
      u"where p.opptattkode = 1 and p.PASIENTNR1 > 0 and p.PASIENT_TIME_FRA >= :fra and p.PASIENT_TIME_FRA < :til "
      u"order by p.PASIENT_TIME_FRA, p.id"_s);

  add(OracleText::kSelectTimePasient, u"select PASIENTNR1 from klinor.pasienter_i_timeplan where id = :id"_s);

  add(OracleText::kSelectKonsKanEndres,
      u"select k.pasientnr1, "_s + Name(u"p."_s) +
          u", strftime('%d%m%Y', p.fodselsdato), "
          u"strftime('%d-%m-%Y %H.%M', k.KONSDATO), strftime('%d%m%Y%H%M', k.KONSDATO), "
          u"k.soknad_lopenr from klinor.konsultasjon k join klinor.pasient_nr p "
          u"on k.pasientnr1 = p.pasientnr1 "
          u"where k.KONSDATO > (select datetime(max(KONSDATO), '-1 day') from klinor.konsultasjon) "
          u"and k.BRUKER_NO = :bruker_no order by k.KONSDATO"_s);

  add(OracleText::kSelectAntallPasientNavn,
      u"select count(*) from klinor.pasient_nr "
      u"where etternavn like :innetternavn and fornavn like :newinnfornavn"_s);

  add(OracleText::kSelectPasienterMedNavn,
      u"select pasientnr1, "_s + Name({}) + u", strftime('%d%m%Y', fodselsdato), "_s + Address() +
          u" from klinor.pasient_nr where etternavn like :innetternavn and fornavn like :newinnfornavn "
          u"order by etternavn, fornavn, fodselsdato is null, fodselsdato"_s);

  add(OracleText::kSelectPasientFodt,
      u"select pasientnr1, "_s + Name({}) + u", strftime('%d%m%Y', fodselsdato), "_s + Address() +
          u" from klinor.pasient_nr where fodselsdato = (select substr(d, 5, 4)||'-'||"
          u"substr(d, 3, 2)||'-'||substr(d, 1, 2)||' 00:00:00' from (select :fodselsdato as d)) "
          u"order by etternavn is null, etternavn, fornavn is null, fornavn"_s);

  // The sequence: one row of klinor.sekvens, drawn inside the examination's
  // transaction, so a save commits once; a rolled-back save keeps its draw (the
  // number is a gap, never handed out again).
  c.insert(QString::fromUtf8(OracleText::kNextPerimetriNumber),
           DbCatalogEntry{u"update klinor.sekvens set verdi = verdi + 1 where navn = 'perimetriPas' returning verdi"_s,
                          false, {}, true, {}, {}});

  PerimetriCatalog::Add(c, u"strftime('%d.%m.%y', lagret)"_s, false);
  PerimetriCatalog::AddTrendChoices(c, u"strftime('%d-%m-%Y', t.endret)"_s);

  // The access log: the row takes the next number and its link in the chain in the
  // statement that writes it, so it reads the head with the write lock held. The
  // time is the workstation's clock, in UTC. Without the chain function the
  // program links the row (SqliteChainCursor) from the same select.
  const QString columns = u"nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj"_s;
  const QString row =
      u"select coalesce(hode.hash, '') as forrige, coalesce(hode.nr, 0) + 1 as nr, "
      u"strftime('%Y-%m-%d %H:%M:%f', 'now') as tid, :brukernavn as brukernavn, "
      u":bruker_no as bruker_no, :arbeidsstasjon as arbeidsstasjon, :handling as handling, "
      u"nullif(:pasientnr1, -1) as pasientnr1, nullif(:lopenummer, -1) as lopenummer, "
      u":detalj as detalj from (select 1) left join (select nr, hash from klinor.tilgangslogg "
      u"order by nr desc limit 1) hode"_s;
  DbCatalogEntry log;
  // One row of values whose head is read by scalar subqueries: an insert that
  // selects from the table it writes would first copy its row into a table of
  // its own, made and dropped at every row. 'now' is one moment within the
  // statement, so the row's time and the time its link covers are the same.
  const QString values =
      u"coalesce((select nr from klinor.tilgangslogg order by nr desc limit 1), 0) + 1, "
      u"strftime('%Y-%m-%d %H:%M:%f', 'now'), :brukernavn, :bruker_no, :arbeidsstasjon, :handling, "
      u"nullif(:pasientnr1, -1), nullif(:lopenummer, -1), :detalj"_s;
  log.sql = u"insert into klinor.tilgangslogg ("_s + columns + u", hash) values ("_s + values + u", "_s +
            QString::fromLatin1(ChainHash::kSqlFunction) +
            u"(coalesce((select hash from klinor.tilgangslogg order by nr desc limit 1), ''), "_s + values + u"))"_s;
  log.chained = {row, u"insert into klinor.tilgangslogg ("_s + columns +
                          u", hash) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s};
  log.utf8Binds = {u"brukernavn"_s, u"arbeidsstasjon"_s, u"detalj"_s};
  c.insert(QString::fromUtf8(OracleText::kInsertTilgangslogg), log);
  return c;
}

}  // namespace

QString SqliteRecentLogRows() {
  return u"select count(*) from klinor.tilgangslogg where nr > (select coalesce(max(nr), 0) - 500 "
         u"from klinor.tilgangslogg) and handling = ? and arbeidsstasjon = ? and tid >= ?"_s;
}

QString SqliteLogRowsAfter() {
  return u"select nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj, hash "
         u"from klinor.tilgangslogg where nr > ? and arbeidsstasjon = ? order by nr"_s;
}

const DbCatalog& SqliteCatalog() {
  static const DbCatalog catalog = Build();
  return catalog;
}

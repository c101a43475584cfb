/*
 * Fills a catalog that maps each Oracle text, used whole as the key, to the SQL an engine runs in
 * its place. Most texts map to themselves; the rest differ in the clock, the date format or the
 * column list, and the caller passes in its engine's date expressions. An engine can then refine
 * the entries under the same keys, as PostgresCatalog does with batchSql and deferred, so these
 * calls come first.
 */
#include "db/perimetricatalog.h"

#include "db/oracletexts.h"
#include "db/perimetricolumns.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void PerimetriCatalog::Add(DbCatalog& c, const QString& storedDate, bool textSlotsAsBytes) {
  auto add = [&c](const char* oracle, QString sql, bool modifies = false) {
    c.insert(QString::fromUtf8(oracle), DbCatalogEntry{std::move(sql), modifies, {}, false, {}, {}});
  };
  // Only the SQL gets :lum_now; the key below keeps sysdate, since lookups use the Oracle text as
  // written. Built by hand rather than through add because byteBinds may have to be filled before
  // the insert.
  DbCatalogEntry header{
      QString::fromUtf8(OracleText::kInsertPerimetriInfo).replace(u"sysdate"_s, u":lum_now"_s), true, {}, false, {}, {}};
  if (textSlotsAsBytes) {
    for (const PerimetriColumn& f : kPerimetriColumns)
      if (f.kind == PerimetriColumn::kText) header.byteBinds.insert(QString::fromLatin1(f.name));
  }
  c.insert(QString::fromUtf8(OracleText::kInsertPerimetriInfo), header);
  add(OracleText::kInsertPerimetriData, QString::fromUtf8(OracleText::kInsertPerimetriData), true);

  add(OracleText::kSelectPerimetriIndexes,
      u"select lopenummer from klinor.perimetriInfo where PASIENTNR1 = :PASIENTNR1 order by lopenummer"_s);

  add(OracleText::kSelectPerimetriByIdentity, QString::fromUtf8(OracleText::kSelectPerimetriByIdentity));

  // The order here fixes the select positions: patient number 1, storage date 2, lopenummer 3, and
  // the first of kPerimetriColumns 4. Both header reads share the list, so a column added in the
  // middle of that table shifts the later positions in both.
  QStringList columns = {u"PASIENTNR1"_s, storedDate, u"lopenummer"_s};
  for (const PerimetriColumn& f : kPerimetriColumns) columns << QString::fromLatin1(f.name);
  add(OracleText::kSelectPerimetriInfo,
      u"select "_s + columns.join(u", "_s) + u" from klinor.perimetriInfo where lopenummer = :lopenummer"_s);
  add(OracleText::kSelectPerimetriInfoOfPatient, u"select "_s + columns.join(u", "_s) +
                                                     u" from klinor.perimetriInfo where PASIENTNR1 = :PASIENTNR1 "
                                                     u"order by lopenummer"_s);
  add(OracleText::kSelectPerimetriDataOfPatient, QString::fromUtf8(OracleText::kSelectPerimetriDataOfPatient));

  add(OracleText::kSelectPerimetriData, QString::fromUtf8(OracleText::kSelectPerimetriData));
  add(OracleText::kDeletePerimetriInfo, QString::fromUtf8(OracleText::kDeletePerimetriInfo), true);
  add(OracleText::kDeletePerimetriData, QString::fromUtf8(OracleText::kDeletePerimetriData), true);
  // An imported examination's source device, a row of its own beside the stored
  // examination (no transaction of its own to end); its texts go in UTF-8.
  add(OracleText::kInsertPerimetriUtstyr, QString::fromUtf8(OracleText::kInsertPerimetriUtstyr));
  // Has to follow the add, which inserts an entry with empty utf8Binds under this key.
  c[QString::fromUtf8(OracleText::kInsertPerimetriUtstyr)].utf8Binds = {u"produsent"_s, u"modell"_s,
                                                                        u"programvare"_s};
  add(OracleText::kSelectPerimetriUtstyr, QString::fromUtf8(OracleText::kSelectPerimetriUtstyr));
  // The worklist booking of an examination, written in the examination's own transaction.
  add(OracleText::kInsertPerimetriBestilling, QString::fromUtf8(OracleText::kInsertPerimetriBestilling), true);
  add(OracleText::kSelectPerimetriBestilling, QString::fromUtf8(OracleText::kSelectPerimetriBestilling));
}

void PerimetriCatalog::AddTrendChoices(DbCatalog& c, const QString& changedDay) {
  auto add = [&c](const char* oracle, QString sql, bool modifies = false) {
    c.insert(QString::fromUtf8(oracle), DbCatalogEntry{std::move(sql), modifies, {}, false, {}, {}});
  };
  // The patient number is in perimetriInfo, hence the join, and changedDay must name its column
  // through the alias t. A missing grunn comes back as one space, because a NULL would leave a
  // define without an indicator unchanged.
  add(OracleText::kSelectTrendValgOfPatient,
      u"select t.lopenummer, t.valg, coalesce(t.grunn, ' '), t.brukernavn, "_s + changedDay +
          u" from klinor.perimetri_trend t join klinor.perimetriInfo i on t.lopenummer = i.lopenummer "
          u"where i.PASIENTNR1 = :PASIENTNR1 order by t.lopenummer"_s);
  add(OracleText::kDeleteTrendValg, QString::fromUtf8(OracleText::kDeleteTrendValg), true);
  add(OracleText::kDeleteTrendGrunnlinje, QString::fromUtf8(OracleText::kDeleteTrendGrunnlinje), true);
  add(OracleText::kInsertTrendValg, QString::fromUtf8(OracleText::kInsertTrendValg).replace(u"sysdate"_s, u":lum_now"_s),
      true);
}

/*
 * Builds the ordered list of schema changes above version 1 and either hands out their SQL or runs
 * it. Build fills the list once, All keeps it, and Current, Statements and Apply read it through
 * All, so a fresh set-up and an upgrade work from the same steps. For each step above the given
 * version, Apply first asks the database for blockers, then runs the engine's statements and then
 * records the step. The list must stay in ascending version order, because Current takes its last
 * entry.
 */
#include "db/klinorschemasteps.h"

#include "db/accesslogschema.h"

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

  // SQLite wants the schema name on the index, PostgreSQL on the table. The SQLite blocker query
  // reads from a sorted subquery so that group_concat meets the numbers in order; PostgreSQL sorts
  // inside string_agg. Both print an eye code from 33 to 126 as its character, so 82 shows as R
  // and 5 stays 5.
  steps.push_back({
      2,
      u"an examination (patient, test date and time, eye) is stored at most once"_s,
      {u"CREATE UNIQUE INDEX klinor.perimetriInfo_identitet ON perimetriInfo ("_s + kIdentity + u')'},
      {u"CREATE UNIQUE INDEX perimetriInfo_identitet ON klinor.perimetriInfo ("_s + kIdentity + u')'},
      u"select printf('patient %d, %04d-%02d-%02d %02d:%02d:%02d, eye %s: examinations %s', "
      u"PASIENTNR1, TestIdfTestDateYear, TestIdfTestDateMonth, TestIdfTestDateDay, "
      u"TestIdfTestTimeHour, TestIdfTestTimeMinute, TestIdfTestTimeSecond, "
      u"case when TestIdfEye between 33 and 126 then char(TestIdfEye) else TestIdfEye end, "
      u"group_concat(lopenummer, ', ')) "
      u"from (select * from klinor.perimetriInfo order by lopenummer) group by "_s +
          kIdentity + u" having count(*) > 1 order by "_s + kIdentity,
      u"select format('patient %s, %s-%s-%s %s:%s:%s, eye %s: examinations %s', PASIENTNR1, "
      u"lpad(TestIdfTestDateYear::text, 4, '0'), lpad(TestIdfTestDateMonth::text, 2, '0'), "
      u"lpad(TestIdfTestDateDay::text, 2, '0'), lpad(TestIdfTestTimeHour::text, 2, '0'), "
      u"lpad(TestIdfTestTimeMinute::text, 2, '0'), lpad(TestIdfTestTimeSecond::text, 2, '0'), "
      u"case when TestIdfEye between 33 and 126 then chr(TestIdfEye) else TestIdfEye::text end, "
      u"string_agg(lopenummer::text, ', ' order by lopenummer)) "
      u"from klinor.perimetriInfo group by "_s +
          kIdentity + u" having count(*) > 1 order by "_s + kIdentity,
      u"klinor.perimetriInfo holds examinations more than once (the same patient, test date and "
      u"time and eye); remove the copies and upgrade again:\n  %1"_s,
  });

  // With its blocker texts empty, this step goes straight to its statements in Apply.
  steps.push_back({
      3,
      u"the access log (tilgangslogg) with its hash chain; point rows bound to their examination"_s,
      AccessLogSchema::SqliteStep(),
      AccessLogSchema::ServerStep(),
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

// Nothing is rolled back here. When a later step fails, earlier ones have already run and stand in
// applied, so the caller must roll back on false.
bool KlinorSchemaSteps::Apply(QSqlDatabase& db, SchemaEngine engine, int from, QStringList& applied,
                              QString& error) {
  const bool sqlite = engine == SchemaEngine::kSqlite;
  for (const KlinorSchemaStep& step : All()) {
    if (step.version <= from) continue;
    // Asked just before the step's own statements, so the query sees what earlier steps changed.
    const QString blockers = sqlite ? step.sqliteBlockers : step.postgresBlockers;
    if (!blockers.isEmpty()) {
      QSqlQuery q(db);
      if (!q.exec(blockers)) {
        error = ErrorOf(q);
        return false;
      }
      // All rows are gathered before stopping, so one attempt names every blocker.
      QStringList found;
      while (q.next()) found << q.value(0).toString();
      if (!found.isEmpty()) {
        error = step.blockedText.arg(found.join(u"\n  "_s));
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

/*
 * Runs the patient searches: a method opens a statement, binds its inputs, points the result
 * columns at a PatientListTable or at local variables, and executes. The results land straight in
 * that memory, so it must outlive the execution. An error ends as 0, which the caller can't tell
 * from an empty result.
 */
#include "patients/patientqueries.h"

#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "patients/patientlisttable.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Defines the four list columns (number, name, birth date, detail) from row `at`.
void DefineRows(OraStatement& s, PatientListTable& t, int at) {
  // The sizes 40, 12 and 60 are the row widths of the table's arrays and must change with them, or
  // later rows would land in the wrong place. A statement used with this function must select
  // these four columns first, in this order.
  s.DefineInt(&t.patientNumber[at], 1);
  s.DefineText(&t.name[at][0], 2, 40, &t.nameLength[at]);
  s.DefineText(&t.birth[at][0], 3, 12, &t.birthLength[at]);
  s.DefineText(&t.detail[at][0], 4, 60, &t.detailLength[at]);
}

// Rows delivered, or 0 after an error status (reported unless told otherwise).
int Delivered(OraStatement& s, OraSession& session, const QString& label, bool report = true) {
  s.Execute();
  if (s.Status() < 0) {
    if (report) ReportOciError(label, session);
    return 0;
  }
  return std::max(s.RowCount(), 0);
}

}  // namespace

int PatientQueries::ListToday(PatientListTable& rows) {
  OraSession& session = m_session;
  std::int32_t user = m_user;
  std::int32_t plans[10] = {};
  int planCount = 0;
  {
    OraStatement s;
    s.Open("SelectTimeplanno", &session, OracleText::kSelectTimeplanno, 10);
    s.BindInt(":bruker_no", &user);
    s.DefineInt(plans, 1);
    // An error here leaves no schedules, so the loop is skipped and the result is 0.
    planCount = Delivered(s, session, u"GetAntallIVenteliste"_s);
  }
  // Each schedule's rows go to a table of their own first; only what fits of them
  // joins the result, so no row is ever stored beyond the 150th.
  int total = 0;
  auto one = std::make_unique<PatientListTable>();
  for (int k = 0; k < planCount; ++k) {
    OraStatement s;
    s.Open("SelectDagensPasienter", &session, OracleText::kSelectDagensPasienter, PatientListTable::kRows);
    s.BindInt(":lopenr", &plans[k]);
    DefineRows(s, *one, 0);
    s.DefineInt(one->applicationNumber, 5);
    const int n = Delivered(s, session, u"SelectDagensPasienter"_s);
    // With 100 and then 80 rows, the second copy takes min(80, 150 - 100) = 50. Once total has
    // reached 150, nothing more is copied.
    rows.CopyRows(*one, 0, total, std::min(n, PatientListTable::kRows - std::min(total, PatientListTable::kRows)));
    // Rows that were not kept count too: 100 and 80 give 180, so the result must not serve as a
    // bound for reading the table.
    total += n;
  }
  return total;
}

int PatientQueries::ListConsultations(PatientListTable& rows) {
  OraSession& session = m_session;
  std::int32_t user = m_user;
  OraStatement s;
  s.Open("SelectKonsKanEndres", &session, OracleText::kSelectKonsKanEndres, 100);
  s.BindInt(":bruker_no", &user);
  DefineRows(s, rows, 0);
  s.DefineText(&rows.consultationTime[0][0], 5, 15, rows.consultationTimeLength);
  // The application number is column 6 here but column 5 in ListToday, because the time comes
  // before it.
  s.DefineInt(rows.applicationNumber, 6);
  // Unlike the other queries, this one gives 0 after an error without a message.
  return Delivered(s, session, {}, false);
}

int PatientQueries::ListByBirth(PatientListTable& rows, const QByteArray& ddmmyyyy) {
  OraSession& session = m_session;
  OraStatement s;
  s.Open("SelectPasientFodt", &session, OracleText::kSelectPasientFodt, 100);
  s.BindString(":fodselsdato", ddmmyyyy);
  DefineRows(s, rows, 0);
  return Delivered(s, session, u"SelectDagensPasienter"_s);
}

int PatientQueries::Count(const QByteArray& surname, const QByteArray& firstName) {
  OraSession& session = m_session;
  std::int32_t count = 0;
  OraStatement s;
  s.Open("SelectAntallPasientNavn", &session, OracleText::kSelectAntallPasientNavn, 1);
  s.BindString(":innetternavn", surname);
  s.BindString(":newinnfornavn", firstName);
  s.DefineInt(&count, 1);
  // The answer is the value in the row, not the number of rows, so Delivered does not fit here.
  s.Execute();
  if (s.Status() < 0) {
    ReportOciError(u"SelectAntallPasientNavn"_s, session);
    return 0;
  }
  return count;
}

int PatientQueries::ListByName(PatientListTable& rows, const QByteArray& surname, const QByteArray& firstName) {
  OraSession& session = m_session;
  OraStatement s;
  s.Open("OraSelectPasienterMedNavn", &session, OracleText::kSelectPasienterMedNavn, 100);
  s.BindString(":innetternavn", surname);
  s.BindString(":newinnfornavn", firstName);
  DefineRows(s, rows, 0);
  return Delivered(s, session, u"SelectDagensPasienter"_s);
}

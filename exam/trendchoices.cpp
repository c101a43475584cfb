/*
 * Keeps at most one trend choice for an examination by deleting its row before a new one is
 * inserted. The change and its log row share the session's transaction, which Finish commits or
 * rolls back as a whole. Read works apart from this: it fetches a patient's rows in one batch into
 * fixed-width column buffers and cuts the texts out by their delivered lengths.
 */
#include "exam/trendchoices.h"

#include "db/accesslog.h"
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dbusersession.h"
#include "platform/system/cp1252.h"

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sizes both the fetch and every column buffer in Read, so the two must stay equal.
constexpr int kCapacity = 1000;  // as many as a series holds

QString Text(const char* bytes, std::uint16_t length) { return FromCp1252(QByteArray(bytes, length)).trimmed(); }

// A positive status is no failure here, while InsertChoice demands exactly 0 and one row.
bool Failed(OraStatement& s) { return s.Status() < 0; }

// The examination's row goes (whatever it chose); with lopenummer 0 nothing.
bool DeleteChoice(OraSession& session, std::int32_t lopenummer) {
  // The row count is not checked: an examination without a choice has nothing to delete, and that
  // must not stop a first insert.
  OraStatement del;
  del.Open("TrendChoice delete", &session, OracleText::kDeleteTrendValg, 1);
  del.BindInt(":lopenummer", &lopenummer);
  del.Run();
  return !Failed(del);
}

bool InsertChoice(OraSession& session, std::int32_t lopenummer, const char* choice, const QString& reason) {
  const QByteArray user =
      ToCp1252(session.m_userSession ? session.m_userSession->UserName().trimmed().toUpper() : QString());
  // Bound by its address, so it needs a local that lives until Run.
  std::int32_t userNumber = session.UserNumber();
  OraStatement insert;
  insert.Open("TrendChoice insert", &session, OracleText::kInsertTrendValg, 1);
  insert.BindInt(":lopenummer", &lopenummer);
  // The statement reads the bound texts when it runs: they live until then.
  const QByteArray kind(choice);
  // Cut before conversion: the code page has one byte a character, so 200 characters fit the 200
  // bytes Read reserves for a reason.
  const QByteArray why = ToCp1252(reason.left(TrendChoices::kReasonLength));
  insert.BindString(":valg", kind);
  insert.BindString(":grunn", why);
  insert.BindInt(":bruker_no", &userNumber);
  insert.BindString(":brukernavn", user);
  insert.Run();
  return insert.Status() == 0 && insert.RowCount() == 1;
}

// The change's log row, then the commit; on any failure everything is rolled back.
bool Finish(OraSession& session, bool ok, std::int32_t patient, std::int32_t lopenummer, const QString& detail) {
  // The log row is written before the commit so both become permanent together; the chain stops at
  // the first step that fails.
  ok = ok && AccessLog::Write(session, AccessAction::kTrendChosen, patient, lopenummer, detail) && OraCommit(session);
  // This also undoes the delete, so the earlier choice comes back.
  if (!ok) OraRollback(session);
  return ok;
}

}  // namespace

std::optional<std::vector<TrendChoice>> TrendChoices::Read(OraSession& session, std::int32_t patient) {
  struct Rows {
    std::array<std::int32_t, kCapacity> numbers{};
    std::array<char, kCapacity * 12> choice{};
    std::array<char, kCapacity * kReasonLength> reason{};
    std::array<char, kCapacity * 64> by{};
    std::array<char, kCapacity * 12> on{};
    std::array<std::uint16_t, kCapacity> choiceLength{}, reasonLength{}, byLength{}, onLength{};
  };
  // The buffers take about 300 kB (1000 rows of some 300 bytes), hence the heap and not the stack.
  auto rows = std::make_unique<Rows>();
  OraStatement read;
  read.Open("TrendChoices", &session, OracleText::kSelectTrendValgOfPatient, kCapacity);
  read.BindInt(":PASIENTNR1", &patient);
  read.DefineInt(rows->numbers.data(), 1);
  // Texts lie end to end in cells of the given width: with 12, row 3 starts at byte 36.
  read.DefineText(rows->choice.data(), 2, 12, rows->choiceLength.data());
  read.DefineText(rows->reason.data(), 3, kReasonLength, rows->reasonLength.data());
  read.DefineText(rows->by.data(), 4, 64, rows->byLength.data());
  read.DefineText(rows->on.data(), 5, 12, rows->onLength.data());
  read.Execute();
  // A failed read gives no value, whereas a patient without choices gives an empty vector.
  if (read.Status() < 0) return std::nullopt;
  std::vector<TrendChoice> choices;
  for (int i = 0; i < read.RowCount() && i < kCapacity; ++i) {
    const auto at = static_cast<std::size_t>(i);
    TrendChoice c;
    c.lopenummer = rows->numbers[at];
    // Any other kind of choice is taken as the baseline.
    c.leftOut = Text(&rows->choice[at * 12], rows->choiceLength[at]) == u"utelatt"_s;
    c.reason = Text(&rows->reason[at * kReasonLength], rows->reasonLength[at]);
    c.by = Text(&rows->by[at * 64], rows->byLength[at]);
    c.on = Text(&rows->on[at * 12], rows->onLength[at]);
    choices.push_back(c);
  }
  return choices;
}

bool TrendChoices::LeaveOut(OraSession& session, std::int32_t patient, std::int32_t lopenummer, const QString& reason) {
  const bool ok = DeleteChoice(session, lopenummer) && InsertChoice(session, lopenummer, "utelatt", reason);
  return Finish(session, ok, patient, lopenummer, u"utelatt: "_s + reason.left(kReasonLength));
}

bool TrendChoices::TakeIn(OraSession& session, std::int32_t patient, std::int32_t lopenummer) {
  return Finish(session, DeleteChoice(session, lopenummer), patient, lopenummer, u"tatt med"_s);
}

bool TrendChoices::SetBaseline(OraSession& session, std::int32_t patient, std::int32_t lopenummer, std::int16_t eye) {
  // The bind takes a 32-bit integer, so the 16-bit eye code is widened first.
  std::int32_t eyeCode = eye;
  OraStatement others;
  others.Open("TrendChoice baseline", &session, OracleText::kDeleteTrendGrunnlinje, 1);
  others.BindInt(":PASIENTNR1", &patient);
  others.BindInt(":eye", &eyeCode);
  others.Run();
  // The examination's own row goes too, so one that was left out can become the baseline. If a
  // later step fails, the rollback restores the former baseline as well.
  const bool ok = !Failed(others) && DeleteChoice(session, lopenummer) &&
                  InsertChoice(session, lopenummer, "grunnlinje", QString());
  return Finish(session, ok, patient, lopenummer, u"grunnlinje"_s);
}

/*
 * Fetches the bookings of a span of days with one SQL statement and turns each row into a
 * WorklistEntry. The statement writes its columns by position into fixed arrays, and a loop then
 * drops unwanted resources and converts texts and dates. The arrays are defined before Execute and
 * must stay alive until the loop has read them.
 */
#include "exam/dicom/worklistschedule.h"

#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameSize = 64 * 4;  // 64 characters of UTF-8 at most

// One slot per row in every column. The two name columns alone take 2 * 1000 * 256 = 512000 bytes,
// so Read keeps the struct on the heap and off the stack.
struct Rows {
  std::array<std::int32_t, WorklistSchedule::kCapacity> booking{}, patient{}, resource{}, schedule{};
  std::array<std::int16_t, WorklistSchedule::kCapacity> sex{};
  char family[WorklistSchedule::kCapacity][kNameSize];
  char given[WorklistSchedule::kCapacity][kNameSize];
  char born[WorklistSchedule::kCapacity][8];
  char start[WorklistSchedule::kCapacity][14];
  std::uint16_t familyLength[WorklistSchedule::kCapacity]{}, givenLength[WorklistSchedule::kCapacity]{},
      bornLength[WorklistSchedule::kCapacity]{}, startLength[WorklistSchedule::kCapacity]{};
};

// The length is needed because a full date fills its 8 bytes and leaves no room for a terminator.
QString Field(const char* text, std::uint16_t length) { return QString::fromUtf8(text, length).trimmed(); }

}  // namespace

bool WorklistSchedule::Read(OraSession& session, const QDate& from, const QDate& to, const QList<int>& resources,
                            std::vector<WorklistEntry>& entries, QString& failure) {
  entries.clear();
  // An invalid or reversed span is no failure: the caller gets true and an emptied list.
  if (!from.isValid() || !to.isValid() || to < from) return true;
  const QByteArray fra = from.startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s).toLatin1();
  // The upper bound is the start of the day after, so a span of 1 March to 1 March runs up to 2
  // March.
  const QByteArray til = to.addDays(1).startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s).toLatin1();
  auto rows = std::make_unique<Rows>();
  OraStatement s;
  s.Open("SelectArbeidsliste", &session, OracleText::kSelectArbeidsliste, kCapacity);
  s.BindString(":fra", fra);
  s.BindString(":til", til);
  s.DefineInt(rows->booking.data(), 1);
  s.DefineInt(rows->patient.data(), 2);
  s.DefineText(&rows->family[0][0], 3, kNameSize, rows->familyLength);
  s.DefineText(&rows->given[0][0], 4, kNameSize, rows->givenLength);
  s.DefineText(&rows->born[0][0], 5, 8, rows->bornLength);
  s.DefineShort(rows->sex.data(), 6);
  s.DefineText(&rows->start[0][0], 7, 14, rows->startLength);
  s.DefineInt(rows->resource.data(), 8);
  s.DefineInt(rows->schedule.data(), 9);
  s.Execute();
  if (s.Status() < 0) {
    failure = OraErrorText(u"SelectArbeidsliste"_s, session);
    return false;
  }
  // Keeps the loop inside the arrays: a negative count becomes 0 and one above kCapacity becomes
  // kCapacity.
  const int n = std::min(std::max(s.RowCount(), 0), kCapacity);
  for (int r = 0; r < n; ++r) {
    if (!resources.isEmpty() && !resources.contains(rows->resource[r])) continue;
    WorklistEntry e;
    e.booking = rows->booking[r];
    e.patient = rows->patient[r];
    e.resource = rows->resource[r];
    e.schedule = rows->schedule[r];
    e.family = Field(rows->family[r], rows->familyLength[r]);
    e.given = Field(rows->given[r], rows->givenLength[r]);
    // A text that does not parse gives an invalid date, and the booking is still delivered.
    e.born = QDate::fromString(Field(rows->born[r], rows->bornLength[r]), u"yyyyMMdd"_s);
    e.sex = rows->sex[r] == 1 ? u"M"_s : rows->sex[r] == 2 ? u"F"_s : QString();
    e.start = QDateTime::fromString(Field(rows->start[r], rows->startLength[r]), u"yyyyMMddHHmmss"_s);
    entries.push_back(std::move(e));
  }
  return true;
}

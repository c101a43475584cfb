/*
 * Checks the calendar arithmetic and the three callers that each set their own range of years on
 * it. The first test compares dates with fixed day numbers. The second wraps the series, the
 * analyses and the date entry as functions of the same shape, so one loop can ask all of them the
 * same questions at the edges of their ranges.
 */
#include "controls/analysis/recordfacts.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/examinationrecord.h"
#include "patients/dateconverter.h"
#include "platform/system/calendar.h"

#include <gtest/gtest.h>

#include <functional>

// Which days exist and their numbers, days since 1 January of year 1.
TEST(Calendar, DaysThatExistAndTheirNumbers) {
  // Years 0 and 10000 in the table fall just outside this range and must be refused, although
  // their month and day are fine.
  constexpr Calendar::Years kAny{1, 9999};
  const struct {
    int year, month, day;
    bool exists;
    std::int64_t number;  // when it exists
  } cases[] = {
      {1, 1, 1, true, 0},           {1, 12, 31, true, 364},      {4, 2, 29, true, 1154},
      {100, 2, 29, false, 0},       {1900, 2, 29, false, 0},     {1970, 1, 1, true, 719162},
      {2000, 2, 29, true, 730178},  {2000, 3, 1, true, 730179},  {2023, 2, 29, false, 0},
      {2023, 4, 31, false, 0},      {2023, 0, 1, false, 0},      {2023, 13, 1, false, 0},
      {2023, 1, 0, false, 0},       {2023, 1, 32, false, 0},     {9999, 12, 31, true, 3652058},
      {0, 1, 1, false, 0},          {10000, 1, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
    EXPECT_EQ(Calendar::IsDate(c.year, c.month, c.day, kAny), c.exists);
    const auto number = Calendar::DayNumber(c.year, c.month, c.day, kAny);
    // An assertion that stops the test, because the number is dereferenced below. For 29 February
    // of year 4 it is 1154: three years of 365 days make 1095, and 59 days of that year come
    // before it.
    ASSERT_EQ(number.has_value(), c.exists);
    if (c.exists) {
      EXPECT_EQ(*number, c.number);
    }
  }
  // A century year is a leap year only when 400 divides it, hence 365 days for 1900 and 366 for
  // 2000.
  EXPECT_EQ(Calendar::DaysInYear(1900), 365);
  EXPECT_EQ(Calendar::DaysInYear(2000), 366);
  EXPECT_EQ(Calendar::DaysInYear(2024), 366);
  EXPECT_EQ(Calendar::DaysInMonth(2023, 2), 28);
}

// Each caller's years, at their edges, as the caller answers: the series' test
// dates, the analyses' birth and test dates, the date entry field.
TEST(Calendar, EachCallersYearsAtTheirEdges) {
  // Goes through a whole record, as the series does. The year is narrowed to 16 bits, which still
  // holds 10000, the highest one tried.
  const std::function<bool(int, int, int)> series = [](int y, int m, int d) {
    ExaminationRecord r{};
    r.TestIdfTestDateYear = static_cast<std::int16_t>(y);
    r.TestIdfTestDateMonth = static_cast<std::int16_t>(m);
    r.TestIdfTestDateDay = static_cast<std::int16_t>(d);
    return CTorvaDataController::DateKey(r).has_value();
  };
  const std::function<bool(int, int, int)> analyses = [](int y, int m, int d) {
    return RecordFacts::DayNumber(y, m, d).has_value();
  };
  const std::function<bool(int, int, int)> entry = [](int y, int m, int d) {
    return DateConverter().IsValidDate({y, m, d});
  };
  const struct {
    const char* caller;
    const std::function<bool(int, int, int)>& exists;
    Calendar::Years stated;
    // The expected edges are written out again as plain numbers, so changing a caller's constant
    // fails here and does not silently move the test along.
    int first, last;
  } cases[] = {
      {"series", series, CTorvaDataController::kTestYears, 100, 9999},
      {"analyses", analyses, RecordFacts::kYears, 1000, 9999},
      {"date entry", entry, DateConverter::kYears, 1, 9999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    EXPECT_EQ(c.stated.first, c.first);
    EXPECT_EQ(c.stated.last, c.last);
    // For the series this refuses 31 December 99, and the next line takes 1 January 100, the day
    // after.
    EXPECT_FALSE(c.exists(c.first - 1, 12, 31));
    EXPECT_TRUE(c.exists(c.first, 1, 1));
    EXPECT_TRUE(c.exists(c.last, 12, 31));
    EXPECT_FALSE(c.exists(c.last + 1, 1, 1));
    EXPECT_FALSE(c.exists(c.last, 2, 29));  // 9999 is a common year
    EXPECT_FALSE(c.exists(1900, 2, 29));
    EXPECT_TRUE(c.exists(2000, 2, 29));
    EXPECT_FALSE(c.exists(2023, 4, 31));
  }
}

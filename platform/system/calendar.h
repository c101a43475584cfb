#pragma once

#include <cstdint>
#include <optional>

// Which dates exist and how many days lie between them: the Gregorian calendar,
// carried back before its introduction. Every caller states once the years it
// accepts; outside them no date exists for it.
class Calendar {
 public:
  // The first and last year accepted, both included; the first is 1 or later.
  struct Years {
    int first;
    int last;
  };

  static constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
  static constexpr int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }
  // The days of the month in the year; 0 for a month outside 1 to 12.
  static constexpr int DaysInMonth(int year, int month) {
    constexpr int kCommonYear[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kCommonYear[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  }
  static constexpr bool IsDate(int year, int month, int day, Years years) {
    return year >= years.first && year <= years.last && day >= 1 && day <= DaysInMonth(year, month);
  }
  // Days since 1 January of year 1, or none for a day that does not exist.
  static constexpr std::optional<std::int64_t> DayNumber(int year, int month, int day, Years years) {
    if (years.first < 1 || !IsDate(year, month, day, years)) return std::nullopt;
    const std::int64_t before = year - 1;
    std::int64_t days = before * 365 + before / 4 - before / 100 + before / 400;
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    return days + day - 1;
  }
};

#pragma once

#include "platform/system/calendar.h"

#include <QString>

#include <optional>

class QWidget;

// A date value: year, month, day.
struct DateValue {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The date rules of the date entry field, without a window: loose day-month-year
// text and the database's DDMMYYYY to and from the shown form DD-MM-YYYY.
class DateConverter {
 public:
  // The years a date may have: beyond four digits a year would not fit the
  // database's DDMMYYYY, and would be cut.
  static constexpr Calendar::Years kYears{1, 9999};

  DateConverter() = default;
  virtual ~DateConverter() = default;

  // Splits on the first and last "-"; missing month and year come from the clock.
  static DateValue ParseText(const QString& text);
  static DateValue ParseDDMMYYYY(const QString& text);
  bool IsValidDate(const DateValue& date) const;
  static QString FormatDate(const DateValue& date);

  // Stores a date (years 1 to 99 become 2001 to 2099); a bad one keeps the old
  // value and brings the warning.
  void SetDate(const std::optional<DateValue>& date);
  // The same without the warning and without any change on a bad date: 1 then, else 0.
  int TrySetDate(const std::optional<DateValue>& date);
  void SetFromText(const QString& text);
  int TrySetFromText(const QString& text);
  void SetFromDDMMYYYY(const QString& text);

  // For dates of birth: a two-digit year that would lie after this year means
  // the century before ("20-3-53" is 1953).
  void SetBirthDates(bool birthDates) { m_birthDates = birthDates; }

  QString GetText() const { return m_text; }
  QString GetDDMMYYYY() const;
  void DisableWindowUpdate() { m_updateWindow = 0; }

  // DDMMYYYY from the database as DD-MM-YYYY; empty stays empty.
  static QString DisplayFromDDMMYYYY(const QString& ddmmyyyy);

 protected:
  // The field's window: its text, and the owner of the warning.
  virtual void SetWindowText(const QString& text) { (void)text; }
  virtual QWidget* MessageOwner() { return nullptr; }

  QString m_text;
  int m_updateWindow = 1;
  bool m_birthDates = false;

 private:
  std::optional<DateValue> Adjusted(const std::optional<DateValue>& date) const;
  void Publish();
};

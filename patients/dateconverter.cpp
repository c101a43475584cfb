/*
 * Turns typed or stored dates into one text form, DD-MM-YYYY, held in m_text. The input is split
 * into numbers, two-digit years are widened, the calendar check follows, and only a passing date
 * replaces the text before it goes to the window. Empty input counts as no date and clears the
 * text. The plain setters and the Try setters share this path and differ in how a bad date ends.
 */
#include "patients/dateconverter.h"

#include "platform/system/calendar.h"
#include "platform/system/messageseam.h"
#include "platform/system/systemclock.h"
#include "platform/system/uitext.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// A decimal number from the start of the text: blanks skipped, an optional
// sign, digits up to the first other character; 0 without digits.
int LeadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    if (value > 1'000'000'000) break;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

DateValue DateConverter::ParseText(const QString& text) {
  const QDate today = SystemClock::Today();
  const int year = today.isValid() ? today.year() : 0;
  const int month = today.isValid() ? today.month() : 0;
  const qsizetype first = text.indexOf(u'-');
  const qsizetype last = text.lastIndexOf(u'-');
  DateValue d;
  // Without a dash the text is a day alone: "5" is the 5th of the current month.
  if (first < 0) {
    d = {year, month, LeadingNumber(text)};
  } else if (first == last) {
    // "5-3" is 5 March of this year. The clock fills in only a part that has no dash before it:
    // "5-" gives month 0, which is not a valid date.
    d = {year, LeadingNumber(text.mid(first + 1)), LeadingNumber(text.left(first))};
  } else {
    // "20-3-53" has its dashes at 2 and 4, which gives 20, 3 and 53.
    d = {LeadingNumber(text.mid(last + 1)), LeadingNumber(text.mid(first + 1, last - first - 1)),
         LeadingNumber(text.left(first))};
  }
  return d;
}

DateValue DateConverter::ParseDDMMYYYY(const QString& text) {
  return {LeadingNumber(text.mid(4, 4)), LeadingNumber(text.mid(2, 2)), LeadingNumber(text.mid(0, 2))};
}

bool DateConverter::IsValidDate(const DateValue& d) const {
  return Calendar::IsDate(d.year, d.month, d.day, kYears);
}

QString DateConverter::FormatDate(const DateValue& d) {
  return QString::asprintf("%02d-%02d-%d", d.day, d.month, d.year);
}

std::optional<DateValue> DateConverter::Adjusted(const std::optional<DateValue>& date) const {
  if (!date) return std::nullopt;
  DateValue d = *date;
  // Must run before the calendar check, because year 53 lies within kYears and would pass
  // unchanged.
  if (d.year >= 1 && d.year <= 99) {
    d.year += 2000;  // no two-digit year lands in the 1900s ...
    if (m_birthDates && d.year > SystemClock::Today().year()) d.year -= 100;  // ... unless the birth would be ahead
  }
  return d;
}

void DateConverter::Publish() {
  if (m_updateWindow == 1) SetWindowText(m_text);
}

void DateConverter::SetDate(const std::optional<DateValue>& date) {
  const std::optional<DateValue> d = Adjusted(date);
  if (!d) {
    m_text.clear();
  } else if (IsValidDate(*d)) {
    m_text = FormatDate(*d);
  } else {
    ShowMessage(UI_TEXT("Lumetra", "Ugyldig dato format, gammel verdi brukes"), MsgButtons::Ok, MsgIcon::None, {},
                MessageOwner());
  }
  // Runs after a bad date too, so the window returns from the rejected entry to the old value.
  Publish();
}

int DateConverter::TrySetDate(const std::optional<DateValue>& date) {
  const std::optional<DateValue> d = Adjusted(date);
  // Leaves before Publish, so the window keeps what it shows.
  if (d && !IsValidDate(*d)) return 1;
  m_text = d ? FormatDate(*d) : QString();
  Publish();
  return 0;
}

void DateConverter::SetFromText(const QString& text) {
  SetDate(text.isEmpty() ? std::nullopt : std::optional<DateValue>(ParseText(text)));
}

int DateConverter::TrySetFromText(const QString& text) {
  if (text.isEmpty()) {
    TrySetDate(std::nullopt);
    return 0;
  }
  return TrySetDate(ParseText(text));
}

void DateConverter::SetFromDDMMYYYY(const QString& text) {
  SetDate(text.isEmpty() ? std::nullopt : std::optional<DateValue>(ParseDDMMYYYY(text)));
}

QString DateConverter::GetDDMMYYYY() const {
  if (m_text.isEmpty()) return {};
  // Relies on the padding in FormatDate: "02-05-1990" is cut into "02", "05" and "1990".
  return m_text.mid(0, 2) + m_text.mid(3, 2) + m_text.mid(6, 4);
}

QString DateConverter::DisplayFromDDMMYYYY(const QString& ddmmyyyy) {
  // Starts out empty, so a bad date brings the warning without an owner window and returns an
  // empty text.
  DateConverter converter;
  converter.DisableWindowUpdate();
  converter.SetFromDDMMYYYY(ddmmyyyy);
  return converter.GetText();
}

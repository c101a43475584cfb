#include "patients/ceditdato.h"
#include "patients/dateconverter.h"
#include "platform/system/systemclock.h"
#include "tests/platform/scriptedresponder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>

using namespace Qt::StringLiterals;

namespace {
const QString kBad = u"Ugyldig dato format, gammel verdi brukes"_s;

// Today, as the program's clock gives it, for the length of a test.
struct PinnedToday {
  explicit PinnedToday(QDate today) { SystemClock::Pin(QDateTime(today, QTime(12, 0))); }
  ~PinnedToday() { SystemClock::Unpin(); }
};
}  // namespace

TEST(DateConverter, TypedTextIsReadAndNormalised) {
  const PinnedToday today(QDate(2027, 2, 14));  // February of a year that is no leap year
  struct Case {
    const char* typed;
    QString shown;  // empty: a bad date
  };
  const std::vector<Case> cases = {
      {"30-8-1955", u"30-08-1955"_s},
      {"30-8-55", u"30-08-2055"_s},
      {"30-8", u"30-08-2027"_s},
      {"15", u"15-02-2027"_s},
      {"29-2-2000", u"29-02-2000"_s},
      {"29-2-2004", u"29-02-2004"_s},
      {"29-2-1900", {}},
      {"31-4-2010", {}},
      {"0-5-2001", {}},
      {"5-13-2001", {}},
      {"5-5-0", {}},
      {"5-5-00", {}},
      {"1-2-3-2001", u"01-02-2001"_s},
      {"30.8.1955", {}},  // the 30th of this month: February has none
      {"28.8.1955", u"28-02-2027"_s},
      {"1-1-100", u"01-01-100"_s},
      {"31-12-9999", u"31-12-9999"_s},
      {"3-1-240121", {}},  // beyond the four digits of DDMMYYYY
      {" 7 - 6 -1999", u"07-06-1999"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DateConverter d;
    d.DisableWindowUpdate();
    EXPECT_EQ(d.TrySetFromText(QString::fromLatin1(c.typed)), c.shown.isEmpty() ? 1 : 0);
    EXPECT_EQ(d.GetText(), c.shown);
  }
}

// A two-digit year is of this century, but a birth date's never ahead of this
// year: the boundary is the year of today, as the program's clock gives it.
TEST(DateConverter, ATwoDigitBirthYearIsNeverAheadOfThisYear) {
  struct Case {
    QDate today;
    const char* typed;
    bool birth;
    const char* shown;
  } cases[] = {
      {QDate(2027, 6, 15), "1-1-27", true, "01-01-2027"},   // this year: not a century ago
      {QDate(2027, 6, 15), "31-12-27", true, "31-12-2027"},  // later this year: the year decides
      {QDate(2027, 6, 15), "1-1-28", true, "01-01-1928"},   // next year: a century ago
      {QDate(2027, 6, 15), "1-1-26", true, "01-01-2026"},
      {QDate(2027, 6, 15), "1-1-99", true, "01-01-1999"},
      {QDate(2027, 6, 15), "1-1-01", true, "01-01-2001"},
      {QDate(2027, 1, 1), "1-1-27", true, "01-01-2027"},    // the first day of the year
      {QDate(2026, 12, 31), "1-1-27", true, "01-01-1927"},  // the last day of the one before
      {QDate(2027, 6, 15), "1-1-28", false, "01-01-2028"},  // not a birth date: this century
      {QDate(2027, 6, 15), "1-1-99", false, "01-01-2099"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.birth ? " born, today " : ", today ") +
                 c.today.toString(Qt::ISODate).toStdString());
    const PinnedToday today(c.today);
    DateConverter d;
    d.DisableWindowUpdate();
    d.SetBirthDates(c.birth);
    EXPECT_EQ(d.TrySetFromText(QString::fromLatin1(c.typed)), 0);
    EXPECT_EQ(d.GetText(), QString::fromLatin1(c.shown));
  }
}

TEST(DateConverter, DatabaseFormBothWays) {
  EXPECT_EQ(DateConverter::DisplayFromDDMMYYYY(u"01031950"_s), u"01-03-1950"_s);
  EXPECT_EQ(DateConverter::DisplayFromDDMMYYYY({}), QString());
  DateConverter d;
  d.DisableWindowUpdate();
  d.SetFromText(u"1-1-100"_s);
  EXPECT_EQ(d.GetDDMMYYYY(), u"0101100"_s);  // a three-digit year gives seven characters
  // An empty text is no bad date: it clears the value.
  d.SetFromText({});
  EXPECT_EQ(d.GetDDMMYYYY(), QString());
}

TEST(DateConverter, SetDateWarnsAndKeepsTheOldValue) {
  ScriptedResponder responder;
  // One expected warning for two bad dates, since only SetFromText shows it.
  responder.Expect(kBad);
  DateConverter d;
  d.DisableWindowUpdate();
  d.SetFromText(u"24-12-1944"_s);
  d.SetFromText(u"31-4-2010"_s);
  EXPECT_EQ(d.GetText(), u"24-12-1944"_s);
  EXPECT_EQ(d.TrySetFromText(u"31-4-2010"_s), 1);  // no message
  EXPECT_EQ(d.GetText(), u"24-12-1944"_s);
}

TEST(CEditDato, LeavingTheFieldNormalisesOrRestores) {
  ScriptedResponder responder;
  CEditDato field;
  // Setting the text alone converts nothing; the focus-out event does.
  auto leave = [&field](const QString& typed) {
    field.setText(typed);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&field, &out);
  };
  leave(u"30-8-55"_s);
  EXPECT_EQ(field.text(), u"30-08-2055"_s);
  responder.Expect(kBad);
  leave(u"29-2-1900"_s);
  EXPECT_EQ(field.text(), u"30-08-2055"_s);
  EXPECT_EQ(responder.Messages().size(), 1u);
  // Emptying the field clears the old date too, and the message count stays at 1.
  leave({});
  EXPECT_EQ(field.text(), QString());
  EXPECT_EQ(field.GetText(), QString());
  EXPECT_EQ(responder.Messages().size(), 1u);

  CEditDato empty;  // a bad date with no good one before it leaves the field empty
  responder.Expect(kBad);
  empty.setText(u"5-13-2001"_s);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&empty, &out);
  EXPECT_EQ(empty.text(), QString());
}

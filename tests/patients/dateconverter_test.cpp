/*
 * Checks how typed dates are completed, normalised and refused, and how they convert to and from
 * the database form. TrySetFromText reports a bad date by its return value alone, while
 * SetFromText also shows a warning; both keep the previous value. The last test sends the same
 * rules through the entry field, where losing the focus starts the reading. Texts without a month
 * or year are completed from today's date, so their expected values are computed at run time.
 */
#include "patients/ceditdato.h"
#include "patients/dateconverter.h"
#include "tests/platform/scriptedresponder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>

using namespace Qt::StringLiterals;

namespace {
const QString kBad = u"Ugyldig dato format, gammel verdi brukes"_s;

QString ThisMonth(int day) {
  const QDate today = QDate::currentDate();
  return QString::asprintf("%02d-%02d-%d", day, today.month(), today.year());
}
// For the dotted text 30.8.1955, of which only the day 30 counts: in February that day does not
// exist and the text is a bad date.
bool MonthHas30Days() { return QDate::currentDate().daysInMonth() >= 30; }
}  // namespace

TEST(DateConverter, TypedTextIsReadAndNormalised) {
  const int year = QDate::currentDate().year();
  struct Case {
    const char* typed;
    QString shown;  // empty: a bad date
  };
  // A two-digit year lands in this century here, so 55 gives 2055, yet 00 is refused and not read
  // as 2000. Of four parts the third is dropped: 1-2-3-2001 gives 01-02-2001.
  const std::vector<Case> cases = {
      {"30-8-1955", u"30-08-1955"_s},
      {"30-8-55", u"30-08-2055"_s},
      {"30-8", QString::asprintf("30-08-%d", year)},
      {"15", ThisMonth(15)},
      {"29-2-2000", u"29-02-2000"_s},
      {"29-2-2004", u"29-02-2004"_s},
      {"29-2-1900", {}},
      {"31-4-2010", {}},
      {"0-5-2001", {}},
      {"5-13-2001", {}},
      {"5-5-0", {}},
      {"5-5-00", {}},
      {"1-2-3-2001", u"01-02-2001"_s},
      {"30.8.1955", MonthHas30Days() ? ThisMonth(30) : QString()},
      {"1-1-100", u"01-01-100"_s},
      {"31-12-9999", u"31-12-9999"_s},
      {"3-1-240121", {}},  // beyond the four digits of DDMMYYYY
      {" 7 - 6 -1999", u"07-06-1999"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new converter for each case, so an empty text after a refusal shows that nothing was
    // stored.
    DateConverter d;
    d.DisableWindowUpdate();
    EXPECT_EQ(d.TrySetFromText(QString::fromLatin1(c.typed)), c.shown.isEmpty() ? 1 : 0);
    EXPECT_EQ(d.GetText(), c.shown);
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

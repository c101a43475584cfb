#include "db/accesslogaudit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The audit's CSV, as a spreadsheet reads it: a text a spreadsheet would take for a
// formula (=, +, -, @, tab, carriage return first) gets a leading apostrophe; a
// field with a comma, quote or line break is quoted with its quotes doubled;
// numbers stay numbers, a missing value an empty field.
TEST(AuditCsv, TextsThatWouldBeFormulasAreDefused) {
  struct Case {
    QVariant text;
    const char* field;
  } cases[] = {
      {u"=HYPERLINK(\"http://x\";\"y\")"_s, "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
      {u"+47 22 00 00 00"_s, "'+47 22 00 00 00"},
      {u"-2+3"_s, "'-2+3"},
      {u"@SUM(A1:A9)"_s, "'@SUM(A1:A9)"},
      {u"\t=1"_s, "'\t=1"},
      {u"\r=1"_s, "\"'\r=1\""},
      {u"åpnet, 3 treff"_s, "\"åpnet, 3 treff\""},
      {u"OLA"_s, "OLA"},
      {u""_s, ""},
      {QVariant(-7), "-7"},  // a number is no formula
      {QVariant(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    AccessLogAudit::Row row{1, u"2027-01-03 10:00:00"_s, u"OLA"_s, 12, u"ARB1"_s, u"åpnet"_s, 10001, QVariant(),
                            c.text, u"ab"_s};
    EXPECT_EQ(AccessLogAudit::CsvLine(row),
              u"1,2027-01-03 10:00:00,OLA,12,ARB1,åpnet,10001,,"_s + QString::fromUtf8(c.field) + u",ab,,"_s);
  }
}

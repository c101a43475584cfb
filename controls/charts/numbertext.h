#pragma once

#include <QString>

// Numbers as a Norwegian clinic writes them: a decimal comma (a decimal point when
// the user interface is English), and a value that rounds to zero never shows a
// minus sign ("0,0", not "-0,0").
class NumberText {
 public:
  static QString Decimal(double value, int decimals);
  // With a sign in front of positive values too ("+1,2", "-0,4", "0,0").
  static QString Signed(double value, int decimals);
};

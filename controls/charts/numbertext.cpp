#include "controls/charts/numbertext.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The value as it will be written, so a tiny negative value rounds to plain zero.
double Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(value * scale) / scale;
  return r == 0 ? 0.0 : r;
}

}  // namespace

QString NumberText::Decimal(double value, int decimals) {
  if (!std::isfinite(value)) return u"–"_s;
  const QString text = QString::number(Rounded(value, decimals), 'f', decimals);
  // An English user interface sets an English default locale: a decimal point there.
  return QLocale().language() == QLocale::English ? text : QString(text).replace(u'.', u',');
}

QString NumberText::Signed(double value, int decimals) {
  const QString text = Decimal(value, decimals);
  return std::isfinite(value) && Rounded(value, decimals) > 0 ? u"+"_s + text : text;
}

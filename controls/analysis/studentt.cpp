#include "controls/analysis/studentt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

void StudentT::Fraction::Set(double p_, double q_) {
  p = p_;
  q = q_;
  first = (p + q) / (p + 1);
  for (int m = 1; m <= kTabled; ++m) {
    const double m2 = 2.0 * m;
    odd[static_cast<std::size_t>(m - 1)] = m * (q - m) / ((p - 1 + m2) * (p + m2));
    even[static_cast<std::size_t>(m - 1)] = -(p + m) * (p + q + m) / ((p + m2) * (p + 1 + m2));
  }
}

double StudentT::Fraction::Odd(int m) const {
  if (m <= kTabled) return odd[static_cast<std::size_t>(m - 1)];
  const double m2 = 2.0 * m;
  return m * (q - m) / ((p - 1 + m2) * (p + m2));
}

double StudentT::Fraction::Even(int m) const {
  if (m <= kTabled) return even[static_cast<std::size_t>(m - 1)];
  const double m2 = 2.0 * m;
  return -(p + m) * (p + q + m) / ((p + m2) * (p + 1 + m2));
}

double StudentT::Fraction::Lentz(double x) const {
  constexpr double kTiny = 1e-300;
  constexpr double kEps = 1e-16;
  double c = 1, d = 1 - first * x;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 10000; ++m) {
    double aa = Odd(m) * x;
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = Even(m) * x;
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kEps) break;
  }
  return h;
}

double StudentT::Fraction::Value(double x) const {
  // The convergents A/B of 1 / (1 + e1 / (1 + e2 / (1 + …))) by their three-term
  // recurrence: two multiply-adds a term and no division in the chain from one
  // term to the next, which the modified Lentz method has two of. The scale is
  // corrected where it drifts; a denominator that vanishes goes to Lentz.
  constexpr double kEps = 4e-16;  // two units in the last place
  constexpr double kBig = 0x1p300, kSmall = 0x1p-300;
  double aPrevious = 1, aNow = 1, bPrevious = 1, bNow = 1 - first * x;
  double value = aNow / bNow;
  for (int m = 1; m <= 10000; ++m) {
    for (const double e : {Odd(m) * x, Even(m) * x}) {
      const double a = aNow + e * aPrevious, b = bNow + e * bPrevious;
      aPrevious = aNow;
      bPrevious = bNow;
      aNow = a;
      bNow = b;
    }
    if (!(std::fabs(bNow) > kSmall && std::fabs(bNow) < kBig)) {
      if (bNow == 0 || !std::isfinite(bNow)) return Lentz(x);
      const double scale = 1 / std::fabs(bNow);
      aPrevious *= scale;
      aNow *= scale;
      bPrevious *= scale;
      bNow *= scale;
    }
    const double next = aNow / bNow;
    const bool converged = std::fabs(next - value) <= kEps * std::fabs(next);
    value = next;
    if (converged) break;
  }
  return value;
}

namespace {

// ln Γ(a + ½) − ln Γ(a) − ½ ln a for large a, by its asymptotic series: the
// difference of the two lgamma values loses the digits they have in common.
double HalfStepLogGammaRest(double a) {
  const double inverse = 1 / a, square = inverse * inverse;
  return inverse * (-1.0 / 8 +
                    square * (1.0 / 192 +
                              square * (-1.0 / 640 +
                                        square * (17.0 / 14336 + square * (-31.0 / 18432 + square * (691.0 / 180224))))));
}

}  // namespace

StudentT::StudentT(double dof) : m_dof(dof) {
  if (!(dof > 0)) return;
  m_a = dof / 2;
  // Γ(a + ½) / (Γ(a) Γ(½)); the series is exact to the last bit from a = 15 on.
  m_front = m_a < 15 ? std::exp(std::lgamma(m_a + 0.5) - std::lgamma(m_a) - std::lgamma(0.5))
                     : std::sqrt(m_a / std::numbers::pi) * std::exp(HalfStepLogGammaRest(m_a));
  m_switch = (m_a + 1) / (m_a + 2.5);
  // Few degrees: x^a by multiplication; the rounding of x then counts a times,
  // so many degrees take (1 + t²/ν)^−a by log1p instead.
  if (dof <= kMultipliedPowerUpTo && std::floor(dof) == dof) {
    m_wholePower = static_cast<int>(dof) / 2;
    m_halfPower = static_cast<int>(dof) % 2 == 1;
  }
  m_direct.Set(m_a, 0.5);
  m_mirrored.Set(0.5, m_a);
}

double StudentT::PowerA(double x, double tt) const {
  if (m_wholePower < 0) return std::exp(-m_a * std::log1p(tt / m_dof));
  double r = 1, square = x;
  for (int k = m_wholePower; k > 0; k >>= 1) {
    if (k & 1) r *= square;
    square *= square;
  }
  return m_halfPower ? r * std::sqrt(x) : r;
}

double StudentT::RegularizedBeta(double x, double y, double tt) const {
  if (x <= 0) return 0;
  if (y <= 0) return 1;
  const double front = m_front * PowerA(x, tt) * std::sqrt(y);
  if (x < m_switch) return front * m_direct.Value(x) / m_a;
  return 1 - front * m_mirrored.Value(y) / 0.5;
}

double StudentT::Cdf(double t) const {
  if (!(m_dof > 0)) return std::numeric_limits<double>::quiet_NaN();
  // x = ν / (ν + t²) and 1 − x without the loss of subtracting from 1.
  const double tt = t * t;
  const double sum = m_dof + tt;
  const double tail = 0.5 * RegularizedBeta(m_dof / sum, tt / sum, tt);  // P(T ≤ −|t|)
  return t < 0 ? tail : 1 - tail;
}

double StudentT::Quantile(double probability) const {
  if (!(m_dof > 0) || !(probability > 0 && probability < 1)) return std::numeric_limits<double>::quiet_NaN();
  double lo = -1e6, hi = 1e6;  // the CDF rises monotonically: bisect to full precision
  for (int i = 0; i < 200 && hi - lo > 1e-13 * std::max(1.0, std::fabs(lo)); ++i) {
    const double mid = (lo + hi) / 2;
    (Cdf(mid) < probability ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

#include "controls/analysis/studentt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// A convergent within two units in the last place of the one before ends the
// fraction. The recurrence's scale is checked every kCheck terms and corrected
// by a power of two, which changes no digit of the convergents, when the
// denominator has left [kSmall, kBig]; between checks it grows at most 2^4-fold
// (each coefficient times x is below 1 in magnitude).
constexpr double kConverged = 4e-16;
constexpr double kBig = 0x1p300, kSmall = 0x1p-300;
constexpr int kCheck = 2;
constexpr int kMostTerms = 10000;

// ln(1 + u) = u − u²/2 + u³/3 − … to the last bit for u ≤ 1/64 with ten terms
// (the eleventh is below 2^−60 u), and e^w = Σ wⁿ/n! for 0 ≤ w ≤ 1.5 with 22
// (the rest is below 2^−54); both by Horner's rule.
constexpr double kSeriesLogUpTo = 1.0 / 64;
constexpr int kLogTerms = 10;
constexpr double kSeriesExpUpTo = 1.5;
constexpr int kExpTerms = 22;
constexpr std::array<double, kExpTerms> InverseFactorials() {
  std::array<double, kExpTerms> c{};
  double factorial = 1;
  for (int n = 0; n < kExpTerms; ++n) {
    if (n > 0) factorial *= n;
    c[static_cast<std::size_t>(n)] = 1 / factorial;
  }
  return c;
}
constexpr std::array<double, kExpTerms> kInverseFactorials = InverseFactorials();
constexpr std::array<double, kLogTerms + 1> Reciprocals() {
  std::array<double, kLogTerms + 1> c{};
  for (int k = 1; k <= kLogTerms; ++k) c[static_cast<std::size_t>(k)] = 1.0 / k;
  return c;
}
constexpr std::array<double, kLogTerms + 1> kReciprocals = Reciprocals();

}  // namespace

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
  // t² at the switch, ν (1/switch − 1); the fractions' lengths change with t²
  // on each side of it (only the time a set of lanes takes depends on these).
  const double switchSquare = dof * 1.5 / (m_a + 1);
  m_quickBelow = switchSquare / 4;
  m_longBelow = switchSquare * 4;
  // Few degrees: x^a by multiplication; the rounding of x then counts a times,
  // so many degrees take (1 + t²/ν)^−a by log1p instead.
  if (dof <= kMultipliedPowerUpTo && std::floor(dof) == dof) {
    m_wholePower = static_cast<int>(dof) / 2;
    m_halfPower = static_cast<int>(dof) % 2 == 1;
  }
  m_direct.Set(m_a, 0.5);
  m_mirrored.Set(0.5, m_a);
}

double StudentT::Cdf(double t) const {
  double p = 0;
  if (m_dof / (m_dof + t * t) < m_switch)
    CdfLanes<1, true>(&t, &p);
  else
    CdfLanes<1, false>(&t, &p);
  return p;
}

void StudentT::Cdf(std::span<const double> t, std::span<double> p) const {
  // A set of lanes runs as long as its slowest fraction. The fractions of
  // I_x(a, ½) are many times longer than those of I_y(½, a), and the length
  // of each changes with t²: the values go into sets by fraction and by
  // range of t², and come back to their places.
  struct Set {
    double t[kLanes];
    std::size_t at[kLanes];
    std::size_t used = 0;
  };
  Set sets[4];  // I_y short, I_y long, I_x long, I_x short
  const auto run = [&](std::size_t which) {
    Set& set = sets[which];
    std::fill(set.t + set.used, set.t + kLanes, 0.0);  // t = 0: known at once
    double out[kLanes];
    if (which < 2)
      CdfLanes<kLanes, false>(set.t, out);
    else
      CdfLanes<kLanes, true>(set.t, out);
    for (std::size_t l = 0; l < set.used; ++l) p[set.at[l]] = out[l];
    set.used = 0;
  };
  const std::size_t n = std::min(t.size(), p.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double tt = t[i] * t[i];
    if (std::isnan(tt)) {
      p[i] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    const bool direct = m_dof / (m_dof + tt) < m_switch;
    const std::size_t which = direct ? (tt < m_longBelow ? 2 : 3) : (tt < m_quickBelow ? 0 : 1);
    Set& set = sets[which];
    set.t[set.used] = t[i];
    set.at[set.used++] = i;
    if (set.used == kLanes) run(which);
  }
  for (std::size_t which = 0; which < 4; ++which)
    if (sets[which].used > 0) run(which);
}

template <std::size_t L>
void StudentT::PowerByLogarithm(const double* u, double* power) const {
  // By the series where they hold, u ≤ 1/64 and a ln(1 + u) ≤ 1.5 (always
  // for I_y(½, a) from ν = 190 on): x^a = 1 / e^(a ln(1 + u)); else by libm.
  const double a = m_a;
  double w[L];
  for (std::size_t l = 0; l < L; ++l) {  // vectorised
    double log = kReciprocals[kLogTerms];
    for (int k = kLogTerms - 1; k >= 1; --k) log = kReciprocals[static_cast<std::size_t>(k)] - u[l] * log;
    w[l] = a * (u[l] * log);
  }
  // The even and the odd powers of w as two chains, E(w²) + w O(w²).
  static_assert(kExpTerms % 2 == 0);
  for (std::size_t l = 0; l < L; ++l) {  // vectorised
    const double square = w[l] * w[l];
    double even = kInverseFactorials[kExpTerms - 2], odd = kInverseFactorials[kExpTerms - 1];
    for (int n = kExpTerms - 4; n >= 0; n -= 2) {
      even = kInverseFactorials[static_cast<std::size_t>(n)] + square * even;
      odd = kInverseFactorials[static_cast<std::size_t>(n + 1)] + square * odd;
    }
    power[l] = 1 / (even + w[l] * odd);
  }
  for (std::size_t l = 0; l < L; ++l)
    if (!(u[l] <= kSeriesLogUpTo && w[l] <= kSeriesExpUpTo)) power[l] = std::exp(-a * std::log1p(u[l]));
}

// P(T ≤ −|t|) = ½ I_x(ν/2, ½) with x = ν / (ν + t²) (Abramowitz and Stegun
// 26.7.1 with 26.5.27). I_x(a, b) = x^a (1 − x)^b / (a B(a, b)) · 1 / (1 + d₁ /
// (1 + d₂ / (1 + …))), d₂ₘ₊₁ = −(a + m)(a + b + m) x / ((a + 2m)(a + 2m + 1)),
// d₂ₘ = m(b − m) x / ((a + 2m − 1)(a + 2m)) (26.5.8), fast for x below
// (a + 1) / (a + b + 2) (Numerical Recipes, 2nd ed., 6.4); above it
// I_x(a, b) = 1 − I_{1−x}(b, a) (26.5.2). The fraction's convergents A/B by
// their three-term recurrence: two multiply-adds a term and no division in the
// chain from one term to the next. A convergent is compared with the one
// before without a division, |A B' − A' B| ≤ ε |A B'|; a denominator found
// vanished at a check goes to Lentz's method.
template <std::size_t L, bool direct>
void StudentT::CdfLanes(const double* t, double* p) const {
  if (!(m_dof > 0)) {
    std::fill(p, p + L, std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const Fraction& fraction = direct ? m_direct : m_mirrored;
  // The members as locals: stores to the lanes' arrays cannot change them.
  const double dof = m_dof, a = m_a, normalising = m_front, first = fraction.first;
  // y = 1 − x without the loss of subtracting from 1. A lane without a fraction
  // to run (x or y not above 0, or not a number) is done from the start.
  double tt[L], x[L], y[L], z[L], below[L], done[L];
  double aPrevious[L], aNow[L], bPrevious[L], bNow[L], aKept[L], bKept[L];
  for (std::size_t l = 0; l < L; ++l) {  // vectorised
    below[l] = t[l] < 0 ? 1.0 : 0.0;
    tt[l] = t[l] * t[l];
    const double sum = dof + tt[l];
    x[l] = dof / sum;
    y[l] = tt[l] / sum;
    z[l] = direct ? x[l] : y[l];
    aPrevious[l] = aNow[l] = bPrevious[l] = aKept[l] = 1;
    bNow[l] = bKept[l] = 1 - first * z[l];
    done[l] = x[l] > 0 && y[l] > 0 ? 0.0 : 1.0;
  }
  bool lentz[L] = {};
  for (int m = 1; m <= kMostTerms; ++m) {
    const double odd = fraction.Odd(m), even = fraction.Even(m);
    for (std::size_t l = 0; l < L; ++l) {  // vectorised
      const double zl = z[l], aBefore = aNow[l], bBefore = bNow[l];
      const double oddZ = odd * zl, evenZ = even * zl;
      const double a1 = aBefore + oddZ * aPrevious[l], b1 = bBefore + oddZ * bPrevious[l];
      const double a2 = a1 + evenZ * aBefore, b2 = b1 + evenZ * bBefore;
      aPrevious[l] = a1;
      bPrevious[l] = b1;
      aNow[l] = a2;
      bNow[l] = b2;
      const double cross = a2 * bBefore;
      const bool inRange = (std::fabs(b2) > kSmall) & (std::fabs(b2) < kBig);
      const bool converged = inRange & (std::fabs(cross - aBefore * b2) <= kConverged * std::fabs(cross));
      const bool open = done[l] == 0;
      const double aKeep = open ? a2 : aKept[l], bKeep = open ? b2 : bKept[l];
      aKept[l] = aKeep;
      bKept[l] = bKeep;
      done[l] = converged ? 1.0 : done[l];
    }
    if (m % kCheck != 0) continue;
    bool all = true;
    for (std::size_t l = 0; l < L; ++l) {
      if (!(std::fabs(bNow[l]) > kSmall && std::fabs(bNow[l]) < kBig)) {
        if (bNow[l] == 0 || !std::isfinite(bNow[l])) {
          lentz[l] = lentz[l] || done[l] == 0;
          done[l] = 1;
          aPrevious[l] = aNow[l] = bPrevious[l] = bNow[l] = 1;  // a lane done goes on harmlessly
        } else {
          int exponent = 0;
          std::frexp(bNow[l], &exponent);
          const double scale = std::ldexp(1.0, -exponent);
          aPrevious[l] *= scale;
          aNow[l] *= scale;
          bPrevious[l] *= scale;
          bNow[l] *= scale;
        }
      }
      all = all && done[l] != 0;
    }
    if (all) break;
  }
  double value[L];
  for (std::size_t l = 0; l < L; ++l) value[l] = aKept[l] / bKept[l];
  for (std::size_t l = 0; l < L; ++l)
    if (lentz[l]) value[l] = fraction.Lentz(z[l]);

  // x^a: few degrees by multiplication; the rounding of x then counts a times,
  // so many degrees take (1 + t²/ν)^−a by the logarithm instead.
  double power[L];
  if (m_wholePower < 0) {
    double u[L];
    for (std::size_t l = 0; l < L; ++l) u[l] = tt[l] / dof;
    if (direct) {
      for (std::size_t l = 0; l < L; ++l) power[l] = std::exp(-a * std::log1p(u[l]));
    } else {
      PowerByLogarithm<L>(u, power);
    }
  } else {
    double square[L];
    for (std::size_t l = 0; l < L; ++l) {
      power[l] = 1;
      square[l] = x[l];
    }
    for (int k = m_wholePower; k > 0; k >>= 1) {
      if (k & 1)
        for (std::size_t l = 0; l < L; ++l) power[l] *= square[l];
      for (std::size_t l = 0; l < L; ++l) square[l] *= square[l];
    }
    if (m_halfPower)
      for (std::size_t l = 0; l < L; ++l) power[l] *= std::sqrt(x[l]);
  }
  for (std::size_t l = 0; l < L; ++l) {  // vectorised
    const double front = normalising * power[l] * std::sqrt(y[l]);
    const double beta = direct ? front * value[l] / a : 1 - front * value[l] / 0.5;
    const double regularized = x[l] <= 0 ? 0 : y[l] <= 0 ? 1 : beta;
    const double tail = 0.5 * regularized;  // P(T ≤ −|t|)
    p[l] = below[l] != 0 ? tail : 1 - tail;
  }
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

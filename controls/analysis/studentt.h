#pragma once

#include <array>
#include <cstddef>
#include <span>

// Student's t distribution with a fixed number of degrees of freedom. What
// depends on the degrees alone — the normalising constant of the incomplete
// beta function and the coefficients of its continued fraction — is worked out
// once here, so that a Cdf costs only the fraction's iterations: the
// permutation analyses ask for hundreds of thousands of values of one
// distribution.
class StudentT {
 public:
  explicit StudentT(double dof);

  // How many values the array form of Cdf works on side by side.
  static constexpr std::size_t kLanes = 8;

  // P(T ≤ t); NaN when the degrees are not positive.
  double Cdf(double t) const;
  // p[i] = P(T ≤ t[i]) for each t[i] (p as long as t), the values Cdf gives one
  // by one. The continued fractions of kLanes values run side by side, term by
  // term, each lane keeping its value from the term where it converged, until
  // the last lane has: loops over a fixed number of lanes, without branches,
  // which the compiler vectorises. One value's fraction is a chain of dependent
  // multiply-adds; side by side the processor works on several at once.
  void Cdf(std::span<const double> t, std::span<double> p) const;
  // The t with P(T ≤ t) = probability; NaN outside (0, 1).
  double Quantile(double probability) const;

 private:
  static constexpr int kTabled = 48;  // fraction terms kept; the rare later ones are computed

  // The continued fraction of I_x(p, q), its coefficients without the factor x.
  struct Fraction {
    double p = 0, q = 0;
    double first = 0;  // (p + q) / (p + 1)
    std::array<double, kTabled> odd{}, even{};
    void Set(double p, double q);
    double Odd(int m) const;
    double Even(int m) const;
    double Lentz(double x) const;
  };

  static constexpr double kMultipliedPowerUpTo = 64;

  // Cdf of `lanes` values side by side, each with x below the switch (direct)
  // or each not (a value known at once may go with either); one lane is the
  // scalar Cdf, so both forms give the same values by construction.
  template <std::size_t lanes, bool direct>
  void CdfLanes(const double* t, double* p) const;
  // x^a for lanes of I_y(½, a) with many or fractional degrees (u = t²/ν).
  template <std::size_t lanes>
  void PowerByLogarithm(const double* u, double* power) const;

  double m_dof;
  double m_a = 0;           // dof / 2
  double m_front = 0;       // Γ(a + ½) / (Γ(a) Γ(½))
  double m_switch = 0;      // below this x the fraction of I_x(a, ½) converges fast
  double m_quickBelow = 0;  // t² below which the fraction of I_y(½, a) is shortest
  double m_longBelow = 0;   // t² below which the fraction of I_x(a, ½) is longest
  int m_wholePower = -1;    // ⌊a⌋ when dof is a whole number (x^a by multiplication), else −1
  bool m_halfPower = false; // dof odd: x^a needs a √x
  Fraction m_direct, m_mirrored;  // I_x(a, ½) and I_y(½, a)
};

#pragma once

#include <array>

// Student's t distribution with a fixed number of degrees of freedom. What
// depends on the degrees alone — the normalising constant of the incomplete
// beta function and the coefficients of its continued fraction — is worked out
// once here, so that a Cdf costs only the fraction's iterations: the
// permutation analyses ask for hundreds of thousands of values of one
// distribution.
class StudentT {
 public:
  explicit StudentT(double dof);

  // P(T ≤ t); NaN when the degrees are not positive.
  double Cdf(double t) const;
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
    double Value(double x) const;
    double Lentz(double x) const;
  };

  static constexpr double kMultipliedPowerUpTo = 64;

  // I_x(a, ½) for x = ν / (ν + t²), with y = 1 − x given exactly.
  double RegularizedBeta(double x, double y, double tt) const;
  // x^a.
  double PowerA(double x, double tt) const;

  double m_dof;
  double m_a = 0;           // dof / 2
  double m_front = 0;       // Γ(a + ½) / (Γ(a) Γ(½))
  double m_switch = 0;      // below this x the fraction of I_x(a, ½) converges fast
  int m_wholePower = -1;    // ⌊a⌋ when dof is a whole number (x^a by multiplication), else −1
  bool m_halfPower = false; // dof odd: x^a needs a √x
  Fraction m_direct, m_mirrored;  // I_x(a, ½) and I_y(½, a)
};

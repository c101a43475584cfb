#pragma once

#include <vector>

// Ordinary least squares of a figure against time in years, with the slope's
// one-sided p-value (H0: slope ≥ 0) from Student's t with n − 2 degrees of freedom.
struct TrendFit {
  int n = 0;
  bool valid = false;  // at least three points spread over time
  double intercept = 0;
  double slope = 0;    // per year
  double slopeSe = 0;
  double t = 0;
  double pLower = 1;   // small: a significant decline

  // Half the width of the slope's two-sided 95 % confidence interval.
  double SlopeHalfWidth95() const;

  static TrendFit Of(const std::vector<double>& years, const std::vector<double>& values);
  // P(T ≤ t) for Student's t with dof degrees of freedom (many values of one
  // distribution: StudentT).
  static double StudentCdf(double t, double dof);
  // The t with P(T ≤ t) = probability.
  static double StudentQuantile(double probability, double dof);
};

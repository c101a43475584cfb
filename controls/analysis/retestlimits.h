#pragma once

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

// How far a location's pattern deviation falls between tests of stable eyes, by
// its level: for every eye, every unordered pair {a, b} of its reliable fields and
// every other reliable field c, at each location x = (PD(a) + PD(b)) / 2 and
// d = PD(c) − x; the (x, d) are grouped by x into bins, and a bin's limit is the
// 5th percentile of its d (R's quantile type 7). A follow-up's change from
// baseline below the limit of its baseline's bin is beyond test–retest variability.
class RetestLimits {
 public:
  static constexpr int kBins = 7;
  // The bins' edges in dB; each bin is low ≤ x < high.
  static const std::array<double, kBins + 1> kEdges;
  static constexpr double kPercentile = 0.05;

  struct Bin {
    double low, high;
    long long pairs = 0;  // (x, d) in the bin
    double limit = 0;     // dB; NaN for a bin without pairs
  };
  std::array<Bin, kBins> bins{};
  int eyes = 0;

  // Each eye's reliable fields, each field the PD of its locations in one order.
  static RetestLimits Compute(const std::vector<std::vector<std::vector<double>>>& eyes);
  // The table as CSV bin_low,bin_high,pairs,limit (-inf and inf at the ends).
  QByteArray ToCsv() const;
  // Reads such a table; nothing unless it has the seven bins at their edges.
  static std::optional<RetestLimits> FromCsv(const QByteArray& csv);
  // The table shipped with the program, computed from the retest data of 30 eyes.
  static const RetestLimits& Shipped();
  static constexpr int kShippedEyes = 30;

  static int BinOf(double pd);
  double LimitFor(double baselinePd) const { return bins[static_cast<std::size_t>(BinOf(baselinePd))].limit; }
  // The p-quantile of R's default type 7 (the values are sorted in place).
  static double Quantile(std::vector<double>& values, double p);
};

/*
 * Builds, stores and looks up the lower limits of test–retest change by baseline level. Compute
 * gathers the differences of each bin and Quantile reduces them to a limit; ToCsv and FromCsv
 * carry the table as text. The compiled-in edges tie these together: FromCsv refuses a table with
 * other edges, so changing one means regenerating the stored table.
 */
#include "controls/analysis/retestlimits.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Ten significant digits bring the whole-number edges back exactly, which FromCsv's comparison
// needs; a limit may come back rounded.
QByteArray Bound(double v) {
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char b[32];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

std::optional<double> ParseBound(const QByteArray& text) {
  if (text == "-inf") return -kInf;
  if (text == "inf") return kInf;
  bool ok = false;
  const double v = text.toDouble(&ok);
  // Infinity counts only in the two spellings above; any other text that converts to a non-finite
  // number is refused.
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

const std::array<double, RetestLimits::kBins + 1> RetestLimits::kEdges{-kInf, -25, -15, -10, -5, -2, 0, kInf};

// Scans from the highest bin down, so a value on an edge belongs to the bin above it: −5 gives bin
// 4, −30 falls through to 0. NaN fails every comparison and also ends in bin 0.
int RetestLimits::BinOf(double pd) {
  for (int k = kBins - 1; k > 0; --k)
    if (pd >= kEdges[static_cast<std::size_t>(k)]) return k;
  return 0;
}

double RetestLimits::Quantile(std::vector<double>& v, double p) {
  if (v.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(v.begin(), v.end());
  // Five values at p = 0.05 give h = 0.2, a fifth of the way from the smallest to the second
  // smallest.
  const double h = (static_cast<double>(v.size()) - 1) * p;
  const auto lo = static_cast<std::size_t>(std::floor(h));
  if (lo + 1 >= v.size()) return v.back();
  return v[lo] + (h - static_cast<double>(lo)) * (v[lo + 1] - v[lo]);
}

RetestLimits RetestLimits::Compute(const std::vector<std::vector<std::vector<double>>>& eyes) {
  RetestLimits t;
  std::array<std::vector<double>, kBins> d;
  for (const auto& fields : eyes) {
    // An eye with fewer than three fields yields no triple and is not counted.
    if (fields.size() >= 3) ++t.eyes;
    const std::size_t n = fields.size();
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        for (std::size_t c = 0; c < n; ++c) {
          // The compared field must not be part of its own baseline. Three fields give 3 triples,
          // four give 6 × 2 = 12.
          if (c == a || c == b) continue;
          const std::size_t locations = std::min({fields[a].size(), fields[b].size(), fields[c].size()});
          for (std::size_t l = 0; l < locations; ++l) {
            const double x = (fields[a][l] + fields[b][l]) / 2;
            d[static_cast<std::size_t>(BinOf(x))].push_back(fields[c][l] - x);
          }
        }
  }
  for (int k = 0; k < kBins; ++k) {
    Bin& bin = t.bins[static_cast<std::size_t>(k)];
    bin.low = kEdges[static_cast<std::size_t>(k)];
    bin.high = kEdges[static_cast<std::size_t>(k) + 1];
    bin.pairs = static_cast<long long>(d[static_cast<std::size_t>(k)].size());
    bin.limit = Quantile(d[static_cast<std::size_t>(k)], kPercentile);
  }
  return t;
}

QByteArray RetestLimits::ToCsv() const {
  QByteArray out = "bin_low,bin_high,pairs,limit\n";
  for (const Bin& b : bins)
    out += Bound(b.low) + ',' + Bound(b.high) + ',' + QByteArray::number(b.pairs) + ',' +
           (std::isnan(b.limit) ? QByteArray() : Bound(b.limit)) + '\n';
  return out;
}

std::optional<RetestLimits> RetestLimits::FromCsv(const QByteArray& csv) {
  QList<QByteArray> lines;
  for (const QByteArray& raw : csv.split('\n'))
    if (!raw.trimmed().isEmpty()) lines << raw.trimmed();
  if (lines.size() != kBins + 1 || lines[0] != "bin_low,bin_high,pairs,limit") return std::nullopt;
  RetestLimits t;
  for (int k = 0; k < kBins; ++k) {
    const QList<QByteArray> f = lines[k + 1].split(',');
    if (f.size() != 4) return std::nullopt;
    const auto low = ParseBound(f[0]), high = ParseBound(f[1]);
    bool ok = false;
    const long long pairs = f[2].toLongLong(&ok);
    if (!low || !high || !ok || pairs < 0 || *low != kEdges[static_cast<std::size_t>(k)] ||
        *high != kEdges[static_cast<std::size_t>(k) + 1])
      return std::nullopt;
    Bin& bin = t.bins[static_cast<std::size_t>(k)];
    bin.low = *low, bin.high = *high, bin.pairs = pairs;
    if (f[3].isEmpty()) {
      // An empty limit and zero pairs must occur together, so a NaN limit in a table read here
      // means an empty bin.
      if (pairs != 0) return std::nullopt;
      bin.limit = std::numeric_limits<double>::quiet_NaN();
    } else {
      const auto limit = ParseBound(f[3]);
      if (!limit || pairs == 0) return std::nullopt;
      bin.limit = *limit;
    }
  }
  return t;
}

const RetestLimits& RetestLimits::Shipped() {
  static const RetestLimits table = [] {
    QFile f(QStringLiteral(":/lumetra/retest/retest_limits_24d2.csv"));
    std::optional<RetestLimits> t = f.open(QIODevice::ReadOnly) ? FromCsv(f.readAll()) : std::nullopt;
    // A default table has limits of 0, which would flag every fall; the fallback below replaces
    // them with NaN, for which comparisons are false.
    RetestLimits shipped = t.value_or(RetestLimits());
    // The CSV has no column for the number of eyes.
    if (t) shipped.eyes = kShippedEyes;
    else
      for (Bin& b : shipped.bins) b.limit = std::numeric_limits<double>::quiet_NaN();  // nothing flagged
    return shipped;
  }();
  return table;
}

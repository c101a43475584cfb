#pragma once

#include "controls/analysis/probabilitylevel.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A normative visual-field model: per test location (degrees, right-eye
// orientation) the normal sensitivity by age, the normative SD of TD and PD and
// their cut-offs, and the limits of MD and PSD. The program ships one, for the
// 24-2 grid, as a resource.
class NormativeModel {
 public:
  struct Location {
    int x, y;
    bool blindSpot;  // left out of every figure
    double intercept, slopePerYear;
    double sdTd, sdPd;
    std::array<double, kProbabilityLevels> tdCutoff, pdCutoff;  // 0.5, 1, 2, 5 %
  };

  // Reads the two tables (the location and the global CSV); nothing on a malformed one.
  static std::optional<NormativeModel> FromCsv(const QByteArray& locations, const QByteArray& global);
  // The shipped 24-2 model (read once; it never changes).
  static const NormativeModel& Builtin24d2();
  // Where the shipped model comes from, for every page and box that uses it.
  static QString SourceNotice();
  // The full notice and licence text of the shipped model.
  static QString LicenceText();

  const std::vector<Location>& Locations() const { return m_locations; }
  // The location at (x, y) in right-eye orientation, or −1.
  int Find(int x, int y) const;
  double Normal(int location, double age) const;
  // The smallest level whose cut-off the value is strictly below.
  static ProbabilityLevel LevelBelow(double value, const std::array<double, kProbabilityLevels>& cutoffs);
  ProbabilityLevel MdLevel(double md) const { return LevelBelow(md, m_mdBelow); }
  ProbabilityLevel PsdLevel(double psd) const;
  int UsedLocations() const;  // those that are not blind-spot locations

 private:
  // The locations laid out on their bounding box, so that Find looks one up
  // instead of searching along them all (a table spread too wide is searched).
  void Index();
  static constexpr long long kMaxGrid = 1 << 16;

  std::vector<Location> m_locations;
  std::vector<int> m_grid;  // location at (x, y), or −1; rows of m_width from (m_minX, m_minY)
  int m_minX = 0, m_minY = 0, m_width = 0, m_height = 0;
  std::array<double, kProbabilityLevels> m_mdBelow{}, m_psdAbove{};
};

/*
 * Builds a normative model from two CSV tables and answers lookups on it. FromCsv gives up on the
 * first bad value and calls Index once the locations are in. Find reads the grid Index lays out,
 * so a change to the locations needs Index again. The index Find returns is what Normal takes. The
 * cut-offs are stored by level, smallest percentage first, and the level functions turn that
 * position straight into a ProbabilityLevel.
 */
#include "controls/analysis/normativemodel.h"

#include "platform/system/uitext.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A small CSV table: a header row of names, then rows of numbers.
struct Table {
  QList<QByteArray> header;
  QList<QList<QByteArray>> rows;

  static Table Parse(const QByteArray& text) {
    Table t;
    for (const QByteArray& raw : text.split('\n')) {
      // Trimming also takes off the carriage return of a CRLF file, which would otherwise stay on
      // the last column's name and hide it from Number.
      const QByteArray line = raw.trimmed();
      if (line.isEmpty()) continue;
      if (t.header.isEmpty()) t.header = line.split(',');
      else t.rows << line.split(',');
    }
    return t;
  }

  // The number in the named column of a row, or nothing.
  std::optional<double> Number(const QList<QByteArray>& row, const char* name) const {
    const qsizetype column = header.indexOf(QByteArray(name));
    if (column < 0 || column >= row.size()) return std::nullopt;
    bool ok = false;
    const double value = row[column].toDouble(&ok);
    // "NA" fails the conversion, but Qt reads "nan" and "inf" as numbers, so finiteness is tested
    // as well.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
  }
};

// The tables carry 12 significant digits: a value within this of a cut-off is
// taken as on it (a healthy location's TD can sit exactly on its percentile).
constexpr double kResolution = 1e-9;

QByteArray Resource(const QString& name) {
  QFile f(u":/lumetra/normative/"_s + name);
  // A resource that can't be opened reads as empty text, which FromCsv rejects for having no
  // locations.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

std::optional<NormativeModel> NormativeModel::FromCsv(const QByteArray& locations, const QByteArray& global) {
  NormativeModel m;
  const Table loc = Table::Parse(locations);
  static constexpr const char* kTd[] = {"td_0.5", "td_1", "td_2", "td_5"};
  static constexpr const char* kPd[] = {"pd_0.5", "pd_1", "pd_2", "pd_5"};
  for (const auto& row : loc.rows) {
    const auto x = loc.Number(row, "x"), y = loc.Number(row, "y"), bs = loc.Number(row, "blind_spot");
    if (!x || !y || !bs) return std::nullopt;
    // NaN compares false with everything, so a blind-spot location never reaches a level in
    // LevelBelow.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    Location l{static_cast<int>(*x), static_cast<int>(*y), *bs != 0, kNone, kNone, kNone, kNone, {}, {}};
    l.tdCutoff.fill(kNone);
    l.pdCutoff.fill(kNone);
    if (!l.blindSpot) {  // a blind-spot location has no normal values (NA)
      const auto a = loc.Number(row, "intercept"), b = loc.Number(row, "slope_per_year");
      const auto sdTd = loc.Number(row, "sd_td"), sdPd = loc.Number(row, "sd_pd");
      // NormativeAnalysis divides by the square of sdTd, so a zero SD must not get in.
      if (!a || !b || !sdTd || !sdPd || *sdTd <= 0 || *sdPd <= 0) return std::nullopt;
      l.intercept = *a, l.slopePerYear = *b, l.sdTd = *sdTd, l.sdPd = *sdPd;
      for (int k = 0; k < kProbabilityLevels; ++k) {
        const auto td = loc.Number(row, kTd[k]), pd = loc.Number(row, kPd[k]);
        if (!td || !pd) return std::nullopt;
        l.tdCutoff[static_cast<std::size_t>(k)] = *td;
        l.pdCutoff[static_cast<std::size_t>(k)] = *pd;
      }
    }
    m.m_locations.push_back(l);
  }
  const Table glob = Table::Parse(global);
  if (m.m_locations.empty() || glob.rows.size() != kProbabilityLevels) return std::nullopt;
  static constexpr double kPercent[] = {0.5, 1, 2, 5};
  for (int k = 0; k < kProbabilityLevels; ++k) {
    const auto& row = glob.rows[k];
    const auto level = glob.Number(row, "level_percent");
    const auto md = glob.Number(row, "md_below"), psd = glob.Number(row, "psd_above");
    // The rows must stand in the order 0.5, 1, 2, 5, since k becomes the level. Comparing exactly
    // works because a double holds each of these without rounding.
    if (!level || *level != kPercent[k] || !md || !psd) return std::nullopt;
    m.m_mdBelow[static_cast<std::size_t>(k)] = *md;
    m.m_psdAbove[static_cast<std::size_t>(k)] = *psd;
  }
  m.Index();
  return m;
}

const NormativeModel& NormativeModel::Builtin24d2() {
  // Initialised on the first call, once even if threads race. If the tables can't be read the
  // model stays empty, and Find returns −1 for every place.
  static const NormativeModel model = [] {
    std::optional<NormativeModel> m =
        FromCsv(Resource(u"normative_24d2_locations.csv"_s), Resource(u"normative_24d2_global.csv"_s));
    return m ? *m : NormativeModel();
  }();
  return model;
}

QString NormativeModel::SourceNotice() {
  return UI_TEXT("Lumetra", "Normative verdier 24-2: R-pakken visualFields 1.0.7 (Apache-2.0), data sunyiu_24d2");
}

QString NormativeModel::LicenceText() { return QString::fromUtf8(Resource(u"LICENSE"_s)); }

void NormativeModel::Index() {
  m_grid.clear();
  m_width = m_height = 0;
  if (m_locations.empty()) return;
  const auto [left, right] = std::minmax_element(m_locations.begin(), m_locations.end(),
                                                 [](const Location& a, const Location& b) { return a.x < b.x; });
  const auto [top, bottom] = std::minmax_element(m_locations.begin(), m_locations.end(),
                                                 [](const Location& a, const Location& b) { return a.y < b.y; });
  // Taken in long long because the difference of two int coordinates can overflow an int. For x
  // from −27 to 21 and y from −21 to 21 the box is 49 by 43, or 2107 cells.
  const long long width = static_cast<long long>(right->x) - left->x + 1;
  const long long height = static_cast<long long>(bottom->y) - top->y + 1;
  // The grid left empty here is what tells Find to search the locations instead.
  if (width * height > kMaxGrid) return;  // a table spread that wide is searched along
  m_minX = left->x;
  m_minY = top->y;
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  m_grid.assign(static_cast<std::size_t>(width * height), -1);
  // The first location of a place is the one found, as a search along them would.
  for (std::size_t i = m_locations.size(); i-- > 0;)
    m_grid[static_cast<std::size_t>(m_locations[i].y - m_minY) * static_cast<std::size_t>(m_width) +
           static_cast<std::size_t>(m_locations[i].x - m_minX)] = static_cast<int>(i);
}

int NormativeModel::Find(int x, int y) const {
  if (m_grid.empty()) {
    for (std::size_t i = 0; i < m_locations.size(); ++i)
      if (m_locations[i].x == x && m_locations[i].y == y) return static_cast<int>(i);
    return -1;
  }
  const long long column = static_cast<long long>(x) - m_minX, row = static_cast<long long>(y) - m_minY;
  // Without the column check a place past the right edge would land in the next row: at width 49,
  // column 49 of row 0 is cell 49, the start of row 1.
  if (column < 0 || column >= m_width || row < 0 || row >= m_height) return -1;
  return m_grid[static_cast<std::size_t>(row * m_width + column)];
}

double NormativeModel::Normal(int location, double age) const {
  const Location& l = m_locations[static_cast<std::size_t>(location)];
  return l.intercept + l.slopePerYear * age;
}

// The cut-offs have to rise with the level for the first hit to be the smallest one. With −8, −6,
// −5 and −3, a value of −5.5 passes the first two and stops at k = 2, the 2 % level.
ProbabilityLevel NormativeModel::LevelBelow(double value, const std::array<double, kProbabilityLevels>& cutoffs) {
  for (int k = 0; k < kProbabilityLevels; ++k)
    if (value < cutoffs[static_cast<std::size_t>(k)] - kResolution) return static_cast<ProbabilityLevel>(k);
  return ProbabilityLevel::None;
}

// The mirror of LevelBelow, as a high PSD is the abnormal one: the limits must fall as the level
// rises. With 5, 4, 3 and 2, a PSD of 3.5 stops at k = 2.
ProbabilityLevel NormativeModel::PsdLevel(double psd) const {
  for (int k = 0; k < kProbabilityLevels; ++k)
    if (psd > m_psdAbove[static_cast<std::size_t>(k)] + kResolution) return static_cast<ProbabilityLevel>(k);
  return ProbabilityLevel::None;
}

int NormativeModel::UsedLocations() const {
  int n = 0;
  for (const Location& l : m_locations) n += l.blindSpot ? 0 : 1;
  return n;
}

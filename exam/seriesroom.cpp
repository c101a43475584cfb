/*
 * Keeps the row total current by recounting only the day that changes and adding the difference to
 * m_rows. RowsWith does the same count on a copy, so a newcomer can be tried without storing it.
 * Insert and Erase keep the day lists, the moments and the total in step.
 */
#include "exam/seriesroom.h"

#include <algorithm>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int16_t kLeft = 'S';
constexpr std::int16_t kRight = 'D';

}  // namespace

int SeriesRoom::RowsOf(const std::vector<Exam>& exams) {
  int rows = 0;
  for (std::size_t w = 0; w < exams.size();) {
    const std::int16_t x = exams[w].eye;
    if (x != kLeft && x != kRight) {
      ++w;
      continue;
    }
    ++rows;
    // Pairs greedily in time order: S, D, D gives two rows, as the S uses up the first D.
    const bool pairs = w + 1 < exams.size() && exams[w + 1].eye == (x == kLeft ? kRight : kLeft);
    w += pairs ? 2 : 1;
  }
  return rows;
}

std::vector<SeriesRoom::Exam>::const_iterator SeriesRoom::Place(const std::vector<Exam>& exams,
                                                                 std::int64_t moment) {
  // For an equal moment this is the first such examination, which Erase relies on.
  return std::lower_bound(exams.begin(), exams.end(), moment,
                          [](const Exam& e, std::int64_t m) { return e.moment < m; });
}

int SeriesRoom::RowsWith(std::int64_t moment, std::int16_t eye) const {
  const auto it = m_days.find(moment / kSecondsPerDay);
  if (it == m_days.end()) return m_rows + (eye == kLeft || eye == kRight ? 1 : 0);
  std::vector<Exam> exams = it->second.exams;
  exams.insert(exams.begin() + (Place(exams, moment) - exams.cbegin()), Exam{moment, eye});
  // With 5 rows in all and a lone S that day, an added D gives 5 - 1 + 1 = 5.
  return m_rows - it->second.rows + RowsOf(exams);
}

void SeriesRoom::Insert(std::int64_t moment, std::int16_t eye) {
  Day& day = m_days[moment / kSecondsPerDay];
  day.exams.insert(day.exams.begin() + (Place(day.exams, moment) - day.exams.cbegin()), Exam{moment, eye});
  const int rows = RowsOf(day.exams);
  m_rows += rows - day.rows;
  day.rows = rows;
  m_moments.insert(moment);
}

void SeriesRoom::Erase(std::int64_t moment) {
  const auto it = m_days.find(moment / kSecondsPerDay);
  if (it == m_days.end() || !m_moments.erase(moment)) return;
  Day& day = it->second;
  const auto at = Place(day.exams, moment);
  if (at != day.exams.cend() && at->moment == moment) day.exams.erase(at);
  const int rows = RowsOf(day.exams);
  m_rows += rows - day.rows;
  day.rows = rows;
  // The day's rows are already out of m_rows here.
  if (day.exams.empty()) m_days.erase(it);
}

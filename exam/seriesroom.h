#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The room a patient's examinations take in the series: the rows they form and
// their test moments, kept by test day. Only examinations of one day can share a
// row, so what a newcomer needs is known from its own day, without building the
// rows; and a moment already present is found by its hash.
class SeriesRoom {
 public:
  bool Contains(std::int64_t moment) const { return m_moments.count(moment) != 0; }
  // Rows of the whole series with one more examination.
  int RowsWith(std::int64_t moment, std::int16_t eye) const;
  void Insert(std::int64_t moment, std::int16_t eye);
  void Erase(std::int64_t moment);
  int Rows() const { return m_rows; }

 private:
  struct Exam {
    std::int64_t moment;
    std::int16_t eye;
  };
  struct Day {
    std::vector<Exam> exams;  // in time order
    int rows = 0;
  };
  // Rows of one day's examinations, paired as the series pairs them: a left and
  // a right eye next to each other share a row, any other eye code takes none
  // and stands between its neighbours.
  static int RowsOf(const std::vector<Exam>& exams);
  static std::vector<Exam>::const_iterator Place(const std::vector<Exam>& exams, std::int64_t moment);

  std::unordered_map<std::int64_t, Day> m_days;
  std::unordered_set<std::int64_t> m_moments;
  int m_rows = 0;
};

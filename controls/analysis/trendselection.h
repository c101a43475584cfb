#pragma once

#include "exam/examinationrecord.h"

#include <QString>

#include <map>
#include <vector>

// The clinician's shaping of one eye's trend: examinations left out (with the
// reason, who chose and when) and the baseline, the first examination the trend
// uses. A field left out or before the baseline stays in the series and is
// drawn, but no trend line, pointwise slope, PoPLR or VFI trend rests on it.
struct TrendSelection {
  struct Choice {
    bool leftOut = false;
    bool baseline = false;
    QString reason;  // why it is left out
    QString by;      // the user who chose
    QString on;      // the day, DD-MM-YYYY
  };

  std::vector<Choice> choices;  // one per field of the series, in order

  // The choices of the series' records by their entry numbers (ExaminationRecord::EntryNumber).
  static TrendSelection Of(const std::vector<const ExaminationRecord*>& records, const std::map<int, Choice>& byEntry);
  // The text the host hands a chart: a JSON array of {"entry", "choice" ("utelatt"
  // or "grunnlinje"), "reason", "by", "on"}; what cannot be read is left out.
  static std::map<int, Choice> Parse(const QString& text);
  static QString Text(const std::map<int, Choice>& byEntry);

  // The field of the baseline (0 when none is set).
  int Baseline() const;
  // The field takes part in the trend: not left out and not before the baseline.
  bool Used(std::size_t field) const;
  std::vector<bool> UsedFields(std::size_t count) const;
  int LeftOut() const;
  int BeforeBaseline() const;
  // Who chose, and when, the fields left out (or the baseline), each distinct:
  // "OLA, 03-01-2027; KARI, 05-01-2027".
  QString Whose(bool baseline) const;
};

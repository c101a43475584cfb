#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct OraSession;

// The clinician's choices of the trend in klinor.perimetri_trend, one row a
// stored examination: left out of the trend (with the reason), or the eye's
// baseline (the first examination the trend uses); each with who chose and when.
// Every change is one transaction with its row in the access log.
struct TrendChoice {
  std::int32_t lopenummer = 0;
  bool leftOut = false;  // else the baseline
  QString reason;
  QString by;            // the user's name
  QString on;            // DD-MM-YYYY
};

class TrendChoices {
 public:
  // The choices of the patient's examinations; none on failure, with the
  // database's reason in the session's error record.
  static std::optional<std::vector<TrendChoice>> Read(OraSession& session, std::int32_t patient);
  // Leaves the examination out of its eye's trend for the reason.
  static bool LeaveOut(OraSession& session, std::int32_t patient, std::int32_t lopenummer, const QString& reason);
  // Takes it back into the trend: its choice (left out or baseline) goes.
  static bool TakeIn(OraSession& session, std::int32_t patient, std::int32_t lopenummer);
  // Makes it the baseline of the eye (the record's TestIdfEye), in place of any other.
  static bool SetBaseline(OraSession& session, std::int32_t patient, std::int32_t lopenummer, std::int16_t eye);
  // The longest reason kept.
  static constexpr int kReasonLength = 200;
};

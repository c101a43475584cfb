#pragma once

#include <QLocale>
#include <QString>

// How rare a value is among healthy eyes: below the cut-off that fewer than
// 0.5, 1, 2 or 5 % of them reach, or none of these.
enum class ProbabilityLevel { P0_5, P1, P2, P5, None };

inline constexpr int kProbabilityLevels = 4;  // the levels with a cut-off, rarest first

inline constexpr double LevelPercent(ProbabilityLevel level) {
  switch (level) {
    case ProbabilityLevel::P0_5: return 0.5;
    case ProbabilityLevel::P1: return 1;
    case ProbabilityLevel::P2: return 2;
    case ProbabilityLevel::P5: return 5;
    case ProbabilityLevel::None: break;
  }
  return 100;
}

// "p < 1 %", or an empty text for none; "p < 0,5 %" with a decimal comma, a
// decimal point when the user interface is English (its default locale).
inline QString LevelText(ProbabilityLevel level) {
  if (level == ProbabilityLevel::None) return {};
  QString percent = QString::number(LevelPercent(level));
  if (QLocale().language() != QLocale::English) percent.replace(u'.', u',');
  return QStringLiteral("p < %1 %").arg(percent);
}

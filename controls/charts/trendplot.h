#pragma once

#include "controls/analysis/trendfit.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;

// One figure of a trend drawn against the calendar: dB and year scales with
// tick labels and units, at least kMinSpan dB high, the fields as points (hollow
// when left out of the fit: a circle when unreliable, a square when the
// clinician left it out), the
// least-squares line over the span of the fitted fields only, and under the
// plot the slope with its 95 % confidence interval and p, n and the follow-up,
// what was left out, and whether the series is too short to judge.
class TrendPlot {
 public:
  struct Field {
    double years;    // since the first examination of the series
    double value;    // in the unit
    bool fitted;     // reliable and chosen: in the fit, drawn filled
    bool chosenOut = false;  // left out by the clinician (or before the baseline): a hollow square
  };
  // The least span of a dB scale: a healthy eye's ageing never looks steep.
  static constexpr double kMinSpan = 10.0;
  // A series shorter than this in fields or years is drawn but not judged.
  static constexpr int kMinFields = 5;
  static constexpr double kMinYears = 2.0;

  QString title;                 // "MS", "MTD"
  QString note;                  // what the figure includes, beside the title
  std::vector<Field> fields;
  int firstYear = 0, firstDayOfYear = 1;  // the calendar date of years = 0
  int leftOut = 0;               // fields without a value (no normals), not drawn
  // A figure in % (the VFI) rather than dB: its own slope text, the scale 0–100 %.
  bool percent = false;
  // At least 0: the x axis is labelled by age, years = 0 at this age, not by the calendar.
  double ageAtStart = -1;
  // The fitted line drawn dashed on to this many years (beyond the last field), held to
  // the scale, with the value it reaches; none: noProjection says why.
  struct Projection {
    double years;
    double value;
  };
  std::optional<Projection> projection;
  QString noProjection;

  // Where Paint puts the frame, the fields and the fitted line.
  struct Drawn {
    QRectF frame;                // empty: no room to plot
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;  // the scales' ranges (years, dB)
    std::vector<QPointF> projected;  // the projection's line, held to the scale
    std::vector<QPointF> points;  // one per field, in order
    QLineF fit;
    bool hasFit = false;
  };
  Drawn Layout(const QFontMetricsF& metrics, const QRectF& area) const;
  void Paint(QPainter& p, const QRectF& area) const;
  // The lines under the plot, as painted.
  QStringList Summary() const;
  // The summary broken into lines no wider than the width where it can be
  // (before " (" and after ", "); the lines after the slope, the count and the
  // projection are warnings.
  struct Line {
    QString text;
    bool warning;
  };
  std::vector<Line> Lines(const QFontMetricsF& metrics, double width) const;
  // The note under the title, wrapped, when it does not fit beside it; else none.
  QStringList NoteLines(const QFontMetricsF& metrics, double width) const;

 private:
  // The summary's lines that are not warnings.
  int Plain() const;
  // The fit of the fitted fields, whose years it leaves in the list.
  TrendFit Fit(std::vector<double>& years) const;
};

/*
 * Draws the event-based progression of a series as a column: a caption, a square map of flagged
 * locations, the map's key and the texts, or just the reason when the analysis does not apply. The
 * texts are measured before anything below the caption is drawn, and the map gets the height that
 * they and the key leave over. Locations come from a normative analysis of the last follow-up's
 * record and are joined to the progression's flags by location. The progression's indices are
 * positions in the records passed in, so both must describe the same series in the same order.
 */
#include "controls/charts/eventpainter.h"

#include "controls/charts/normativepainter.h"
#include "platform/system/uitext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

void EventPainter::Symbol(QPainter& p, const QRectF& cell, int run) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(cell.width(), cell.height()) * 0.78;
  const QPointF c = cell.center();
  if (run <= 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The floor of 1.5 units keeps the dot visible in small cells: a 10-unit cell gives a side of
    // 7.8, and 14 % of that is only about 1.1.
    const double dot = std::max(1.5, side * 0.14);
    p.drawEllipse(c, dot / 2, dot / 2);
    p.restore();
    return;
  }
  QPainterPath triangle;
  triangle.moveTo(c.x(), c.y() - side / 2);
  triangle.lineTo(c.x() + side / 2, c.y() + side / 2);
  triangle.lineTo(c.x() - side / 2, c.y() + side / 2);
  triangle.closeSubpath();
  const QColor red(170, 0, 0);
  if (run >= 3) {
    p.fillPath(triangle, red);
  } else if (run == 2) {  // the left half filled
    p.save();
    // The clip ends at the triangle's centre line. The inner save and restore confine it to the
    // fill, so the outline below is drawn whole.
    p.setClipRect(QRectF(c.x() - side / 2 - 1, c.y() - side / 2 - 1, side / 2 + 1, side + 2));
    p.fillPath(triangle, red);
    p.restore();
  }
  p.setPen(QPen(red, std::max(1.0, side * 0.08)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(triangle);
  p.restore();
}

FieldPainter::Item EventPainter::Verdict(const EventProgression& e, const std::vector<const ExaminationRecord*>& records) {
  // An index outside the records gives an empty date, unlike the helper in Paint, which indexes
  // without a check.
  const auto date = [&](int i) {
    return i >= 0 && i < static_cast<int>(records.size()) ? FieldPainter::Date(*records[static_cast<std::size_t>(i)])
                                                           : QString();
  };
  if (e.state == EventProgression::State::kLikely)
    return {UI_TR("Lumetra", "Sannsynlig progresjon (%1)").arg(date(e.likelyAt)), true};
  if (e.state == EventProgression::State::kPossible)
    return {UI_TR("Lumetra", "Mulig progresjon (%1)").arg(date(e.possibleAt)), true};
  return {UI_TR("Lumetra", "Ingen progresjonshendelse"), false};
}

double EventPainter::Paint(QPainter& p, const QRectF& area, const EventProgression& e,
                           const std::vector<const ExaminationRecord*>& records, bool draw) {
  const double line = p.fontMetrics().height() + 2;
  const QString caption = UI_TR("Lumetra", "Hendelser (PD)");
  if (draw)
    p.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
               p.fontMetrics().elidedText(caption, Qt::ElideRight, static_cast<int>(area.width())));
  // This return has to precede the texts below, which use the baseline indices unchecked.
  if (!e.Applies()) {
    const QRectF rest = area.adjusted(0, line, 0, 0);
    const std::vector<FieldPainter::Item> why = {{Translated(EventProgression::AbsenceText(e.absence)), false}};
    return line + FieldPainter::Flow(p, rest, why, draw);
  }
  const auto date = [&](int i) { return FieldPainter::Date(*records[static_cast<std::size_t>(i)]); };
  // A date keeps the word before it on its line: a wrapped text never shows a date alone.
  const auto bound = [](QString text, const QStringList& dates) {
    // Flow breaks lines at ordinary spaces only, so the no-break space makes "og 03-04-2021" move
    // to the next line as one word.
    for (const QString& d : dates) text.replace(u' ' + d, QChar(0x00a0) + d);
    return text;
  };
  std::vector<FieldPainter::Item> texts = {Verdict(e, records)};
  const QStringList baseline{date(e.baseline[0]), date(e.baseline[1])};
  texts.push_back({bound(UI_TR("Lumetra", "Grunnlinje: %1 og %2").arg(baseline[0], baseline[1]), baseline), false, true});
  if (e.lastFollowUp >= 0)
    texts.push_back({bound(UI_TR("Lumetra", "Kartet: oppfølging %1").arg(date(e.lastFollowUp)), {date(e.lastFollowUp)}),
                     false, true});
  else
    texts.push_back({UI_TR("Lumetra", "Ingen oppfølging ennå"), false, true});
  texts.push_back(
      {UI_TR("Lumetra", "grenser fra test–retest-data (%1 øyne)").arg(RetestLimits::Shipped().eyes), false, true});
  // The key: a symbol and its meaning a line.
  const QString key[] = {UI_TR("Lumetra", "bare denne"), UI_TR("Lumetra", "2 på rad"),
                         UI_TR("Lumetra", "3 eller flere på rad")};
  const double keyHeight = e.lastFollowUp >= 0 ? 3 * line : 0;
  // A dry run for the height alone. It must use the same texts and width as the final Flow call,
  // or the map would be sized for the wrong text height.
  const double textHeight = FieldPainter::Flow(p, QRectF(area.left(), 0, area.width(), 1e6), texts, false);
  // The 4 covers the two gaps of 2 added to y further down. In a 200 × 300 area with lines of 16,
  // a key of 48 and texts of 64, the map gets 300 - 16 - 48 - 64 - 4 = 168.
  const double side = std::max(0.0, std::min(area.width(), area.height() - line - keyHeight - textHeight - 4));
  double y = area.top() + line;
  if (e.lastFollowUp >= 0) {
    if (draw) {
      const QRectF map(area.left() + (area.width() - side) / 2, y, side, side);
      std::vector<NormativePainter::Mark> marks;
      const EventProgression::Field& last = e.fields[static_cast<std::size_t>(e.lastFollowUp)];
      const ExaminationRecord& r = *records[static_cast<std::size_t>(e.lastFollowUp)];
      const NormativeAnalysis a = NormativeAnalysis::Of(r, NormativeModel::Builtin24d2());
      for (const NormativeAnalysis::Point& pt : a.points) {
        if (pt.blindSpot) continue;
        // A location without a flag gets run 0, the dot. Longer runs are capped at 3, the last
        // symbol the key explains.
        const auto flag = std::find_if(last.flagged.begin(), last.flagged.end(),
                                       [&](const EventProgression::Flag& f) { return f.location == pt.location; });
        marks.push_back({pt.x, pt.y, flag == last.flagged.end() ? 0 : std::min(flag->run, 3)});
      }
      NormativePainter::MarkMap(p, map, marks, [](QPainter& q, const QRectF& cell, int run) { Symbol(q, cell, run); });
    }
    // y advances whether or not anything is drawn, so a measuring call returns the same height as
    // a drawing one.
    y += side + 2;
    for (int k = 0; k < 3; ++k) {
      if (draw) {
        Symbol(p, QRectF(area.left(), y + 1, line - 2, line - 2), k + 1);
        const double width = area.width() - line - 4;
        p.drawText(QRectF(area.left() + line + 4, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(key[k], Qt::ElideRight, static_cast<int>(width)));
      }
      y += line;
    }
  }
  y += 2;
  y += FieldPainter::Flow(p, QRectF(area.left(), y, area.width(), area.bottom() - y), texts, draw);
  return y - area.top();
}

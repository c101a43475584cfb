/*
 * Draws a series of one eye's examinations as a trend: value plots on top, and below them the
 * pointwise slopes, the events and a grid of field maps. The analyses are made when records load
 * or the choices change and are kept in members, so painting reads them without recomputing the
 * regressions. Screen and page share one paint routine; the screen pass also stores where each map
 * landed, and mouse and keyboard work from those rectangles. The maps' menu changes nothing here:
 * it raises an event, and the trend alters when SetChoices is called with new text.
 */
#include "controls/charts/trendchart.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/recordfacts.h"
#include "controls/charts/eventpainter.h"
#include "controls/charts/fieldpainter.h"
#include "controls/charts/normativepainter.h"
#include "controls/charts/pageidentity.h"
#include "controls/charts/trendplot.h"
#include "platform/system/uitext.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QString TrendChart::kClsid = u"{1EBE3B23-CE3F-11D1-B12E-444553540000}"_s;

TrendChart::TrendChart(QWidget* parent) : ChartControl({4, 15, 5, 7, 0}, UI_TR("Lumetra", "Trend analyse"), parent) {
  setFocusPolicy(Qt::StrongFocus);  // the field maps take the keyboard: arrows, the Menu key
}

// The selection is an index into the records, so it is dropped when another series arrives. The
// choices stay, because they are kept apart from the records and matched to them again in Analyse.
void TrendChart::Loaded() {
  m_selected = -1;
  Analyse();
}

// The selection must be worked out first: both progression analyses take the fields it allows. Run
// this after every change of records or choices, or the plots would mix old results with new
// flags.
void TrendChart::Analyse() {
  const std::vector<const ExaminationRecord*> records = Records();
  m_selection = TrendSelection::Of(records, m_choices);
  SeriesProgression::Options options;
  options.chosen = m_selection.UsedFields(records.size());
  m_progression = SeriesProgression::Of(records, options);
  // The events rest on the same fields: one left out or before the baseline is passed over as an unreliable one.
  m_events = EventProgression::Of(records, RetestLimits::Shipped(), options.chosen);
}

// The text replaces the whole set of choices and does not add to it. The selected map stays, since
// the list of records is the same.
void TrendChart::SetChoices(const QString& text) {
  m_choices = TrendSelection::Parse(text);
  Analyse();
  update();
}

// Takes exactly one string argument. With another count or type the call still counts as handled
// (true is returned), but the result is false and the choices are left alone.
bool TrendChart::Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) {
  if (dispid != kChoicesDispid) return ChartControl::Invoke(dispid, args, result);
  const auto* text = args.size() == 1 ? std::get_if<QString>(&args[0]) : nullptr;
  if (text) SetChoices(*text);
  result = text != nullptr;
  return true;
}

// An index outside the records is ignored and the old selection kept. The key handler leans on
// this: with no records its count - 1 is -1 and nothing happens.
void TrendChart::SelectField(int field) {
  if (field < 0 || field >= static_cast<int>(Records().size())) return;
  m_selected = field;
  update();
}

// Empty until the field has been painted on the screen, since the rectangles come from the last
// screen paint.
QRectF TrendChart::FieldRect(int field) const {
  return field >= 0 && field < static_cast<int>(m_fieldRects.size()) ? m_fieldRects[static_cast<std::size_t>(field)]
                                                                     : QRectF();
}

// Tests whole cells, date line included, in widget coordinates; -1 when the point lies outside
// them.
int TrendChart::FieldAt(const QPoint& point) const {
  for (std::size_t i = 0; i < m_fieldRects.size(); ++i)
    if (m_fieldRects[i].contains(point)) return static_cast<int>(i);
  return -1;
}

void TrendChart::FieldMenuAt(int field, const QPoint& globalPos) {
  const std::vector<const ExaminationRecord*> records = Records();
  if (field < 0 || field >= static_cast<int>(records.size())) return;
  // A field the selection does not cover counts as one without a choice.
  const TrendSelection::Choice choice =
      static_cast<std::size_t>(field) < m_selection.choices.size() ? m_selection.choices[static_cast<std::size_t>(field)]
                                                                   : TrendSelection::Choice{};
  QMenu menu(this);
  // What the menu offers follows the state. Left out: take in again. Baseline: leave out or remove
  // the baseline. Neither: leave out or set as baseline. An entry not offered is a null pointer.
  QAction* leaveOut = choice.leftOut ? nullptr : menu.addAction(UI_TR("Lumetra", "Utelat fra trenden…"));
  QAction* takeIn = choice.leftOut || choice.baseline
                        ? menu.addAction(choice.leftOut ? UI_TR("Lumetra", "Ta med i trenden")
                                                        : UI_TR("Lumetra", "Fjern grunnlinjen"))
                        : nullptr;
  QAction* baseline = choice.baseline || choice.leftOut ? nullptr : menu.addAction(UI_TR("Lumetra", "Sett som grunnlinje"));
  QAction* chosen = menu.exec(globalPos);
  // A menu closed without a choice gives null, and this must be caught before the comparisons
  // below: null would equal the first entry that was not offered.
  if (!chosen) return;
  const int action = chosen == leaveOut ? kLeaveOut : chosen == takeIn ? kTakeIn : chosen == baseline ? kSetBaseline : 0;
  // The cells live on the stack and the event gets a pointer to them, so a receiver must read them
  // before RaiseEvent returns. The entry number, not the index, names the examination, as it does
  // in the choices.
  std::intptr_t cells[2] = {action, records[static_cast<std::size_t>(field)]->EntryNumber};
  std::intptr_t unused = 0;
  std::vector<DispVariant> args = {&unused, cells};
  RaiseEvent(kChoiceRequested, args);
}

// With nothing selected, every arrow starts at the newest field. After that Left and Up go back in
// time, Right and Down forward, and both stop at the ends without wrapping.
void TrendChart::keyPressEvent(QKeyEvent* e) {
  const int count = static_cast<int>(Records().size());
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: SelectField(m_selected < 0 ? count - 1 : std::max(0, m_selected - 1)); return;
    case Qt::Key_Right:
    case Qt::Key_Down: SelectField(m_selected < 0 ? count - 1 : std::min(count - 1, m_selected + 1)); return;
    case Qt::Key_Home: SelectField(0); return;
    case Qt::Key_End: SelectField(count - 1); return;
    case Qt::Key_Menu:
    case Qt::Key_F10:
      // F10 opens the menu together with Shift; alone it goes on to the base class.
      if (e->key() == Qt::Key_F10 && !(e->modifiers() & Qt::ShiftModifier)) break;
      // With nothing selected the menu is for the last field. If there are no records the
      // selection is still -1 afterwards and no menu opens.
      if (m_selected < 0) SelectField(count - 1);
      if (m_selected >= 0) FieldMenuAt(m_selected, mapToGlobal(FieldRect(m_selected).center().toPoint()));
      return;
    default: break;
  }
  ChartControl::keyPressEvent(e);
}

void TrendChart::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  // A click beside the maps takes the focus but keeps the selection.
  if (const int field = FieldAt(e->position().toPoint()); field >= 0) SelectField(field);
}

void TrendChart::contextMenuEvent(QContextMenuEvent* e) {
  // A menu asked for from the keyboard belongs to the selected map, wherever the mouse is; one
  // from the mouse belongs to the map under it.
  const int field = e->reason() == QContextMenuEvent::Keyboard ? m_selected : FieldAt(e->pos());
  if (field < 0) return;
  // Selected before the menu opens, so that the frame marks the map the menu acts on.
  SelectField(field);
  FieldMenuAt(field, e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(FieldRect(field).center().toPoint())
                                                                 : e->globalPos());
}

namespace {

// "3 av 12 utelatt av OLA, 03-01-2027", "Grunnlinje 04-03-2014 (2 før den), satt av
// OLA, 03-01-2027": what the clinician chose and who; empty when nothing was chosen.
QString ChoiceLine(const TrendSelection& s, const std::vector<const ExaminationRecord*>& records) {
  // The two parts are independent: a series can have fields left out, a baseline, both or neither.
  QStringList parts;
  if (const int leftOut = s.LeftOut(); leftOut > 0)
    parts << UI_TR("Lumetra", "%1 av %2 utelatt av %3").arg(leftOut).arg(records.size()).arg(s.Whose(false));
  // Baseline() is used as an index into the records, so it is read once some choice is known to
  // carry the mark.
  if (std::any_of(s.choices.begin(), s.choices.end(), [](const auto& c) { return c.baseline; }))
    parts << UI_TR("Lumetra", "Grunnlinje %1 (%2 før den), satt av %3")
                 .arg(FieldPainter::Date(*records[static_cast<std::size_t>(s.Baseline())]))
                 .arg(s.BeforeBaseline())
                 .arg(s.Whose(true));
  return parts.join(u".  "_s);
}

// Counted from 1, as the plots' year ticks expect: 4 March 2014 is 62 days after 1 January and
// gives 63. A date that yields no day number counts as 1 January.
int DayOfYear(const ExaminationRecord& r) {
  const int y = std::int16_t(r.TestIdfTestDateYear);
  const auto day = RecordFacts::DayNumber(y, std::int16_t(r.TestIdfTestDateMonth), std::int16_t(r.TestIdfTestDateDay));
  const auto first = RecordFacts::DayNumber(y, 1, 1);
  return day && first ? static_cast<int>(*day - *first) + 1 : 1;
}

}  // namespace

// Tries each number of columns and keeps the one with the largest map. Six maps in 400 x 200 with
// a label height of 20: two columns give 46.7, three give 80, four and five also 80, six 66.7; the
// result is three columns of 80.
TrendChart::Layout TrendChart::MapGrid(const QRectF& area, int count, double labelHeight, double labelWidth) {
  Layout best{1, 0};
  const int most = labelWidth > 0 ? std::max(1, static_cast<int>(area.width() / labelWidth)) : std::max(1, count);
  for (int columns = 1; columns <= std::min(std::max(1, count), most); ++columns) {
    // Rounded up, so that a last row that is not full still gets its height: 7 maps in 3 columns
    // need 3 rows.
    const int rows = (count + columns - 1) / columns;
    const double size = std::min(area.width() / columns, area.height() / rows - labelHeight);
    // Strictly larger, so a tie keeps the fewer columns and thereby the wider cells for the dates.
    if (size > best.size) best = {columns, size};
  }
  best.size = std::max(0.0, best.size);
  return best;
}

// Works from the top down: each text block returns the height it took, and the area left over
// shrinks by that much before the next is placed. Plots, slopes, events and maps then share what
// remains, so a block added above has to be subtracted here too.
void TrendChart::PaintTrend(QPainter& p, const QRectF& area, bool onPage) const {
  const std::vector<const ExaminationRecord*> records = Records();
  if (records.empty()) {
    p.drawText(area, Qt::AlignCenter, UI_TR("Lumetra", "Ingen undersøkelser"));
    return;
  }
  const double line = p.fontMetrics().height();
  QRectF rest = area;
  rest.setTop(rest.top() + FieldPainter::Header(p, rest, *records.back(), !onPage) + 2);
  // What the trend leaves out because it may be another patient's, said where it would stand.
  const QStringList markedOut = PageIdentity::MarkedOfTrend(*records.back(), AmbientText(kAmbientIdentityMarks));
  const QString leftOut = markedOut.isEmpty() ? QString()
                                           : UI_TR("Lumetra", "Utelatt fordi identiteten avviker og ikke er bekreftet: %1")
                                                 .arg(markedOut.join(u", "_s));
  rest.setTop(rest.top() + FieldPainter::Warnings(p, rest, records, leftOut) + 4);
  // Whose choice shapes the trend, for a colleague who reads it.
  if (const QString chosen = ChoiceLine(m_selection, records); !chosen.isEmpty())
    rest.setTop(rest.top() + FieldPainter::Flow(p, rest, {{chosen, false}}, true) + 2);
  // The source text's height comes off the bottom before any sizes are worked out, so the lower
  // half cannot run into it.
  rest.setBottom(rest.bottom() - NormativePainter::Source(p, rest) - 2);

  TrendPlot ms, mtd, md, vfi;
  ms.title = u"MS (dB)"_s;
  ms.note = UI_TR("Lumetra", "inkluderer normal aldring");
  mtd.title = u"MTD (dB)"_s;
  mtd.note = UI_TR("Lumetra", "alderskorrigert av postens normaler");
  md.title = u"MD (dB)"_s;
  md.note = UI_TR("Lumetra", "normativ 24-2, vektet");
  vfi.title = u"VFI"_s;
  vfi.note = UI_TR("Lumetra", "% mot alder");
  vfi.percent = true;
  // These three run along the calendar from the first examination, which is time 0. The index runs
  // along age and gets its own start below.
  for (TrendPlot* plot : {&ms, &mtd, &md}) {
    plot->firstYear = std::int16_t(records.front()->TestIdfTestDateYear);
    plot->firstDayOfYear = DayOfYear(*records.front());
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ExaminationRecord* r = records[i];
    const FieldAnalysis f = FieldAnalysis::Of(*r);
    const double years = FieldAnalysis::YearsBetween(*records.front(), *r);
    // A field not used is drawn as the clinician's exclusion; one used but unreliable is drawn
    // hollow. Both stay visible in the plots and neither enters the fitted line.
    const bool used = m_selection.Used(i);
    const bool fitted = used && !RecordFacts::Unreliable(*r);
    ms.fields.push_back({years, f.ms, fitted, !used});
    if (f.normals) mtd.fields.push_back({years, f.mtd, fitted, !used});
    else ++mtd.leftOut;
    const bool normative = i < m_progression.fields.size() && m_progression.fields[i].valid;
    if (normative) md.fields.push_back({years, m_progression.fields[i].md, fitted, !used});
    else ++md.leftOut;
    // Against age: the fitted ones are those of the index's trend.
    if (i < m_progression.vfi.size() && m_progression.vfi[i].valid) {
      // Age and regressed flag are read at the index checked against the vfi list, so the three
      // lists must run in parallel.
      const double age = m_progression.fields[i].age;
      // Time 0 is the first field that has an index, not the first record. With ages 61.2 (no
      // index), 62.0 and 63.5 the points lie at 0 and 1.5. A negative start means not set yet.
      if (vfi.ageAtStart < 0) vfi.ageAtStart = age;
      vfi.fields.push_back({age - vfi.ageAtStart, m_progression.vfi[i].percent, m_progression.regressed[i], !used});
    } else {
      ++vfi.leftOut;
    }
  }
  // The projection's end is an age, so the starting age is taken off to place it on the plot's
  // axis. Without a projection the reason is given, but only when at least one field entered the
  // fit.
  const VfiTrend& vfiTrend = m_progression.vfiTrend;
  if (vfiTrend.projected)
    vfi.projection = TrendPlot::Projection{vfiTrend.lastAge + VfiTrend::kProjectionYears - vfi.ageAtStart,
                                           vfiTrend.projectedPercent};
  else if (vfiTrend.fit.n > 0)
    vfi.noProjection = UI_TR("Lumetra", "Ingen framskriving (under %1 undersøkelser over %2 år)")
                           .arg(VfiTrend::kMinFields)
                           .arg(int(VfiTrend::kMinYears));
  // The four plots in a row. On a page the plots leave more of the height to the slopes' map.
  const double gap = line * 1.2;
  const double plotWidth = (rest.width() - 3 * gap) / 4;
  int marked = 0;
  for (const auto& l : m_progression.plr.locations) marked += PointwiseRegression::Significant(l) ? 1 : 0;
  // One list of texts, measured several times below and drawn once. It has to be complete before
  // the first measurement, or the heights would be too small.
  std::vector<FieldPainter::Item> progression = NormativePainter::PoplrItems(m_progression.poplr, m_progression.plr);
  const std::vector<FieldPainter::Item> basis = NormativePainter::RegressionBasis(m_progression);
  progression.insert(progression.end(), basis.begin(), basis.end());
  if (m_progression.plr.valid)
    progression.insert(progression.end(), {{UI_TR("Lumetra", "Rød rute: fall over 1 dB/år"), false},
                                           {UI_TR("Lumetra", "med ensidig p < 1 % (%1 punkter);").arg(marked), false},
                                           {UI_TR("Lumetra", "rødt tall: ensidig p < 5 %"), false}});
  constexpr double kShare = 0.52;  // of the width, for the slopes, the events and their texts
  // In a width of 1000 with a gap of 20 the slopes get (520 - 20) * 0.55 = 275, the events 225
  // from 295 on, and the field maps 460 from 540 on.
  const double column = (rest.width() * kShare - gap) * 0.55;  // the slopes'; the events' beside it
  // The plots give the slopes' map at least the room its numbers need: ten rows of
  // the smallest type under its caption, with the texts under it.
  QFont smallest = p.font();
  smallest.setPixelSize(FieldPainter::kSmallestType - (onPage ? 1 : 0));
  const double leastMap = 10 * (QFontMetricsF(smallest, p.device()).height() + 1) + line + 2;
  const double texts = FieldPainter::Flow(p, QRectF(rest.left(), 0, column, rest.height()), progression, false);
  const double plotHeight =
      std::max(line * 9, std::min(std::max(line * 13, rest.height() * (onPage ? 0.3 : 0.38)),
                                  rest.height() - line * 0.8 - texts - 2 - std::min(leastMap, column)));
  const TrendPlot* plots[] = {&ms, &mtd, &md, &vfi};
  for (int k = 0; k < 4; ++k)
    plots[k]->Paint(p, QRectF(rest.left() + k * (plotWidth + gap), rest.top(), plotWidth, plotHeight));

  // The pointwise slopes and PoPLR on the left, every field's map beside them.
  const double lower = rest.top() + plotHeight + line * 0.8;
  // The map as large as leaves room for the texts: under it, or beside it where
  // the area is low and wide (a printed page) and that gives the larger map.
  const double available = rest.bottom() - lower;
  EventPainter::Paint(p, QRectF(rest.left() + column + gap, lower, rest.width() * kShare - column - gap, available),
                      m_events, records);
  // Both arrangements are measured before either is drawn. With a column of 275 and texts 90 high
  // under the map or 180 beside it: at 250 available the map under gets 158 against 145 beside and
  // wins; at 200 it gets 108 and the texts go beside.
  const double under = FieldPainter::Flow(p, QRectF(rest.left(), lower, column, available), progression, false);
  const double side = std::max(0.0, std::min(column, available - under - 2));
  const double besideWidth = column * 0.45;
  const double beside = FieldPainter::Flow(p, QRectF(0, 0, besideWidth, available), progression, false);
  // Zero when the texts would not fit in the height, which rules this arrangement out. The extra
  // line is there because the texts start one line below the map's top.
  const double besideSide = beside + line <= available ? std::min(available, column - besideWidth - 6) : 0;
  if (besideSide > side) {
    NormativePainter::RegressionMap(p, QRectF(rest.left(), lower, besideSide, besideSide), m_progression.plr);
    FieldPainter::Flow(p, QRectF(rest.left() + besideSide + 6, lower + line, besideWidth, beside), progression, true);
  } else {
    NormativePainter::RegressionMap(p, QRectF(rest.left(), lower, side, side), m_progression.plr);
    FieldPainter::Flow(p, QRectF(rest.left(), lower + side + 2, column, under), progression, true);
  }
  // Every field's map, in order, as large as lets all of them fit.
  const QRectF maps(rest.left() + rest.width() * kShare + gap, lower, rest.width() * (1 - kShare) - gap,
                    rest.bottom() - lower - line - 2);

  FieldPainter::GrayLegend(p, QRectF(maps.left(), maps.bottom() + 2, maps.width(), line));
  // No more columns than leave each date whole.
  const double label = p.fontMetrics().horizontalAdvance(u"00-00-0000 *"_s) + 4;
  // The label height passed here must be the same line + 2 that the cell height and the map's top
  // use below; otherwise the rows would overlap or run past the area.
  const Layout grid = MapGrid(maps, static_cast<int>(records.size()), line + 2, label);
  const double cellWidth = maps.width() / grid.columns;
  const double cellHeight = grid.size + line + 2;
  p.save();
  QFont small = p.font();
  // One rectangle per record, emptied first, so that none from an earlier and longer series can be
  // hit. A page leaves them alone: its coordinates are not the widget's.
  if (!onPage) m_fieldRects.assign(records.size(), QRectF());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double x = maps.left() + static_cast<double>(i % grid.columns) * cellWidth;
    const double y = maps.top() + static_cast<double>(i / grid.columns) * cellHeight;
    // Where the width sets the size, two units stay free on each side so that neighbouring maps do
    // not touch.
    const double size = std::min(grid.size, cellWidth - 4);
    const QRectF map(x + (cellWidth - size) / 2, y + line + 2, size, size);
    FieldPainter::Grayscale(p, map, FieldAnalysis::Of(*records[i]));
    const TrendSelection::Choice choice =
        i < m_selection.choices.size() ? m_selection.choices[i] : TrendSelection::Choice{};
    const bool used = m_selection.Used(i);
    // Drawn after the map because the veil is half transparent: the field can still be made out
    // beneath it.
    if (!used) {  // left out or before the baseline: the map greyed over, its reason on it
      p.fillRect(map, QColor(255, 255, 255, 150));
      p.setPen(QColor(120, 70, 0));
      const QString why = choice.leftOut ? UI_TR("Lumetra", "Utelatt: %1").arg(choice.reason)
                                         : UI_TR("Lumetra", "Før grunnlinjen");
      // Over the map and as wide as its cell, so that the reason stays whole.
      p.drawText(QRectF(x + 2, map.top() + 2, cellWidth - 4, map.height() - 4), Qt::AlignCenter | Qt::TextWordWrap, why);
    }
    if (!onPage) {
      // The whole cell, date line included, so that a click on the date selects the map as well.
      m_fieldRects[i] = QRectF(x, y, cellWidth, cellHeight);
      if (static_cast<int>(i) == m_selected) {
        p.setPen(QPen(QColor(30, 60, 140), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x + 1, y + 1, cellWidth - 2, cellHeight - 2));
      }
    }
    const bool unreliable = RecordFacts::Unreliable(*records[i]);
    // Unreliable takes precedence over not used in the colour; the star stands in both cases.
    p.setPen(unreliable ? QColor(170, 0, 0) : !used ? QColor(120, 70, 0) : Qt::black);
    const QString label = FieldPainter::Date(*records[i]) + (unreliable ? u" *"_s : QString()) +
                          (choice.baseline ? UI_TR("Lumetra", " grunnlinje") : QString());
    p.setFont(small);
    // The cell is sized for a date and a star, so the added baseline word may be cut off with an
    // ellipsis.
    p.drawText(QRectF(x, y, cellWidth, line), Qt::AlignCenter,
               p.fontMetrics().elidedText(label, Qt::ElideRight, static_cast<int>(cellWidth)));
  }
  p.restore();
}

void TrendChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  PaintTrend(p, QRectF(area).adjusted(10, 8, -10, -8), false);
}

void TrendChart::PaintPage(QPainter& p, const QRectF& content, int) { PaintTrend(p, content, true); }

// The age is the one at the newest examination, while the examined dates span the whole series.
// Without records the base identity stands as it is.
PageIdentity TrendChart::Identity() const {
  PageIdentity id = ChartControl::Identity();
  const std::vector<const ExaminationRecord*> records = Records();
  if (records.empty()) return id;
  const PageIdentity last = PageIdentity::Of(*records.back());
  id.age = last.age;
  id.examined = PageIdentity::ExaminedRange(*records.front(), *records.back(), static_cast<int>(records.size()));
  return id;
}

QString TrendChart::FileStem() const {
  const std::vector<const ExaminationRecord*> records = Records();
  if (records.empty()) return ChartControl::FileStem();
  const ExaminationRecord& last = *records.back();
  // Whatever follows the last " - " in the base stem is replaced by the newest date: "A -
  // 2014-03-04" becomes "A - 2027-01-03". A stem without that separator is kept whole, as left()
  // with -1 returns the entire string.
  QString stem = ChartControl::FileStem();
  // The newest examination names the printout.
  return stem.left(stem.lastIndexOf(u" - "_s)) +
         QString::asprintf(" - %04d-%02d-%02d", int(std::int16_t(last.TestIdfTestDateYear)),
                           int(std::int16_t(last.TestIdfTestDateMonth)), int(std::int16_t(last.TestIdfTestDateDay)));
}

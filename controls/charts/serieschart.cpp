/*
 * Shows a patient's examinations as rows of two cells, even positions under the left eye and odd
 * ones under the right, on screen and on paper. Take reduces the block of records to small Shown
 * entries; Loaded, which needs that result, finds the selection again by its key and adjusts the
 * scroll bar. Mouse, keyboard and menu end in Select, which stores the selection and raises the
 * event. PaintRows draws both the scrolled view and the printed pages. The scroll bar owns the
 * offset, and m_scroll follows its value.
 */
#include "controls/charts/serieschart.h"

#include "controls/analysis/recordfacts.h"

#include "controls/analysis/visualfieldindex.h"
#include "controls/charts/normativepainter.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/charts/fieldpainter.h"
#include "controls/charts/numbertext.h"
#include "controls/charts/pageidentity.h"
#include "platform/system/uitext.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

const QString SeriesChart::kClsid = u"{0067A043-DDFD-11D0-BC1F-FFD6B612D73A}"_s;

SeriesChart::SeriesChart(QWidget* parent) : ChartControl({4, 20, 2, 12, 11}, UI_TR("Lumetra", "Serie"), parent) {
  setFocusPolicy(Qt::StrongFocus);
  m_bar = new QScrollBar(Qt::Vertical, this);
  m_bar->setSingleStep(kRowHeight / 3);
  m_bar->hide();
  // Whatever moves the bar, be it a drag, the wheel or setValue, arrives here, so painting and hit
  // tests use the same offset.
  connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
    m_scroll = value;
    update();
  });
}

// Recognises an examination after a reload, when its position may have shifted. Two records of the
// same eye and second would share a key.
SeriesChart::Key SeriesChart::KeyOf(const ExaminationRecord& r) {
  return {std::int16_t(r.TestIdfEye),          std::int16_t(r.TestIdfTestDateYear),
          std::int16_t(r.TestIdfTestDateMonth), std::int16_t(r.TestIdfTestDateDay),
          std::int16_t(r.TestIdfTestTimeHour),  std::int16_t(r.TestIdfTestTimeMinute),
          std::int16_t(r.TestIdfTestTimeSecond)};
}

// Works out everything a cell paints, so repainting needs no new analysis. The two spaces between
// figures are the separator on which PaintRows drops figures from the right. The carried name
// stays empty here; Take fills it in.
SeriesChart::Shown SeriesChart::ShownOf(const ExaminationRecord& r) {
  const FieldAnalysis f = FieldAnalysis::Of(r);
  // Most telling first: a narrow cell keeps the figures from the left.
  QString figures = u"MS "_s + NumberText::Decimal(f.ms, 1);
  const VisualFieldIndex vfi =
      VisualFieldIndex::Of(NormativeAnalysis::Of(r, NormativeModel::Builtin24d2()), NormativeModel::Builtin24d2());
  if (vfi.valid) figures += u"  "_s + NormativePainter::VfiText(vfi);
  if (f.normals) figures += u"  MTD "_s + NumberText::Decimal(f.mtd, 1);
  Shown shown{KeyOf(r),
              r.EntryNumber,
              FieldPainter::Date(r),
              QString::asprintf("%02d:%02d", int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute)),
              FieldPainter::Program(r),
              figures,
              {},
              {}};
  shown.unreliable = RecordFacts::Unreliable(r);
  shown.map.reserve(f.points.size());
  for (const FieldAnalysis::Point& p : f.points)
    shown.map.push_back({static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                         static_cast<std::int16_t>(p.measured), p.seen, p.blindSpot});
  return shown;
}

// The old marks are cleared first, so a malformed block, such as one whose count exceeds the
// number of cells, leaves nothing marked. In a chart of four cells the block {2, 0, 3} marks
// positions 0 and 3, counted from zero unlike the entry numbers Select sends out.
bool SeriesChart::Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) {
  if (dispid != kMarkUnsavedDispid) return ChartControl::Invoke(dispid, args, result);
  const auto* block = args.size() == 1 ? std::get_if<std::intptr_t*>(&args[0]) : nullptr;
  m_unsaved.clear();
  if (block && *block && (*block)[0] >= 0 && (*block)[0] <= static_cast<std::intptr_t>(m_shown.size()))
    for (std::intptr_t k = 1; k <= (*block)[0]; ++k) m_unsaved.insert(static_cast<int>((*block)[k]));
  result = true;
  update();
  return true;
}

// A non-zero cell is the address of an ExaminationRecord; a zero leaves its position empty, so
// positions keep matching the cells. The unsaved marks are dropped as well, which is why they must
// be set after a load.
void SeriesChart::Take(const std::intptr_t* cells, int count) {
  m_shown.assign(static_cast<std::size_t>(count), std::nullopt);
  m_unsaved.clear();
  m_first.reset();
  m_last.reset();
  m_examinations = 0;
  int first = -1, last = -1;
  ExaminationRecord copy;  // one at a time, made fit to paint
  const QString marks = AmbientText(kAmbientIdentityMarks);
  for (int k = 0; k < count; ++k) {
    if (cells[k] == 0) continue;
    std::memcpy(&copy, reinterpret_cast<const void*>(cells[k]), sizeof copy);
    Tame(copy);
    m_shown[static_cast<std::size_t>(k)].emplace(ShownOf(copy));
    m_shown[static_cast<std::size_t>(k)]->carried = PageIdentity::CarriedOf(copy, marks);
    if (first < 0) first = k;
    last = k;
    ++m_examinations;
  }
  // The first and the last kept whole, for the page identity and the file name.
  const auto keep = [&](std::optional<ExaminationRecord>& slot, int k) {
    // With one examination both slots hold that record; with none both stay empty.
    if (k < 0) return;
    slot.emplace();
    std::memcpy(&*slot, reinterpret_cast<const void*>(cells[k]), sizeof(ExaminationRecord));
    Tame(*slot);
  };
  keep(m_first, first);
  keep(m_last, last);
}

// Takes numbers out of range too, so the -1 for "no position" can be passed in as it is.
bool SeriesChart::Filled(int position) const {
  return position >= 0 && position < static_cast<int>(m_shown.size()) && m_shown[static_cast<std::size_t>(position)];
}

int SeriesChart::HeaderHeight() const { return fontMetrics().height() + 6; }

// Whole rows below the header, at least one: a height of 400 with a 22 pixel header gives 378 / 74
// = 5.
int SeriesChart::VisibleRows() const { return std::max(1, (height() - HeaderHeight()) / kRowHeight); }

// Compares the new cells with the keys of the previous load. When m_known is empty, as on the
// first load, nothing counts as new and the view stays; when several are new, the one at the
// highest position is scrolled to.
void SeriesChart::Loaded() {
  // The selection stays with its examination wherever the reload put it.
  m_selected = -1;
  std::set<Key> keys;
  int newest = -1;
  for (int position = 0; position < static_cast<int>(m_shown.size()); ++position) {
    if (!Filled(position)) continue;
    const Key key = m_shown[static_cast<std::size_t>(position)]->key;
    if (m_selectedKey && key == *m_selectedKey) m_selected = position;
    if (!m_known.empty() && !m_known.count(key)) newest = position;  // arrived since the last load
    keys.insert(key);
  }
  // The selected examination is gone, so its key goes too and cannot bring the selection back in a
  // later load.
  if (m_selected < 0) m_selectedKey.reset();
  m_known = std::move(keys);
  // The range must be right before ScrollTo, because the bar clamps the value it is given.
  UpdateScrollBar();
  if (newest >= 0) ScrollTo(newest);
  update();
}

// Seven rows under a 22 pixel header take 22 + 7 * 74 = 540 pixels, so at a height of 400 the bar
// runs from 0 to 140. The value is read back at the end because a shorter range may have clamped
// it.
void SeriesChart::UpdateScrollBar() {
  const int content = HeaderHeight() + Rows() * kRowHeight;
  const int maxScroll = std::max(0, content - height());
  m_bar->setRange(0, maxScroll);
  m_bar->setPageStep(std::max(kRowHeight, height() - HeaderHeight()));
  m_bar->setVisible(maxScroll > 0);
  const int w = m_bar->sizeHint().width();
  m_bar->setGeometry(width() - w, 0, w, height());
  m_scroll = m_bar->value();
}

// Moves just far enough to show the whole row. Tops count from below the header: at offset 0 with
// 378 pixels visible, position 11 is row 5, from 370 to 444, so the bar goes to 66.
void SeriesChart::ScrollTo(int position) {
  if (position < 0) return;
  const int top = (position / 2) * kRowHeight;
  const int visible = std::max(kRowHeight, height() - HeaderHeight());
  if (top < m_scroll) m_bar->setValue(top);
  else if (top + kRowHeight > m_scroll + visible) m_bar->setValue(top + kRowHeight - visible);
  m_scroll = m_bar->value();
}

// A lower window can push the selected row out of view, so it is brought back once the range is
// updated; without a selection the -1 does nothing.
void SeriesChart::resizeEvent(QResizeEvent* event) {
  ChartControl::resizeEvent(event);
  UpdateScrollBar();
  ScrollTo(m_selected);
}

// The bar's left edge is the right border while the bar shows. The halves and the two-pixel inset
// have to follow PaintRows, or this rectangle misses the painted cell.
QRectF SeriesChart::CellRect(int position) const {
  const double width = (m_bar->isVisible() ? m_bar->x() : this->width()) / 2.0;
  const int row = position / 2, side = position % 2;
  return {side * width + 2, HeaderHeight() + row * double(kRowHeight) - m_scroll + 2, width - 4, kRowHeight - 4.0};
}

// Reverses CellRect, without the inset: with a 22 pixel header and offset 100, y = 150 gives (150
// + 100 - 22) / 74 = 3, so the left half is position 6. The header is ruled out first, since a
// small negative sum would round to row 0.
int SeriesChart::PositionAt(const QPoint& point) const {
  const int header = HeaderHeight();
  if (point.y() < header || (m_bar->isVisible() && point.x() >= m_bar->x())) return -1;
  const int row = (point.y() + m_scroll - header) / kRowHeight;
  const double half = (m_bar->isVisible() ? m_bar->x() : width()) / 2.0;
  const int position = row * 2 + (point.x() < half ? 0 : 1);
  if (row < 0 || position >= static_cast<int>(m_shown.size())) return -1;
  return position;
}

// The selection is stored before the event goes out, so a handler that asks the chart sees the new
// one. The event carries the entry counted from one, position + 1, in the second cell of its
// block.
void SeriesChart::Select(int position, int event) {
  if (!Filled(position)) return;  // an empty side selects nothing
  m_selected = position;
  m_selectedKey = m_shown[static_cast<std::size_t>(position)]->key;
  ScrollTo(position);
  update();
  std::intptr_t unused = 0;
  std::intptr_t cells[2] = {0, position + 1};
  std::vector<DispVariant> args = {&unused, cells};
  RaiseEvent(event, args);
}

// Finds a filled cell to move to, or -1 when there is none, which keyPressEvent takes as no move.
// Without a selection, keys other than End land on the first filled cell.
int SeriesChart::Step(int key) const {
  const int count = static_cast<int>(m_shown.size());
  std::vector<int> filled;
  for (int position = 0; position < count; ++position)
    if (Filled(position)) filled.push_back(position);
  if (filled.empty()) return -1;
  if (key == Qt::Key_Home) return filled.front();
  if (key == Qt::Key_End) return filled.back();
  if (m_selected < 0) return filled.front();
  const int row = m_selected / 2, side = m_selected % 2;
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    const int other = row * 2 + (key == Qt::Key_Left ? 0 : 1);
    return Filled(other) ? other : -1;
  }
  // Up and down stay in the eye's column, passing rows where that eye has none.
  const auto at = [&](int r) { return Filled(r * 2 + side) ? r * 2 + side : -1; };
  const int direction = key == Qt::Key_Up || key == Qt::Key_PageUp ? -1 : 1;
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    for (int r = row + direction; r >= 0 && r < Rows(); r += direction)
      if (at(r) >= 0) return at(r);
    return -1;
  }
  // A page on: the farthest of the eye's examinations within one page, else the next beyond it.
  const int target = std::clamp(row + direction * VisibleRows(), 0, Rows() - 1);
  for (int r = target; r != row; r -= direction)
    if (at(r) >= 0) return at(r);
  for (int r = target + direction; r >= 0 && r < Rows(); r += direction)
    if (at(r) >= 0) return at(r);
  return -1;
}

void SeriesChart::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_selected >= 0) Select(m_selected, kOdOsRequested);
      return;
    case Qt::Key_Menu: {
      QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), e->modifiers());
      contextMenuEvent(&menu);
      return;
    }
    case Qt::Key_F10:
      if (e->modifiers() & Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), e->modifiers());
        contextMenuEvent(&menu);
        return;
      }
      ChartControl::keyPressEvent(e);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: {
      const int to = Step(e->key());
      if (to >= 0 && to != m_selected) Select(to, kEntrySelected);
      return;
    }
    default: ChartControl::keyPressEvent(e);
  }
}

// Any button takes the focus but only the left one selects; a click beside the filled cells gets
// no further than the check in Select.
void SeriesChart::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() == Qt::LeftButton) Select(PositionAt(e->position().toPoint()), kEntrySelected);
}

// Qt delivers the first click's press before this, so kEntrySelected goes out ahead of the
// request.
void SeriesChart::mouseDoubleClickEvent(QMouseEvent* e) { Select(PositionAt(e->position().toPoint()), kOdOsRequested); }

void SeriesChart::contextMenuEvent(QContextMenuEvent* e) {
  // From the keyboard (the Menu key, Shift+F10) the menu is the selected entry's, at that entry.
  if (e->reason() == QContextMenuEvent::Keyboard) {
    if (!Filled(m_selected)) return;
    // Scrolling comes first because CellRect depends on the offset, and the menu opens at the
    // cell's middle.
    ScrollTo(m_selected);
    const QRectF cell = CellRect(m_selected);
    ContextMenuAt(m_selected, mapToGlobal(QPointF(cell.left() + cell.width() / 2, cell.top() + cell.height() / 2).toPoint()));
    return;
  }
  ContextMenuAt(PositionAt(e->pos()), e->globalPos());
}

void SeriesChart::ContextMenuAt(int position, const QPoint& globalPos) {
  if (!Filled(position)) return;
  QMenu menu(this);
  QAction* odos = menu.addAction(UI_TR("Lumetra", "Høyre/venstre øye"));
  QAction* single = menu.addAction(UI_TR("Lumetra", "Enkelt undersøkelse"));
  menu.addAction(UI_TR("Lumetra", "Trend"));
  QAction* chosen = menu.exec(globalPos);
  // A dismissed menu returns null and leaves the selection alone; otherwise the entry is selected
  // along with the request.
  if (chosen) Select(position, chosen == odos ? kOdOsRequested : chosen == single ? kSingleRequested : kTrendRequested);
}

// A usual wheel notch is 120 units and scrolls 60 pixels; the bar stops at its own ends.
void SeriesChart::wheelEvent(QWheelEvent* e) { m_bar->setValue(m_bar->value() - e->angleDelta().y() / 2); }

// The screen passes all rows with a pixel offset, the printer a slice of rows with offset 0. Row
// firstRow is drawn directly under the header in both cases, less the offset.
void SeriesChart::PaintRows(QPainter& p, const QRectF& area, int firstRow, int lastRow, double offset,
                            double rowHeight, bool showSelection) const {
  const double half = area.width() / 2.0;
  const double header = p.fontMetrics().height() + 6;
  p.setPen(Qt::black);
  p.drawText(QRectF(area.left(), area.top(), half, header), Qt::AlignCenter, UI_TR("Lumetra", "Venstre øye (OS)"));
  p.drawText(QRectF(area.left() + half, area.top(), half, header), Qt::AlignCenter, UI_TR("Lumetra", "Høyre øye (OD)"));
  p.save();
  const QRectF visible(area.left(), area.top() + header, area.width(), area.height() - header);
  p.setClipRect(visible);
  FieldAnalysis field;  // one map's points, refilled for every side painted
  for (int row = firstRow; row < lastRow; ++row) {
    const double y = area.top() + header + (row - firstRow) * rowHeight - offset;
    // Rows run downwards, so the first one below the area ends the loop, while those scrolled up
    // behind the header are skipped.
    if (y > area.bottom()) break;
    if (y + rowHeight < area.top() + header) continue;
    for (int side = 0; side < 2; ++side) {
      const int position = row * 2 + side;
      const QRectF cell(area.left() + side * half + 2, y + 2, half - 4, rowHeight - 4);
      const bool unsaved = Unsaved(position) && Filled(position);
      if (unsaved) p.fillRect(cell, QColor(255, 243, 214));
      // Painted after the unsaved colour and covers it; the border still shows an unsaved or
      // differing entry.
      if (showSelection && position == m_selected) p.fillRect(cell, QColor(210, 225, 250));
      const bool differs = Filled(position) && !m_shown[static_cast<std::size_t>(position)]->carried.isEmpty();
      p.setPen(differs ? QPen(QColor(190, 0, 0), 2) : unsaved ? QPen(QColor(190, 110, 0), 2) : QPen(QColor(200, 200, 200)));
      p.drawRect(cell);
      p.setPen(Qt::black);
      if (!Filled(position)) continue;  // an empty side stays empty
      const Shown& shown = *m_shown[static_cast<std::size_t>(position)];
      // A screen row of 74 allows a map of at most 64, and 45 % of the width limits it further: a
      // cell 120 wide gets 54, which leaves room for the text.
      const double map = std::min(rowHeight - 10, cell.width() * 0.45);
      field.points.clear();
      for (const MapPoint& m : shown.map)
        field.points.push_back({0, m.x, m.y, double(m.measured), m.seen, 0, 0, 0, m.blindSpot});
      FieldPainter::Grayscale(p, QRectF(cell.left() + 3, cell.top() + 3, map, map), field);
      const QRectF text(cell.left() + map + 8, cell.top() + 3, cell.width() - map - 10, cell.height() - 6);
      const QFontMetricsF m(p.font());
      // MTD beside MS where it fits whole, else MS alone.
      QString figures = shown.figures;
      // Three figures have two separators, so the loop first keeps sections 0 to 1, then section 0
      // alone. The first figure is never dropped, just elided when it is too wide.
      for (int last = static_cast<int>(figures.count(u"  "_s)) - 1; last >= 0 && m.horizontalAdvance(figures) + 1 > text.width(); --last)
        figures = figures.section(u"  "_s, 0, last);
      // Not yet stored: said in the program's place until the save.
      // Another patient's identity: said there instead, until the user confirms it.
      // An unreliable field says so there too, whole, in red.
      const QStringList lines = {shown.date, shown.time,
                                 differs           ? UI_TR("Lumetra", "ID avviker")  // fits the column
                                 : unsaved         ? UI_TR("Lumetra", "Ikke lagret")
                                 : shown.unreliable ? UI_TR("Lumetra", "upålitelig")
                                                    : shown.program,
                                 figures};
      const double line = m.height();
      // Lines that do not fit are left out from the bottom up, so the date stays longest. A cell
      // 70 high leaves 64 for text, enough for four lines of 16.
      for (int i = 0; i < lines.size() && (i + 1) * line <= text.height() + 0.5; ++i) {
        const QRectF box(text.left(), text.top() + i * line, text.width(), line);
        if (box.top() < visible.top() || box.bottom() > visible.bottom()) continue;  // only whole lines
        p.setPen(differs && i == 2   ? QColor(190, 0, 0)
                 : unsaved && i == 2 ? QColor(160, 60, 0)
                 : shown.unreliable && i == 2 ? QColor(170, 0, 0)
                                              : Qt::black);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(lines[i], Qt::ElideRight, text.width()));
      }
      p.setPen(Qt::black);
    }
  }
  p.restore();
}

void SeriesChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  if (m_examinations == 0) {
    p.drawText(area, Qt::AlignCenter, UI_TR("Lumetra", "Ingen undersøkelser"));
    return;
  }
  QRectF rows(area);
  if (m_bar->isVisible()) rows.setRight(area.left() + m_bar->x() - 1);
  PaintRows(p, rows, 0, Rows(), m_scroll, kRowHeight, true);
}

// Replaces what fits a single examination: the eye names both and the age is cleared. Take sets
// m_first and m_last whenever it counts an examination, so they hold a value where they are read
// here.
PageIdentity SeriesChart::Identity() const {
  PageIdentity id = ChartControl::Identity();
  id.eye = UI_TR("Lumetra", "Begge øyne");
  id.age.clear();
  id.examined = m_examinations == 0 ? QString() : PageIdentity::ExaminedRange(*m_first, *m_last, m_examinations);
  // Each examination of another identity, named with its date.
  QStringList marks;
  for (const std::optional<Shown>& shown : m_shown)
    if (shown && !shown->carried.isEmpty()) marks << UI_TR("Lumetra", "%1 tatt av %2").arg(shown->date, shown->carried);
  id.identityMark = marks.isEmpty() ? QString() : UI_TR("Lumetra", "Identitet avviker: %1").arg(marks.join(u"; "_s));
  return id;
}

// Joins patient, analysis name and the last examination's date, written like 2024-03-12, with " -
// ". An empty chart falls back on the general word for a patient and has no date.
QString SeriesChart::FileStem() const {
  const QString patient = m_first ? PageIdentity::Of(*m_first).patientName : UI_TR("Lumetra", "Pasient");
  QStringList parts = {patient.isEmpty() ? UI_TR("Lumetra", "Pasient") : patient, AnalysisName()};
  if (m_last)
    parts << QString::asprintf("%04d-%02d-%02d", int(std::int16_t(m_last->TestIdfTestDateYear)),
                               int(std::int16_t(m_last->TestIdfTestDateMonth)),
                               int(std::int16_t(m_last->TestIdfTestDateDay)));
  return parts.join(u" - "_s);
}

namespace {
constexpr double kPrintRowHeight = 62;  // points
}

// Content 700 points high with an 18 point header holds 682 / 62 = 11 rows. PageCount and
// PaintPage both divide by this, so they need the same content and font, or rows are repeated or
// lost between pages.
int SeriesChart::RowsPerPage(QPainter& painter, const QRectF& content) const {
  const double header = painter.fontMetrics().height() + 6;
  return std::max(1, static_cast<int>((content.height() - header) / kPrintRowHeight));
}

// Rounds up: 25 rows at 11 a page give (25 + 10) / 11 = 3. An empty chart still gets one page,
// where PaintPage writes its notice.
int SeriesChart::PageCount(QPainter& painter, const QRectF& content) {
  const int perPage = RowsPerPage(painter, content);
  return std::max(1, (Rows() + perPage - 1) / perPage);
}

void SeriesChart::PaintPage(QPainter& painter, const QRectF& content, int index) {
  if (m_examinations == 0) {
    painter.drawText(content, Qt::AlignHCenter | Qt::AlignTop, UI_TR("Lumetra", "Ingen undersøkelser"));
    return;
  }
  const int perPage = RowsPerPage(painter, content);
  // At 11 rows a page, index 1 starts at row 11 and stops before row 22, or sooner when the rows
  // run out.
  const int first = index * perPage;
  PaintRows(painter, content, first, std::min(Rows(), first + perPage), 0, kPrintRowHeight, false);
}

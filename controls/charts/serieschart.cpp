#include "controls/charts/serieschart.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/charts/fieldpainter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString SeriesChart::kClsid = u"{0067A043-DDFD-11D0-BC1F-FFD6B612D73A}"_s;

SeriesChart::SeriesChart(QWidget* parent) : ChartControl({4, 20, 2, 12, 11}, u"Serie"_s, parent) {}

int SeriesChart::PositionAt(const QPoint& point) const {
  const int row = (point.y() + m_scroll - 20) / kRowHeight;
  const int side = point.x() < width() / 2 ? 0 : 1;
  const int position = row * 2 + side;
  if (point.y() < 20 || row < 0 || position >= static_cast<int>(m_cells.size())) return -1;
  return position;
}

void SeriesChart::Select(int position, int event) {
  if (position < 0 || position >= static_cast<int>(m_cells.size()) || !m_cells[static_cast<std::size_t>(position)])
    return;  // an empty side selects nothing
  m_selected = position;
  update();
  std::intptr_t unused = 0;
  std::intptr_t cells[2] = {0, position + 1};
  std::vector<DispVariant> args = {&unused, cells};
  RaiseEvent(event, args);
}

void SeriesChart::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Select(PositionAt(e->position().toPoint()), kEntrySelected);
}

void SeriesChart::mouseDoubleClickEvent(QMouseEvent* e) { Select(PositionAt(e->position().toPoint()), kOdOsRequested); }

void SeriesChart::contextMenuEvent(QContextMenuEvent* e) {
  const int position = PositionAt(e->pos());
  if (position < 0 || !m_cells[static_cast<std::size_t>(position)]) return;
  QMenu menu(this);
  QAction* odos = menu.addAction(u"Høyre/venstre øye"_s);
  QAction* single = menu.addAction(u"Enkelt undersøkelse"_s);
  QAction* trend = menu.addAction(u"Trend"_s);
  QAction* chosen = menu.exec(e->globalPos());
  if (chosen) Select(position, chosen == odos ? kOdOsRequested : chosen == single ? kSingleRequested : kTrendRequested);
  (void)trend;
}

void SeriesChart::wheelEvent(QWheelEvent* e) {
  const int rows = static_cast<int>((m_cells.size() + 1) / 2);
  const int maxScroll = std::max(0, rows * kRowHeight + 20 - height());
  m_scroll = std::clamp(m_scroll - e->angleDelta().y() / 2, 0, maxScroll);
  update();
}

void SeriesChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const double half = area.width() / 2.0;
  p.drawText(QRectF(area.left(), area.top(), half, 18), Qt::AlignCenter, u"Venstre (OS)"_s);
  p.drawText(QRectF(area.left() + half, area.top(), half, 18), Qt::AlignCenter, u"Høyre (OD)"_s);
  p.save();
  p.setClipRect(QRect(area.left(), area.top() + 20, area.width(), area.height() - 20));
  const int rows = static_cast<int>((m_cells.size() + 1) / 2);
  const int first = std::max(0, m_scroll / kRowHeight);
  for (int row = first; row < rows; ++row) {
    const double y = area.top() + 20 + row * kRowHeight - m_scroll;
    if (y > area.bottom()) break;
    for (int side = 0; side < 2; ++side) {
      const int position = row * 2 + side;
      const QRectF cell(area.left() + side * half + 2, y + 2, half - 4, kRowHeight - 4);
      if (position == m_selected) p.fillRect(cell, QColor(210, 225, 250));
      p.setPen(QColor(200, 200, 200));
      p.drawRect(cell);
      p.setPen(Qt::black);
      const auto& record = position < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(position)]
                                                                         : std::nullopt;
      if (!record) continue;  // an empty side stays empty
      const double map = kRowHeight - 10;
      FieldPainter::Grayscale(p, QRectF(cell.left() + 3, cell.top() + 3, map, map), FieldAnalysis::Of(*record));
      const QRectF text(cell.left() + map + 8, cell.top() + 4, cell.width() - map - 10, cell.height() - 8);
      p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                 FieldPainter::DateTime(*record).replace(u' ', u'\n') + u'\n' + FieldPainter::Program(*record));
    }
  }
  p.restore();
}

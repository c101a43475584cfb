#include "controls/charts/odoschart.h"

#include "controls/charts/singlechart.h"
#include "platform/system/uitext.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString OdOsChart::kClsid = u"{27C26343-903D-11D0-B0E5-444553540000}"_s;

OdOsChart::OdOsChart(QWidget* parent) : ChartControl({4, 15, 2, 7, 0}, UI_TR("Lumetra", "OdOs analyse"), parent) {}

void OdOsChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const double half = area.width() / 2.0;
  for (int side = 0; side < 2; ++side) {
    const QRectF part(area.left() + side * half, area.top(), half, area.height());
    const auto& cell = side < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(side)] : std::nullopt;
    if (cell) SingleChart::PaintField(p, part, *cell, true);
    else p.drawText(part, Qt::AlignCenter, side == 0 ? UI_TR("Lumetra", "Venstre øye: ingen undersøkelse") : UI_TR("Lumetra", "Høyre øye: ingen undersøkelse"));
  }
  p.setPen(QPen(QColor(180, 180, 180), 0));
  p.drawLine(QPointF(area.left() + half, area.top() + 8), QPointF(area.left() + half, area.bottom() - 8));
}

/*
 * Draws the left and the right eye side by side, on the screen and on a printed page, through one
 * shared layout in PaintBoth. PaintChart asks it to put the patient's identity at each eye, while
 * PaintPage leaves that to the page's header. Identity and FileStem start from the base class's
 * answer and change it only when Records gives exactly two records.
 */
#include "controls/charts/odoschart.h"

#include "controls/charts/fieldpainter.h"
#include "controls/charts/normativepainter.h"
#include "controls/charts/pageidentity.h"
#include "controls/charts/singlechart.h"
#include "platform/system/uitext.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString OdOsChart::kClsid = u"{27C26343-903D-11D0-B0E5-444553540000}"_s;

OdOsChart::OdOsChart(QWidget* parent)
    : ChartControl({4, 15, 2, 7, 0}, UI_TR("Lumetra", "OdOs analyse"), parent) {}

void OdOsChart::PaintBoth(QPainter& p, const QRectF& area, bool patient) const {
  const double gap = 16;
  const double half = (area.width() - gap) / 2.0;
  // Source draws at the bottom of the area and returns its height, so it comes first: the eyes get
  // what is left.
  QRectF eyes = area.adjusted(0, 0, 0, -NormativePainter::Source(p, area) - 2);
  // The probability symbols' key under both eyes.
  const double key = NormativePainter::Legend(p, eyes, true, false);
  eyes.setBottom(eyes.bottom() - key - 4);
  NormativePainter::Legend(p, QRectF(eyes.left(), eyes.bottom() + 2, eyes.width(), key), true, true);
  for (int side = 0; side < 2; ++side) {
    const QRectF part(eyes.left() + side * (half + gap), eyes.top(), half, eyes.height());
    // The size check makes a cell beyond the end count as no examination. The reference keeps the
    // conditional's temporary alive through the loop pass.
    const auto& cell = side < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(side)] : std::nullopt;
    if (cell)  // on the screen each eye says when it is another's; a page says it in its header
      SingleChart::PaintField(p, part, *cell, patient, false,
                              patient ? PageIdentity::MarkOf(*cell, AmbientText(kAmbientIdentityMarks)) : QString());
    else p.drawText(part, Qt::AlignCenter, side == 0 ? UI_TR("Lumetra", "Venstre øye: ingen undersøkelse")
                                                     : UI_TR("Lumetra", "Høyre øye: ingen undersøkelse"));
  }
  p.setPen(QPen(QColor(180, 180, 180), 0));
  p.drawLine(QPointF(eyes.left() + half + gap / 2, eyes.top()), QPointF(eyes.left() + half + gap / 2, eyes.bottom()));
}

void OdOsChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  PaintBoth(p, QRectF(area).adjusted(8, 8, -8, -8), true);
}

void OdOsChart::PaintPage(QPainter& p, const QRectF& content, int) { PaintBoth(p, content, false); }

PageIdentity OdOsChart::Identity() const {
  PageIdentity id = ChartControl::Identity();
  const std::vector<const ExaminationRecord*> records = Records();
  if (records.size() == 2) {
    id.eye = UI_TR("Lumetra", "Begge øyne");
    id.examined = FieldPainter::Date(*records.front());
  }
  return id;
}

QString OdOsChart::FileStem() const {
  QString stem = ChartControl::FileStem();
  // Both eyes in the user interface's language ("OS og OD", "OS and OD").
  const QString both = u" - "_s + UI_TR("Lumetra", "OS og OD") + u" - "_s;
  // The second replace can't hit the first one's result: in " - OS og OD - " the OD follows "og ",
  // not " - ".
  if (Records().size() == 2) stem.replace(u" - OS - "_s, both).replace(u" - OD - "_s, both);
  return stem;
}

#include "controls/charts/chartcontrol.h"

#include "exam/recordtext.h"

#include <QDate>
#include <QDir>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The record's floats come from instruments and files: one that is not a number,
// or far beyond any field's range, is charted as 0 instead of as broken geometry.
void Tame(float& value) {
  if (!std::isfinite(value) || std::abs(value) > 1e6f) value = 0;
}

void TameFloats(ExaminationRecord& r) {
  Tame(r.TestIdfPatientenAge);
  Tame(r.TMBackgrdIntensity);
  Tame(r.TMStimulusDuration);
  for (PointValue& v : r.PointValues) Tame(v.PointBaseNorm);
}

}  // namespace

ChartControl::ChartControl(const Dispids& dispids, const QString& analysisName, QWidget* parent)
    : QWidget(parent), m_dispids(dispids), m_analysisName(analysisName) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

bool ChartControl::Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) {
  if (dispid == m_dispids.setBounds && args.size() == 4) {
    const int w = DispInt(args[2]), h = DispInt(args[3]);
    setGeometry(DispInt(args[0]), DispInt(args[1]), w, h);
    setVisible(w > 0 && h > 0);
    return true;
  }
  if (dispid == m_dispids.loadData && args.size() == 3) {
    const auto* tag = std::get_if<QString>(&args[0]);
    const auto* cells = std::get_if<std::intptr_t*>(&args[2]);
    result = tag && cells && LoadData(*tag, *cells);
    return true;
  }
  if (dispid == m_dispids.refresh) {
    update();
    return true;
  }
  if (dispid == m_dispids.printChart) {
    result = PrintChart();
    return true;
  }
  if (dispid == m_dispids.isCurrentItem && m_dispids.isCurrentItem != 0 && args.size() == 1) {
    result = IsCurrentItem(DispInt(args[0]));
    return true;
  }
  return false;
}

bool ChartControl::LoadData(const QString& ownerTag, const std::intptr_t* cells) {
  if (ownerTag != QLatin1String(kOwnerTag) || !cells) return false;
  const std::intptr_t count = cells[0];
  if (count < 0 || count > 10000) return false;
  m_cells.assign(static_cast<std::size_t>(count), std::nullopt);
  for (std::intptr_t k = 1; k <= count; ++k) {
    if (cells[k] == 0) continue;
    ExaminationRecord copy;
    std::memcpy(&copy, reinterpret_cast<const void*>(cells[k]), sizeof copy);
    TameFloats(copy);
    m_cells[static_cast<std::size_t>(k - 1)] = copy;
  }
  return true;
}

const ExaminationRecord* ChartControl::FirstRecord() const {
  for (const auto& cell : m_cells)
    if (cell) return &*cell;
  return nullptr;
}

void ChartControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintChart(painter, rect());
}

QString ChartControl::PrintChart() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(width() > height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  QString path;
  if (QPrinterInfo::defaultPrinter().isNull()) {
    const ExaminationRecord* r = FirstRecord();
    QString patient = r ? QString::fromLatin1(RecordText(r->PatientName).data(),
                                              static_cast<qsizetype>(RecordText(r->PatientName).size()))
                        : u"pasient"_s;
    patient.replace(QRegularExpression(u"[^A-Za-z0-9ÆØÅæøå ,.-]"_s), u"_"_s);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    path = folder + u'/' + patient + u" - "_s + m_analysisName + u" - "_s +
           QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".pdf"_s;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
  }
  QPainter painter;
  if (!painter.begin(&printer)) return {};
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Lay the chart out at screen size, scaled to the page.
  const QSize logical = size().isEmpty() ? QSize(900, 640) : size();
  const double scale = std::min(page.width() / double(logical.width()), page.height() / double(logical.height()));
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  // Fonts in pixels of the screen layout, so they scale with it onto the page.
  QFont pageFont = font();
  pageFont.setPixelSize(QFontInfo(font()).pixelSize());
  painter.setFont(pageFont);
  PaintChart(painter, QRect(QPoint(0, 0), logical));
  painter.end();
  return path;
}

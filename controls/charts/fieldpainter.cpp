#include "controls/charts/fieldpainter.h"

#include "exam/recordtext.h"
#include "platform/system/uitext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString Text(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The extent of the field in degrees: at least the 24-2 grid, more when needed.
double Extent(const FieldAnalysis& f) {
  double e = 30;
  for (const auto& p : f.points) e = std::max({e, std::abs(double(p.x)) + 3, std::abs(double(p.y)) + 3});
  return e;
}

QPointF Place(const QRectF& area, double extent, int x, int y) {
  const double s = std::min(area.width(), area.height()) / (2 * extent);
  return {area.center().x() + x * s, area.center().y() - y * s};
}

QString Ratio(int hits, int total) { return total > 0 ? u"%1/%2"_s.arg(hits).arg(total) : u"-"_s; }

}  // namespace

void FieldPainter::Grayscale(QPainter& p, const QRectF& area, const FieldAnalysis& f) {
  const double extent = Extent(f);
  const double cell = std::min(area.width(), area.height()) / (2 * extent) * 6;  // 6° spacing
  p.save();
  p.setPen(Qt::NoPen);
  for (const auto& pt : f.points) {
    const double level = pt.blindSpot ? 0 : std::clamp(pt.measured / 35.0, 0.0, 1.0);
    p.setBrush(QColor::fromRgbF(level, level, level));
    const QPointF c = Place(area, extent, pt.x, pt.y);
    p.drawRect(QRectF(c.x() - cell / 2, c.y() - cell / 2, cell, cell));
  }
  p.setPen(QPen(QColor(160, 160, 160), 0));
  p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
  p.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
  p.restore();
}

void FieldPainter::Numbers(QPainter& p, const QRectF& area, const FieldAnalysis& f, Values values) {
  const double extent = Extent(f);
  const double cell = std::min(area.width(), area.height()) / (2 * extent) * 6;
  p.save();
  QFont font = p.font();
  font.setPixelSize(std::max(6, static_cast<int>(cell * 0.42)));
  p.setFont(font);
  p.setPen(QPen(QColor(200, 200, 200), 0));
  p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
  p.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
  for (const auto& pt : f.points) {
    const QPointF c = Place(area, extent, pt.x, pt.y);
    QString text;
    if (values == kThreshold) text = pt.seen ? QString::number(int(pt.measured)) : u"<0"_s;
    else text = pt.blindSpot ? QString() : QString::number(std::lround(pt.td));
    p.setPen(values == kTotalDeviation && pt.td <= -5 ? QColor(170, 0, 0) : Qt::black);
    p.drawText(QRectF(c.x() - cell / 2, c.y() - cell / 2, cell, cell), Qt::AlignCenter, text);
  }
  p.restore();
}

QString FieldPainter::EyeName(const ExaminationRecord& r) {
  const int eye = std::int16_t(r.TestIdfEye);
  return eye == 'D' ? UI_TR("Lumetra", "Høyre øye (OD)") : eye == 'S' ? UI_TR("Lumetra", "Venstre øye (OS)") : UI_TR("Lumetra", "Øye ukjent");
}

QString FieldPainter::DateTime(const ExaminationRecord& r) {
  return QString::asprintf("%02d-%02d-%d %02d:%02d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                           int(r.TestIdfTestDateYear), int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute));
}

QString FieldPainter::Date(const ExaminationRecord& r) {
  return QString::asprintf("%02d-%02d-%d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                           int(r.TestIdfTestDateYear));
}

QString FieldPainter::Program(const ExaminationRecord& r) {
  const QString name = Text(RecordText(r.TestIdfProgrammName));
  return name.isEmpty() ? UI_TR("Lumetra", "Program %1").arg(r.TestIdfProgrammNumber) : name;
}

double FieldPainter::Header(QPainter& p, const QRectF& area, const ExaminationRecord& r) {
  const QStringList lines = {
      Text(RecordText(r.PatientName)) + UI_TR("Lumetra", "   f. %1")
                                            .arg(QString::asprintf("%02d-%02d-%d", int(r.PatientBirthDay),
                                                                   int(r.PatientBirthMonth), int(r.PatientBirthYear))),
      EyeName(r) + u"   "_s + DateTime(r) + u"   "_s + Program(r),
      UI_TR("Lumetra", "Strategi: %1   Stimulus %2   Varighet %3 s   Testtid %4:%5")
          .arg(Text(RecordText(r.TMStrategieName)))
          .arg(int(std::int16_t(r.TMStimulusSize)))
          .arg(double(r.TMStimulusDuration), 0, 'f', 1)
          .arg(int(std::int16_t(r.TRDurationMinute)))
          .arg(int(std::int16_t(r.TRDurationSecond)), 2, 10, QChar(u'0'))};
  const double line = p.fontMetrics().height() + 2;
  for (int i = 0; i < lines.size(); ++i)
    p.drawText(QRectF(area.left(), area.top() + i * line, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               lines[i]);
  return lines.size() * line;
}

double FieldPainter::Indices(QPainter& p, const QRectF& area, const ExaminationRecord& r, const FieldAnalysis& f) {
  const int flHits = std::int16_t(r.TRFixLostHits), flTotal = std::int16_t(r.TRFixLostTotal);
  const int fpHits = std::int16_t(r.TRPosCatchTrialsHits), fpTotal = std::int16_t(r.TRPosCatchTrialsTotal);
  const int fnHits = std::int16_t(r.TRNegCatchTrialsHits), fnTotal = std::int16_t(r.TRNegCatchTrialsTotal);
  // Unreliable by the usual limits: fixation losses over 20 %, false positives
  // over 15 %, false negatives over 33 %.
  const bool flBad = flTotal > 0 && flHits * 5 > flTotal;
  const bool fpBad = fpTotal > 0 && fpHits * 100 > fpTotal * 15;
  const bool fnBad = fnTotal > 0 && fnHits * 3 > fnTotal;
  const QStringList lines = {
      u"MS %1 dB   MTD %2 dB   PSD %3 dB"_s.arg(f.ms, 0, 'f', 1).arg(f.mtd, 0, 'f', 1).arg(f.psd, 0, 'f', 1),
      UI_TR("Lumetra", "Fiksasjonstap %1%2   Falske pos. %3%4   Falske neg. %5%6").arg(Ratio(flHits, flTotal), flBad ? u" xx"_s : QString())
          .arg(Ratio(fpHits, fpTotal), fpBad ? u" xx"_s : QString())
          .arg(Ratio(fnHits, fnTotal), fnBad ? u" xx"_s : QString())};
  const double line = p.fontMetrics().height() + 2;
  for (int i = 0; i < lines.size(); ++i) {
    p.setPen(i == 1 && (flBad || fpBad || fnBad) ? QColor(170, 0, 0) : Qt::black);
    p.drawText(QRectF(area.left(), area.top() + i * line, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               lines[i]);
  }
  p.setPen(Qt::black);
  return lines.size() * line;
}

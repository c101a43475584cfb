/*
 * Stores the text a painter draws, with its box and size in device coordinates, so that layouts
 * can be checked without looking at pixels. QPainter gets the engine from paintEngine; transform
 * changes reach updateState, and drawTextItem applies the current one to each piece of text. The
 * queries then read the stored list in drawing order.
 */
#include "tests/controls/textrecorder.h"

#include <QPaintEngine>
#include <QTextItem>

#include <cmath>

class TextRecorder::Engine : public QPaintEngine {
 public:
  explicit Engine(TextRecorder* device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    // The state's transform counts only when flagged as changed; otherwise the last one stays in
    // force.
    if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    if (item.text().trimmed().isEmpty()) return;
    // p lies on the baseline: at y 20 with ascent 10 and descent 3, the box runs from 10 to 23.
    const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    const QFont& font = item.font();
    // pixelSize is -1 for a font set in points; 12 points become 16 pixels at 96 dpi.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    // The root of the determinant is the mean scale: doubling both axes gives 4, so factor 2, and
    // a rotation gives 1.
    m_device->m_texts.push_back({item.text(), m_transform.mapRect(local), size * std::sqrt(std::fabs(m_transform.determinant()))});
  }
  Type type() const override { return QPaintEngine::User; }

 private:
  TextRecorder* m_device;
  QTransform m_transform;
};

TextRecorder::TextRecorder(QSize size) : m_size(size), m_engine(std::make_unique<Engine>(this)) {}
TextRecorder::~TextRecorder() = default;

QPaintEngine* TextRecorder::paintEngine() const { return m_engine.get(); }

int TextRecorder::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // 254 / 960 is 25.4 mm over 96 dots in whole numbers; multiplying first keeps the precision.
    case PdmWidthMM: return m_size.width() * 254 / 960;
    case PdmHeightMM: return m_size.height() * 254 / 960;
    case PdmNumColors: return 0x1000000;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
  }
}

std::vector<TextRecorder::Text> TextRecorder::Find(const QString& piece) const {
  std::vector<Text> found;
  for (const Text& t : m_texts)
    if (t.text.contains(piece)) found.push_back(t);
  return found;
}

namespace {
QString Describe(const TextRecorder::Text& t) {
  return QStringLiteral("\"%1\" [%2,%3 %4x%5]")
      .arg(t.text)
      .arg(t.box.x(), 0, 'f', 1)
      .arg(t.box.y(), 0, 'f', 1)
      .arg(t.box.width(), 0, 'f', 1)
      .arg(t.box.height(), 0, 'f', 1);
}
}  // namespace

QStringList TextRecorder::Outside(const QRectF& area) const {
  QStringList out;
  // Half a unit of slack on each side absorbs rounding.
  const QRectF allowed = area.adjusted(-0.5, -0.5, 0.5, 0.5);
  for (const Text& t : m_texts)
    if (!allowed.contains(t.box)) out << Describe(t);
  return out;
}

QStringList TextRecorder::Overlaps() const {
  QStringList out;
  for (std::size_t i = 0; i < m_texts.size(); ++i)
    for (std::size_t j = i + 1; j < m_texts.size(); ++j) {
      const QRectF both = m_texts[i].box.intersected(m_texts[j].box);
      // Line boxes of neighbouring lines may touch: more than a point of overlap both ways counts.
      if (both.width() > 1 && both.height() > 1) out << Describe(m_texts[i]) + QStringLiteral(" / ") + Describe(m_texts[j]);
    }
  return out;
}

// The tiny margin keeps text of exactly the wanted size from being listed after scaling has
// rounded it.
QStringList TextRecorder::Smaller(double size) const {
  QStringList out;
  for (const Text& t : m_texts)
    if (t.size < size - 1e-9) out << Describe(t) + QStringLiteral(" %1").arg(t.size, 0, 'f', 1);
  return out;
}

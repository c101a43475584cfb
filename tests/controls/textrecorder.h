#pragma once

#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// A paint device that keeps every text painted on it with its bounding box in
// device coordinates, so tests can check a layout as geometry: inside its area,
// no two texts overlapping. It paints nothing else.
class TextRecorder : public QPaintDevice {
 public:
  struct Text {
    QString text;
    QRectF box;
    double size = 0;  // the font's pixel size in device units (points on a page)
  };

  explicit TextRecorder(QSize size);
  ~TextRecorder() override;

  QPaintEngine* paintEngine() const override;
  const std::vector<Text>& Texts() const { return m_texts; }
  // The texts that contain the piece.
  std::vector<Text> Find(const QString& piece) const;
  // Every text whose box leaves the area, as "text [box]" lines.
  QStringList Outside(const QRectF& area) const;
  // Every pair of texts whose boxes overlap by more than a hair.
  QStringList Overlaps() const;
  // Every text whose font is smaller than the size, as "text [box] size" lines.
  QStringList Smaller(double size) const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  class Engine;
  friend class Engine;
  QSize m_size;
  std::unique_ptr<Engine> m_engine;
  std::vector<Text> m_texts;
};

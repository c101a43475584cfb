#pragma once

#include "controls/charts/pageidentity.h"

#include <QRectF>

class QFont;
class QPainter;

// The frame of every printed page of every analysis: a header with the
// patient's identity, the eye and examination, the analysis and the clinic, and
// a footer with who printed it, when, and page n of m. Page coordinates are
// points (1/72 inch) of the printable area; type sizes are points on paper.
class PageFrame {
 public:
  static constexpr double kBodyType = 9;     // the analysis' own text
  static constexpr double kSmallType = 7;    // numbers in field maps, footnotes
  static constexpr double kGap = 6;          // between header, analysis and footer

  // Sets the painter's font to print type of the size in points.
  static void SetType(QPainter& p, double points, bool bold = false);
  // Paints header and footer on the page and returns the area between them.
  static QRectF Paint(QPainter& p, const QRectF& page, const PageIdentity& id, int index, int count);
  // The area Paint leaves, without painting.
  // marked: the identity carries an identity mark, a header line more.
  static QRectF Content(QPainter& p, const QRectF& page, bool marked = false);
  // One line: left text elided so it never runs into the right text.
  static void Row(QPainter& p, const QRectF& line, const QString& left, const QString& right);
  static void Row(QPainter& p, const QRectF& line, const QString& left, const QString& right, const QFont& rightFont);

 private:
  static double HeaderHeight(QPainter& p, bool marked);
  static double FooterHeight(QPainter& p);
};

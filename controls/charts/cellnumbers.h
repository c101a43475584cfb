#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

// The numbers of a field map, each laid out to fit its location's square: one
// type size for the whole map, as large as the share of the square allows and
// smaller down to the smallest type where a number would not fit; then one
// decimal fewer; then a dot in the square and the value in a numbered note
// under the map. No number leaves its square, so none runs into its neighbour
// or loses its sign under a neighbour's mark.
class CellNumbers {
 public:
  struct Number {
    double x = 0, y = 0;   // the location (degrees), for the note
    double value = 0;
    int decimals = 0;
    QColor color;
    QString text;          // drawn as it is instead of the value ("<0")
  };
  // Where the map's cells are for a given area: their size and one centre per
  // number. A map of numbers may take cells wider than high where its area is
  // wide: the numbers keep their rows and columns, and get room.
  struct Cells {
    double width = 0, height = 0;
    std::vector<QPointF> centres;
  };
  // How much wider than high a cell of a map of numbers may be.
  static constexpr double kWidest = 1.6;
  using Place = std::function<Cells(const QRectF& area)>;

  // The map's area after the notes the numbers need have been given room at its
  // bottom; call before drawing what else belongs to the map (axes, marks).
  static QRectF MapArea(QPainter& p, const QRectF& area, const std::vector<Number>& numbers, const Place& place,
                        double share);
  // Draws the numbers in the map's area and their notes under it (in the area
  // MapArea was given).
  static void Paint(QPainter& p, const QRectF& area, const std::vector<Number>& numbers, const Place& place,
                    double share);

 private:
  struct Fitted {
    int pixels = 0;
    std::vector<QString> shown;  // per number: its text, or empty for a dot
    std::vector<int> noted;      // per number: its note's number, or 0
    QStringList notes;
  };
  static Fitted Fit(QPainter& p, const Cells& cells, const std::vector<Number>& numbers, double share);
  static double NotesHeight(QPainter& p, double width, const QStringList& notes, bool draw, const QRectF& at);
};

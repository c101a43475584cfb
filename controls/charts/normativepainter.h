#pragma once

#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/pointwiseregression.h"
#include "controls/analysis/poplr.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/visualfieldindex.h"
#include "controls/charts/fieldpainter.h"

#include <optional>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Drawing of the normative analysis of a field and of a series: TD and PD as
// numbers and as probability symbols, their legend, MD and PSD with their
// levels, the map of pointwise slopes, and the source of the normative values.
// Maps are drawn in the field's true orientation on the 24-2 extent.
class NormativePainter {
 public:
  enum Deviation { kTotal, kPattern };

  // A map's caption above it and the map below; the area is the whole cell.
  static void NumberMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a, Deviation d);
  static void SymbolMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a, Deviation d);
  // "normal" and the four symbols, in a column or in one line; returns the
  // height used; draws unless draw is false.
  static double Legend(QPainter& p, const QRectF& area, bool inLine, bool draw);
  // MD and PSD with their levels, the VFI, GH and what the model covered: in a column,
  // or in lines across the area. Returns the height used;
  // draws unless draw is false.
  // device: the index the source device reported, shown beside the program's.
  static double Figures(QPainter& p, const QRectF& area, const NormativeAnalysis& a, bool column, bool draw,
                        std::optional<double> device = {});
  // "VFI 93 %", with the device's own "VFI 93 % (enhet 91 %)", or why there is none.
  static QString VfiText(const VisualFieldIndex& vfi, std::optional<double> device = {});
  // Why a field has no (complete) normative analysis, or empty.
  static QString CoverageNote(const NormativeAnalysis& a);
  // Each location's slope (dB/year), marked when it falls faster than 1 dB/year at p < 1 %.
  static void RegressionMap(QPainter& p, const QRectF& area, const PointwiseRegression& plr);
  // PoPLR's S and p (in red below 5 %) and its permutations, as flowing texts.
  static std::vector<FieldPainter::Item> PoplrItems(const Poplr& poplr, const PointwiseRegression& plr);
  // What the slopes and PoPLR rest on: the values and the fields, those left out counted.
  static std::vector<FieldPainter::Item> RegressionBasis(const SeriesProgression& s);
  // The source of the normative values at the bottom of the area; returns the height used.
  static double Source(QPainter& p, const QRectF& area);
  static void Symbol(QPainter& p, const QRectF& cell, ProbabilityLevel level);
  // A map of locations (degrees as recorded) on the 24-2 extent in the area, with
  // its axes; draw puts each mark's symbol into its square.
  struct Mark {
    int x, y;
    int kind;
  };
  static void MarkMap(QPainter& p, const QRectF& area, const std::vector<Mark>& marks,
                      const std::function<void(QPainter&, const QRectF&, int)>& draw);
};

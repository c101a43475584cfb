#pragma once

#include <QString>

class ChartControl;
class QPagedPaintDevice;
class QWidget;

// Prints a chart's pages, each inside the page frame, on A4 in the chart's
// orientation.
class PagePrinter {
 public:
  // On the default printer or, without one, into a new PDF in the documents
  // folder: the PDF's path, or empty after printing on paper or on failure.
  static QString Print(ChartControl& chart);
  // Shows the printout's pages in a print preview window over the parent; printing
  // from it goes to the default printer or, without one, into a PDF the user names.
  static void Preview(ChartControl& chart, QWidget* parent);
  // Writes the printout into the PDF file; false when it cannot be written.
  static bool WritePdf(ChartControl& chart, const QString& path);
  // folder/stem.pdf, or with " (2)", " (3)", … when that name is taken: a
  // printout never overwrites an earlier one.
  static QString UniquePath(const QString& folder, const QString& stem);

 private:
  static bool Run(QPagedPaintDevice& device, double dotsPerInch, ChartControl& chart);
};

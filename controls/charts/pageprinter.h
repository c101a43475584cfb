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
  // Shows the printout's pages in a print preview window over the parent. True
  // when the user asked there for the printout: the caller prints it as its own
  // print command does (logged, and a PDF the user's alone).
  static bool Preview(ChartControl& chart, QWidget* parent);
  // Writes the printout into the PDF file; false when it cannot be written.
  static bool WritePdf(ChartControl& chart, const QString& path);
  // folder/stem.pdf, or with " (2)", " (3)", … when that name is taken: a
  // printout never overwrites an earlier one.
  static QString UniquePath(const QString& folder, const QString& stem);

 private:
  static bool Run(QPagedPaintDevice& device, double dotsPerInch, ChartControl& chart);
};

/*
 * Puts a chart's pages on a paged device: a printer, a PDF file or the preview window. Print,
 * WritePdf and Preview set up a QPrinter from the chart and share Run, which asks the chart for
 * its identity and page count and has it paint page after page. Without a default printer, Print
 * writes a new PDF under a free name instead. Preview does not print; it reports the user's wish
 * and the caller acts on it.
 */
#include "controls/charts/pageprinter.h"

#include "controls/charts/chartcontrol.h"
#include "controls/charts/pageframe.h"

#include "platform/system/messageseam.h"
#include "platform/system/privatefile.h"
#include "platform/system/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QAction>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMarginMm = 12;

// Must run before a painter begins on the printer, since Run takes its page rectangle from the
// layout set here. Portrait A4 less 12 mm a side leaves 186 by 273 mm.
void SetUp(QPrinter& printer, const ChartControl& chart) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(chart.PageOrientation());
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
  printer.setDocName(chart.FileStem());
}

}  // namespace

// Characters other than letters, digits and the few listed become an underscore, so a slash in a
// name cannot change the folder: "A/B" gives "A_B". With "A_B.pdf" and "A_B (2).pdf" present the
// loop ends at "A_B (3).pdf".
QString PagePrinter::UniquePath(const QString& folder, const QString& stem) {
  QString clean = stem;
  clean.replace(QRegularExpression(u"[^\\p{L}\\p{N} ,.()+-]"_s), u"_"_s);
  clean = clean.trimmed();
  if (clean.isEmpty() || clean.startsWith(u'.')) clean.prepend(UI_TR("Lumetra", "Utskrift "));
  const QString base = folder + u'/' + clean;
  QString path = base + u".pdf"_s;
  for (int n = 2; QFileInfo::exists(path); ++n) path = base + u" (%1).pdf"_s.arg(n);
  return path;
}

bool PagePrinter::Run(QPagedPaintDevice& device, double dotsPerInch, ChartControl& chart) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Makes one unit one point on any device: at 600 dots per inch the scale is 600 / 72 = 8.33.
  const double scale = dotsPerInch / 72.0;
  painter.scale(scale, scale);
  const QRectF page(QPointF(0, 0), device.pageLayout().paintRect(QPageLayout::Point).size());
  const PageIdentity identity = chart.PrintIdentity();
  // Counted with the scaled painter, since the page breaks can depend on its font metrics.
  const int count = chart.PrintedPageCount(painter, page);
  for (int index = 0; index < count; ++index) {
    // The device starts with its first page open, so a new one is asked for from the second on.
    if (index > 0 && !device.newPage()) return false;
    chart.PaintPrintedPage(painter, page, identity, index, count);
  }
  return painter.end();
}

bool PagePrinter::WritePdf(ChartControl& chart, const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, chart);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  // Ending the painter without an error is not enough: the file must also hold something.
  return Run(printer, printer.resolution(), chart) && QFileInfo(path).size() > 0;
}

bool PagePrinter::Preview(ChartControl& chart, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, chart);
  if (QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::PdfFormat);
  QDialog dialog(parent);
  dialog.setWindowTitle(UI_TR("Lumetra", "Forhåndsvisning: %1").arg(chart.FileStem()));
  auto* pages = new QPrintPreviewWidget(&printer, &dialog);
  // The widget asks for the pages again whenever it needs them, so the chart must live as long as
  // the dialog; exec below holds this call open until it closes.
  QObject::connect(pages, &QPrintPreviewWidget::paintRequested, &dialog,
                   [&chart](QPrinter* target) { Run(*target, target->resolution(), chart); });
  auto* tools = new QToolBar(&dialog);
  tools->addAction(UI_TR("Lumetra", "Tilpass bredden"), pages, &QPrintPreviewWidget::fitToWidth);
  tools->addAction(UI_TR("Lumetra", "Hele siden"), pages, &QPrintPreviewWidget::fitInView);
  tools->addAction(UI_TR("Lumetra", "Større"), pages, [pages] { pages->zoomIn(); });
  tools->addAction(UI_TR("Lumetra", "Mindre"), pages, [pages] { pages->zoomOut(); });
  tools->addSeparator();
  // Not printed from here: the window closes and the caller's print command runs.
  QAction* print = tools->addAction(UI_TR("Lumetra", "Skriv ut"), &dialog, &QDialog::accept);
  print->setObjectName(u"print"_s);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tools);
  layout->addWidget(pages);
  if (parent) dialog.resize(parent->window()->size() * 0.9);
  return dialog.exec() == QDialog::Accepted;
}

QString PagePrinter::Print(ChartControl& chart) {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A printout names the patient: the user's alone, in a folder made owner-only
    // when it is missing.
    PrivateFile::MakeFolder(folder);
    const QString path = UniquePath(folder, chart.FileStem());
    // Created before it is written, so the PDF goes into the file PrivateFile has made; a failed
    // Create skips the writing.
    if (PrivateFile::Create(path) && WritePdf(chart, path)) return path;
    QFile::remove(path);  // no half-written printout left behind
    ShowMessage(UI_TR("Lumetra", "Utskriften kunne ikke lagres i %1").arg(path), MsgButtons::Ok, MsgIcon::Error);
    return {};
  }
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, chart);
  if (!Run(printer, printer.resolution(), chart))
    ShowMessage(UI_TR("Lumetra", "Utskriften kunne ikke skrives ut på %1").arg(printer.printerName()), MsgButtons::Ok,
                MsgIcon::Error);
  return {};
}

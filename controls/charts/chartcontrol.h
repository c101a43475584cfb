#pragma once

#include "controls/charts/pageidentity.h"
#include "exam/examinationrecord.h"
#include "platform/controlhost/dispatchcontrol.h"

#include <QPageLayout>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

// A chart control: a widget that paints copies of the records of the chart data
// block it was given, sizes itself on SetBounds (0 × 0 hides it) and prints
// itself. Every call arrives through the dispatch interface.
class ChartControl : public QWidget, public DispatchControl {
  Q_OBJECT

 public:
  struct Dispids {
    int setBounds, loadData, refresh, printChart, isCurrentItem;
  };
  static constexpr const char* kOwnerTag = "LUMCHART";

  ChartControl(const Dispids& dispids, const QString& analysisName, QWidget* parent);

  bool GetProperty(int, DispVariant&) override { return false; }
  bool PutProperty(int, const DispVariant&) override { return false; }
  bool Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) override;
  QWidget* Widget() override { return this; }

  // Copies the records the block refers to (cell 0 is their count); false for
  // another owner's block.
  bool LoadData(const QString& ownerTag, const std::intptr_t* cells);
  // Prints to the default printer; without one, writes a PDF in the documents
  // folder and gives its path (empty after printing on paper).
  QString PrintChart();
  // The print preview of the printout (a call of its own, kPreviewDispid, with no
  // arguments); true when the user asked in it for the printout.
  static constexpr int kPreviewDispid = 30;
  bool PreviewChart();
  // Paints the chart into the rectangle on screen or into an image.
  virtual void PaintChart(QPainter& painter, const QRect& area) = 0;
  virtual bool IsCurrentItem(int position) const { (void)position; return false; }

  // The printout: A4 pages in the chart's orientation, each in the page frame.
  virtual QPageLayout::Orientation PageOrientation() const { return QPageLayout::Landscape; }
  // What the page header says: the patient, and the chart's eye and examination.
  virtual PageIdentity Identity() const;
  // The PDF's name: patient, analysis, eye and examination date.
  virtual QString FileStem() const;
  // The identity with the clinic and the user from the host, and the time now.
  PageIdentity PrintIdentity() const;
  // Pages needed on pages of the size (points); the page as PagePrinter paints it.
  int PrintedPageCount(QPainter& painter, const QRectF& page);
  void PaintPrintedPage(QPainter& painter, const QRectF& page, const PageIdentity& identity, int index, int count);
  const QString& AnalysisName() const { return m_analysisName; }

  const std::vector<std::optional<ExaminationRecord>>& Cells() const { return m_cells; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The first record of the block, for names and dates.
  virtual const ExaminationRecord* FirstRecord() const;
  // The records of the block in cell order.
  std::vector<const ExaminationRecord*> Records() const;
  // Takes the block's count cells (record addresses or 0) on a LoadData; the
  // records are the host's and may change after the call. The default keeps a
  // copy of each record, made fit to paint (Tame), in m_cells.
  virtual void Take(const std::intptr_t* cells, int count);
  // A copy of a record made fit to paint: its floats finite.
  static void Tame(ExaminationRecord& record);
  // After every successful LoadData.
  virtual void Loaded() {}
  // Pages the analysis needs for the content area (the painter set to print type).
  virtual int PageCount(QPainter& painter, const QRectF& content) { (void)painter; (void)content; return 1; }
  // One page of the analysis into the content area, in print type.
  virtual void PaintPage(QPainter& painter, const QRectF& content, int index);

  std::vector<std::optional<ExaminationRecord>> m_cells;  // cells 1 .. count

 private:
  Dispids m_dispids;
  QString m_analysisName;
};

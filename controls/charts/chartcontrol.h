#pragma once

#include "exam/examinationrecord.h"
#include "platform/controlhost/dispatchcontrol.h"

#include <QWidget>

#include <optional>
#include <vector>

class QPainter;
class QPrinter;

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
  // Prints the chart as a PDF page into the file; false when it cannot be written.
  bool PrintToPdf(const QString& path);
  // Paints the chart into the rectangle (screen, image or page).
  virtual void PaintChart(QPainter& painter, const QRect& area) = 0;
  virtual bool IsCurrentItem(int position) const { (void)position; return false; }

  const std::vector<std::optional<ExaminationRecord>>& Cells() const { return m_cells; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The first record of the block, for names and dates.
  const ExaminationRecord* FirstRecord() const;

  std::vector<std::optional<ExaminationRecord>> m_cells;  // cells 1 .. count

 private:
  bool PrintOn(QPrinter& printer);

  Dispids m_dispids;
  QString m_analysisName;
};

#pragma once

#include "display/cchartwrapper.h"
#include "platform/framework/cformview.h"

class QLabel;

// The main view of an open patient: the series chart in a strip at the left.
class CSeriesView : public CFormView {
  Q_OBJECT

 public:
  explicit CSeriesView(QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, int hint, void* hintObject) override;
  bool OnCmdMsg(int id, CCmdUI* ui) override;

  void LoadSeries();
  void NotifyAnalysis(int hint, int entry, bool show);
  void OnOdOsRequested(std::intptr_t* first, std::intptr_t* second);
  void OnSingleRequested(std::intptr_t* first, std::intptr_t* second);
  void OnTrendRequested(std::intptr_t* first, std::intptr_t* second);
  void OnEntrySelected(std::intptr_t* first, std::intptr_t* second);
  void UpdateTitle();
  void PlaceFrame();
  void OnPrintChart();
  void OnPrintPreview();

  CSERIES m_series;
  bool m_chartHidden = false;
  // Shown where the collapsed chart would be: a patient without examinations.
  QLabel* m_empty = nullptr;

 protected:
  void OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Requested(std::intptr_t* second, int hint, bool show);
};

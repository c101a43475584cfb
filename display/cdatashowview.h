#pragma once

#include "display/cchartwrapper.h"
#include "exam/ctorvadatacontroller.h"
#include "platform/framework/cformview.h"

// One analysis of the open patient's current entry: right/left eye, single or
// trend. Exactly one chart fills the view; the other two take no room.
class CDataShowView : public CFormView {
  Q_OBJECT

 public:
  enum Mode : int { ModeNone = 0, ModeOdOs = 1, ModeTrend = 2, ModeSingle = 3 };

  explicit CDataShowView(QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, int hint, void* hintObject) override;
  bool OnCmdMsg(int id, CCmdUI* ui) override;

  bool ShowOdOs(int entry);
  bool ShowTrend(int entry);
  bool ShowSingle(int entry);
  void LayoutCharts(int width, int height);
  void UpdateTitle();
  void PlaceFrame();
  void OnPrintChart();
  void OnPrintPreview();
  // The analysis shown, as the log names it, and the page its printout has.
  QString AnalysisName() const;
  static CTorvaDataController::Page PageOf(int mode);

  CODOS m_odos;
  CSingle m_single;
  CTREND m_trend;
  int m_mode = ModeNone;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The trend chart's menu: a choice of the trend for an entry.
  void OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) override;

 private:
  void Relayout();
};

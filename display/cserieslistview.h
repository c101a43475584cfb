#pragma once

#include "display/cinfoview.h"

// The series of the open patient as the two entry lists, reloaded whenever the
// series changes and titled with the patient. It stands where the series chart
// will be.
class CSeriesListView : public CInfoView {
  Q_OBJECT

 public:
  using CInfoView::CInfoView;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, int hint, void* hintObject) override;
};

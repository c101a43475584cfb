#pragma once

#include "platform/framework/cformview.h"

class QListWidget;

// Lists the entries of a patient document's series as text, left-eye places in
// one list and right-eye places in the other, and broadcasts a typed index.
class CInfoView : public CFormView {
  Q_OBJECT

 public:
  explicit CInfoView(QWidget* parent = nullptr);

  void FillLists();
  void OnInitialUpdate() override;
  void OnRefresh() { FillLists(); }
  void OnSetCursorIndex();

  QListWidget* m_rightList = nullptr;
  QListWidget* m_leftList = nullptr;
  int m_cursorIndex = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnControlClicked(int id) override;
};

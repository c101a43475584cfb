#pragma once

#include "platform/ccontrolhost.h"
#include "platform/cview.h"
#include "platform/dialogtemplate.h"

#include <QHash>

class CDataExchange;

// A view laid out from a form template, with its controls found by id.
class CFormView : public CView, public CControlHost {
  Q_OBJECT

 public:
  explicit CFormView(const DialogTemplate& formTemplate, QWidget* parent = nullptr);

  QWidget* GetDlgItem(int id) const override { return m_controls.value(id); }
  QWidget* HostWindow() override { return this; }
  QSize FormSize() const { return m_formSize; }

  void OnInitialUpdate() override;

 protected:
  // Puts another widget in the place of a control (an edit field of a class of its own).
  void ReplaceControl(int id, QWidget* replacement) { m_controls.insert(id, replacement); }
  // A push button or radio button of the form was clicked.
  virtual void OnControlClicked(int id) { (void)id; }

 private:
  QHash<int, QWidget*> m_controls;
  QSize m_formSize;
};

#pragma once

#include "platform/framework/ccontrolhost.h"
#include "platform/framework/cview.h"
#include "platform/framework/dialogtemplate.h"

#include <QHash>

#include <map>
#include <memory>
#include <vector>

#include "platform/controlhost/dispatchcontrol.h"

class CDataExchange;

// A view laid out from a form template, with its controls found by id.
class CFormView : public CView, public CControlHost {
  Q_OBJECT

 public:
  explicit CFormView(const DialogTemplate& formTemplate, QWidget* parent = nullptr);
  ~CFormView() override;
  // The hosted control in the site with the id, or none.
  DispatchControl* GetControl(int id) const;

  QWidget* GetDlgItem(int id) const override { return m_controls.value(id); }
  QWidget* HostWindow() override { return this; }

  void OnInitialUpdate() override;

 protected:
  // Puts another widget in the place of a control (an edit field of a class of its own).
  void ReplaceControl(int id, QWidget* replacement) { m_controls.insert(id, replacement); }
  // A push button or radio button of the form was clicked.
  virtual void OnControlClicked(int id) { (void)id; }
  // An event of a hosted control (the view's event table).
  virtual void OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) { (void)id; (void)dispid; (void)args; }

 private:
  QHash<int, QWidget*> m_controls;
  std::map<int, std::unique_ptr<DispatchControl>> m_hosted;
};

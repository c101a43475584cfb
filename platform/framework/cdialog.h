#pragma once

#include "platform/framework/ccontrolhost.h"
#include "platform/framework/dialogtemplate.h"

#include <QDialog>
#include <QHash>

#include <map>
#include <memory>
#include <vector>

#include "platform/controlhost/dispvariant.h"

class CDataExchange;
class DispatchControl;

// A dialog built from a template. Controls are found by id; OK (id 1) and Cancel
// (id 2) reach OnOK and OnCancel, as do Enter and Escape.
class CDialog : public QDialog, public CControlHost {
  Q_OBJECT

 public:
  static constexpr int IDOK = 1;
  static constexpr int IDCANCEL = 2;

  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
  ~CDialog() override;

  int DoModal();
  void EndDialog(int result);
  QWidget* GetDlgItem(int id) const override { return m_controls.value(id); }
  QWidget* HostWindow() override { return this; }
  // The hosted control in the site with the id, or none.
  DispatchControl* GetControl(int id) const;

 protected:
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // An event of the hosted control with the id (the dialog's event table).
  virtual void OnControlEvent(int id, int dispid, std::vector<DispVariant>& args) { (void)id; (void)dispid; (void)args; }

  void reject() override { OnCancel(); }
  void showEvent(QShowEvent* event) override;

 private:
  QHash<int, QWidget*> m_controls;
  std::map<int, std::unique_ptr<DispatchControl>> m_hosted;
  bool m_initialised = false;
};

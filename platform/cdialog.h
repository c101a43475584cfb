#pragma once

#include "platform/ccontrolhost.h"
#include "platform/dialogtemplate.h"

#include <QDialog>
#include <QHash>

class CDataExchange;

// A dialog built from a template. Controls are found by id; OK (id 1) and Cancel
// (id 2) reach OnOK and OnCancel, as do Enter and Escape.
class CDialog : public QDialog, public CControlHost {
  Q_OBJECT

 public:
  static constexpr int IDOK = 1;
  static constexpr int IDCANCEL = 2;

  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

  int DoModal();
  void EndDialog(int result);
  QWidget* GetDlgItem(int id) const override { return m_controls.value(id); }
  QWidget* HostWindow() override { return this; }

 protected:
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void reject() override { OnCancel(); }
  void showEvent(QShowEvent* event) override;

 private:
  QHash<int, QWidget*> m_controls;
  bool m_initialised = false;
};

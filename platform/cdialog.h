#pragma once

#include "platform/dialogtemplate.h"

#include <QDialog>
#include <QHash>

class CDataExchange;

// A dialog built from a template. Controls are found by id; OK (id 1) and Cancel
// (id 2) reach OnOK and OnCancel, as do Enter and Escape.
class CDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDOK = 1;
  static constexpr int IDCANCEL = 2;

  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

  int DoModal();
  void EndDialog(int result);
  bool UpdateData(bool saveAndValidate = true);
  QWidget* GetDlgItem(int id) const { return m_controls.value(id); }

  // Converts dialog units with the dialog font's base units.
  QRect MapDialogRect(int x, int y, int width, int height) const;

 protected:
  virtual void DoDataExchange(CDataExchange* dx);
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void reject() override { OnCancel(); }
  void showEvent(QShowEvent* event) override;

 private:
  void Build(const DialogTemplate& t);

  QHash<int, QWidget*> m_controls;
  bool m_initialised = false;
  int m_baseX = 0;
  int m_baseY = 0;
};

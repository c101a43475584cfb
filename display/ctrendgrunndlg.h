#pragma once

#include "platform/framework/cdialog.h"

#include <QString>

class QComboBox;

// "Utelat fra trenden": why the examination of the date is left out of its trend,
// chosen from a short list or written by the clinician. OK only with a reason.
class CTrendGrunnDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CTrendGrunnDlg(const QString& examined, QWidget* parent = nullptr);
  // The reasons offered, in order.
  static QStringList Reasons();
  QString Reason() const { return m_reason; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  QString m_examined;
  QString m_reason;
  QComboBox* m_combo = nullptr;
};

#pragma once

#include "patients/dateconverter.h"

#include <QLineEdit>

// The date entry field: checks and normalises its date when it loses the focus.
class CEditDato : public QLineEdit, public DateConverter {
  Q_OBJECT

 public:
  explicit CEditDato(QWidget* parent = nullptr) : QLineEdit(parent) {}

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void SetWindowText(const QString& text) override { setText(text); }
  QWidget* MessageOwner() override { return this; }
};

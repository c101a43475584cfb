#pragma once

#include "platform/system/messagepresenter.h"

#include <QPointer>
#include <QStringList>

class QDialog;
class QMessageBox;

// Presents messages in modal message boxes, notices in one box that does not
// block: the program's presenter.
class WidgetMessagePresenter final : public MessagePresenter {
 public:
  ~WidgetMessagePresenter() override;
  MsgAnswer Present(const Message& message) override;
  // The notice box shows the latest notice; it stays until the user closes it.
  void Notify(const Message& message) override;

  // The modal box being shown now, none between messages.
  QDialog* OpenBox() const;
  // Its text.
  QString OpenText() const;
  // The texts of its buttons, in the order shown.
  QStringList OpenButtonTexts() const;
  // The text of its default button (the one Return presses), empty when it has none.
  QString OpenDefaultButtonText() const;
  // Clicks its button for the answer, as the user would; false without a box
  // or without such a button.
  bool Press(MsgAnswer answer) const;

 private:
  QPointer<QMessageBox> m_notice;
  QPointer<QMessageBox> m_open;
};

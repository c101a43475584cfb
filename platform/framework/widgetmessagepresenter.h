#pragma once

#include "platform/system/messagepresenter.h"

#include <QPointer>

#include <QMessageBox>

// Presents messages in modal message boxes, notices in one box that does not
// block: the program's presenter.
class WidgetMessagePresenter final : public MessagePresenter {
 public:
  ~WidgetMessagePresenter() override;
  MsgAnswer Present(const Message& message) override;
  // The notice box shows the latest notice; it stays until the user closes it.
  void Notify(const Message& message) override;
  QMessageBox* NoticeBox() const { return m_notice; }

 private:
  QPointer<QMessageBox> m_notice;
};

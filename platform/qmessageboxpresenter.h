#pragma once

#include "platform/messagepresenter.h"

// Presents messages in a modal QMessageBox: the program's presenter.
class QMessageBoxPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& message) override;
};

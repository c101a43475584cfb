#pragma once

#include "platform/system/messagepresenter.h"

// Presents messages in modal message boxes: the program's presenter.
class WidgetMessagePresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& message) override;
};

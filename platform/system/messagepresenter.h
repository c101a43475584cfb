#pragma once

#include "platform/system/message.h"

// Shows a message and returns the user's answer. The program installs the
// QMessageBox presenter; tests install a scripted responder.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual MsgAnswer Present(const Message& message) = 0;
};

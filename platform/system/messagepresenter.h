#pragma once

#include "platform/system/message.h"

// Shows a message and returns the user's answer. The program installs the
// QMessageBox presenter; tests install a scripted responder.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual MsgAnswer Present(const Message& message) = 0;
  // Shows a notice without waiting for the user (no modal box); the default
  // writes it to the warning log.
  virtual void Notify(const Message& message);
};

#pragma once

#include <QString>

#include <optional>

class QWidget;

// Buttons, icon and answer of a user message, as the message box knows them;
// YesNoKeep adds "Behold til neste gang" (answer Keep) to Yes and No.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, YesNoKeep };
enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Keep };

// One user message as it is handed to the presenter.
struct Message {
  QString text;
  QString caption;              // never empty: "Lumetra" unless the caller gave one
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  QWidget* owner = nullptr;     // window that owns the box; none for the active window
  bool systemModal = false;
  // A question whose every answer matters (No can throw collected work away):
  // Escape and the close box do not answer it; it waits for a button.
  bool answerRequired = false;
  // The answer that loses nothing: the default button, taken by Return alone.
  // Unset, it is the cautious answer of the buttons (No, Cancel, Keep).
  std::optional<MsgAnswer> safe;
};

/*
 * Carries user messages to one installed presenter. The convenience functions fill in a Message
 * and end in ShowMessage(Message), which translates it, supplies a caption and returns the
 * presenter's answer. Notices take a separate path through ShowNotice and expect no answer. Both
 * paths share g_presenter and fall back to the warning log while it is null.
 */
#include "platform/system/messageseam.h"

#include "platform/system/messagepresenter.h"
#include "platform/system/uitext.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {
// Not owned: whoever installs a presenter keeps it alive until another, or null, takes its place.
MessagePresenter* g_presenter = nullptr;
}

QString ApplicationCaption() { return u"Lumetra"_s; }

MsgAnswer CautiousAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesNoKeep: return MsgAnswer::Keep;  // keeps what No would throw away
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
  }
  return MsgAnswer::Cancel;
}

bool Offers(MsgButtons buttons, MsgAnswer answer) {
  switch (buttons) {
    case MsgButtons::Ok: return answer == MsgAnswer::Ok;
    case MsgButtons::OkCancel: return answer == MsgAnswer::Ok || answer == MsgAnswer::Cancel;
    case MsgButtons::YesNo: return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel:
      return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Cancel;
    case MsgButtons::RetryCancel: return answer == MsgAnswer::Retry || answer == MsgAnswer::Cancel;
    case MsgButtons::YesNoKeep:
      return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Keep;
  }
  return false;
}

// A safe answer without a button is passed over: YesNo with safe set to Keep gives No, so the
// default button is one the box really has.
MsgAnswer SafeAnswer(const Message& message) {
  if (message.safe && Offers(message.buttons, *message.safe)) return *message.safe;
  return CautiousAnswer(message.buttons);
}

MsgAnswer ShowMessage(Message message) {
  message.text = Translated(message.text);
  message.caption = message.caption.isEmpty() ? ApplicationCaption() : Translated(message.caption);
  // Text and caption are final by now, so the log shows what the user would have read. The safe
  // field plays no part here: YesNo gives No even when safe is Yes.
  if (!g_presenter) {
    qWarning("%s: %s", qUtf8Printable(message.caption), qUtf8Printable(message.text));
    return CautiousAnswer(message.buttons);
  }
  return g_presenter->Present(message);
}

MsgAnswer ShowMessage(const QString& text, MsgButtons buttons, MsgIcon icon,
                      const QString& caption, QWidget* owner) {
  Message message;
  message.text = text;
  message.caption = caption;
  message.buttons = buttons;
  message.icon = icon;
  message.owner = owner;
  return ShowMessage(std::move(message));
}

MsgAnswer AskYesNoRequired(const QString& text, MsgAnswer safe) { return AskRequired(text, MsgButtons::YesNo, safe); }

MsgAnswer AskRequired(const QString& text, MsgButtons buttons, MsgAnswer safe) {
  Message message;
  message.text = text;
  message.buttons = buttons;
  message.safe = safe;
  message.icon = MsgIcon::Question;
  message.answerRequired = true;
  return ShowMessage(std::move(message));
}

void MessagePresenter::Notify(const Message& message) {
  qWarning("%s: %s", qUtf8Printable(message.caption), qUtf8Printable(message.text));
}

// Translates and sets the caption itself, since Notify is called directly and ShowMessage never
// sees this message.
void ShowNotice(const QString& text) {
  Message message;
  message.text = Translated(text);
  message.caption = ApplicationCaption();
  message.icon = MsgIcon::Information;
  if (g_presenter) g_presenter->Notify(message);
  else qWarning("%s: %s", qUtf8Printable(message.caption), qUtf8Printable(message.text));
}

// The returned pointer lets a caller install a presenter for a while and put the former one back;
// null restores the log fallback.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
  MessagePresenter* previous = g_presenter;
  g_presenter = presenter;
  return previous;
}

MessagePresenter* CurrentMessagePresenter() { return g_presenter; }

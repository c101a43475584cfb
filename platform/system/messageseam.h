#pragma once

#include "platform/system/message.h"

class MessagePresenter;

// The one road for every user message of the program.
//
// ShowMessage translates text and caption into the language of the user interface
// (a text formatted before, with its pattern translated, passes unchanged), fills
// in the caption ("Lumetra" when empty) and hands the message to
// the installed presenter. With no presenter installed the text goes to the
// warning log and the answer is the one that commits to nothing (Cancel, No or Ok).
MsgAnswer ShowMessage(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const QString& caption = {},
                      QWidget* owner = nullptr);
MsgAnswer ShowMessage(Message message);
// A Yes/No question with the question icon that Escape and the close box do not
// answer: for questions where No loses what the user collected. safe is the
// answer that loses nothing (Yes to store, No to delete): the default button.
MsgAnswer AskYesNoRequired(const QString& text, MsgAnswer safe);
// The same with other buttons (YesNoKeep).
MsgAnswer AskRequired(const QString& text, MsgButtons buttons, MsgAnswer safe);
// A question's safe answer and the message seam's default button: the one the
// caller named when the buttons offer it, else the cautious one.
MsgAnswer SafeAnswer(const Message& message);
// Whether the buttons offer the answer.
bool Offers(MsgButtons buttons, MsgAnswer answer);
// A notice the user sees without a modal box: work goes on while it shows. Its
// text is translated as ShowMessage translates.
void ShowNotice(const QString& text);

// Installs a presenter (not owned) and returns the one it replaces.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter* CurrentMessagePresenter();

// The application's name: the caption of every message shown without one.
QString ApplicationCaption();

// The answer a message gets when nobody can answer it: the most cautious one.
MsgAnswer CautiousAnswer(MsgButtons buttons);

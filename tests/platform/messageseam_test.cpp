/*
 * Checks the path of a message from ShowMessage to the current presenter, and of the answer back
 * to the caller. Only one presenter is current at a time, so a case that swaps one in must put the
 * earlier one back, through the responder's destructor or by hand. The scripted cases open no
 * window, while the Return cases show the real box and press the key from inside its event loop.
 */
#include "platform/framework/widgetmessagepresenter.h"
#include "platform/system/messageseam.h"
#include "tests/platform/scriptedresponder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

TEST(MessageSeam, CaptionDefaultsToApplicationNameAndAnswerComesFromTheQueue) {
  ScriptedResponder responder;
  responder.Expect(u"Lagre innsamlet perimetri ?"_s, MsgAnswer::Yes);
  // An empty text matches whatever message comes next, so only the answer is scripted here.
  responder.Expect({}, MsgAnswer::Ok);

  EXPECT_EQ(ShowMessage(u"Lagre innsamlet perimetri ?"_s, MsgButtons::YesNo, MsgIcon::Question),
            MsgAnswer::Yes);
  EXPECT_EQ(ShowMessage(u"x"_s, MsgButtons::Ok, MsgIcon::Error, u"Eget"_s), MsgAnswer::Ok);

  ASSERT_EQ(responder.Messages().size(), 2u);
  // The first call passed no caption, so this one was filled in before the presenter got the
  // message.
  EXPECT_EQ(responder.Messages()[0].caption, u"Lumetra"_s);
  EXPECT_EQ(responder.Messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::Question);
  EXPECT_EQ(responder.Messages()[1].caption, u"Eget"_s);
}

TEST(MessageSeam, ResponderFailsTheTestOnUnexpectedOrDifferentMessages) {
  // The macro wants exactly one failure with this text. The inner EXPECT_EQ must therefore hold,
  // and it does: an unexpected YesNo message is answered No.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedResponder responder;
        EXPECT_EQ(ShowMessage(u"Fjerne innsamlet perimetri ?"_s, MsgButtons::YesNo), MsgAnswer::No);
      },
      "unexpected message: Fjerne");
  // The entry leaves the queue even though its text differs, so the destructor adds no second
  // failure.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedResponder responder;
        responder.Expect(u"one text"_s);
        ShowMessage(u"another text"_s);
      },
      "message text differs");
  // The failure comes from the destructor, so the responder has to be destroyed inside the
  // statement.
  EXPECT_NONFATAL_FAILURE({ ScriptedResponder responder; responder.Expect(u"never"_s); },
                          "expected message never shown: never");
}

TEST(MessageSeam, ResponderRestoresThePreviousPresenter) {
  MessagePresenter* before = CurrentMessagePresenter();
  {
    ScriptedResponder outer;
    {
      ScriptedResponder inner;
      EXPECT_EQ(CurrentMessagePresenter(), &inner);
    }
    EXPECT_EQ(CurrentMessagePresenter(), &outer);
  }
  EXPECT_EQ(CurrentMessagePresenter(), before);
}

TEST(MessageSeam, WithoutPresenterTheCautiousAnswerIsGiven) {
  // The checks below are non-fatal, so the line that puts the presenter back is reached even when
  // one fails.
  MessagePresenter* previous = SetMessagePresenter(nullptr);
  EXPECT_EQ(ShowMessage(u"?"_s, MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(ShowMessage(u"?"_s, MsgButtons::YesNoCancel), MsgAnswer::Cancel);
  EXPECT_EQ(ShowMessage(u"!"_s, MsgButtons::Ok), MsgAnswer::Ok);
  SetMessagePresenter(previous);
}

namespace {
// Shows the message in the program's own message box and presses Return alone
// on it, as a user who answers by habit.
MsgAnswer AnswerWithReturn(const Message& message, QString* defaultText, bool* answeredByReturn) {
  WidgetMessagePresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  // Queued before ShowMessage, which blocks until the box is answered; the timer then fires in the
  // box's own event loop.
  QTimer::singleShot(0, [&presenter, defaultText, answeredByReturn] {
    QDialog* box = presenter.OpenBox();
    if (!box) return;
    *defaultText = presenter.OpenDefaultButtonText();
    // Return goes to the focused child, as a real key press would, and to the box itself when no
    // child has focus.
    QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    *answeredByReturn = !box->isVisible();
    // Closes a box that Return left open, so ShowMessage returns and the case fails on
    // answeredByReturn instead of hanging.
    if (!*answeredByReturn) box->reject();
  });
  const MsgAnswer answer = ShowMessage(message);
  SetMessagePresenter(previous);
  return answer;
}
}  // namespace

TEST(MessageSeam, ReturnAloneTakesTheSafeAnswerOfEveryKindOfQuestion) {
  struct Case {
    const char* what;
    MsgButtons buttons;
    // With nullopt, or an answer the buttons lack, the cautious answer is expected: YesNo naming
    // Ok gives No.
    std::optional<MsgAnswer> safe;
    bool required;
    MsgAnswer expected;
  } cases[] = {
      {"save question: Yes keeps the collected", MsgButtons::YesNo, MsgAnswer::Yes, true, MsgAnswer::Yes},
      {"delete question: No", MsgButtons::YesNo, MsgAnswer::No, true, MsgAnswer::No},
      {"remove question: No", MsgButtons::YesNo, MsgAnswer::No, false, MsgAnswer::No},
      {"a question naming nothing: No", MsgButtons::YesNo, std::nullopt, false, MsgAnswer::No},
      {"keep until next time", MsgButtons::YesNoKeep, MsgAnswer::Keep, true, MsgAnswer::Keep},
      {"yes, no or cancel: Cancel", MsgButtons::YesNoCancel, std::nullopt, false, MsgAnswer::Cancel},
      {"ok or cancel: Cancel", MsgButtons::OkCancel, std::nullopt, false, MsgAnswer::Cancel},
      {"retry named safe", MsgButtons::RetryCancel, MsgAnswer::Retry, false, MsgAnswer::Retry},
      {"a safe answer the buttons lack: the cautious one", MsgButtons::YesNo, MsgAnswer::Ok, false, MsgAnswer::No},
      {"a notice", MsgButtons::Ok, std::nullopt, false, MsgAnswer::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Message message;
    message.text = QString::fromLatin1(c.what);
    message.buttons = c.buttons;
    message.icon = MsgIcon::Question;
    message.safe = c.safe;
    message.answerRequired = c.required;
    QString defaultText;
    bool answeredByReturn = false;
    EXPECT_EQ(AnswerWithReturn(message, &defaultText, &answeredByReturn), c.expected);
    // Tells an answer given by Return from the same answer given by the fallback reject, which may
    // also yield Cancel or No.
    EXPECT_TRUE(answeredByReturn);
    EXPECT_FALSE(defaultText.isEmpty());
  }
}

TEST(MessageSeam, ScriptedReturnGetsTheSafeAnswer) {
  ScriptedResponder responder;
  // No answer is scripted: both questions have the same buttons, and the safe answer each call
  // names decides between Yes and No.
  responder.ExpectReturn(u"Lagre innsamlet perimetri ?"_s);
  responder.ExpectReturn(u"Slette dem?"_s);
  EXPECT_EQ(AskYesNoRequired(u"Lagre innsamlet perimetri ?"_s, MsgAnswer::Yes), MsgAnswer::Yes);
  EXPECT_EQ(AskYesNoRequired(u"Slette dem?"_s, MsgAnswer::No), MsgAnswer::No);
}

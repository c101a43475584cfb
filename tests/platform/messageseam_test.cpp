/*
 * Checks what ShowMessage passes to the installed presenter and which answer comes back, mostly
 * with ScriptedResponder in that role. A responder installs itself when built and restores its
 * predecessor when destroyed, so scopes decide which presenter is current. Failures that a
 * responder raises on purpose are caught by the gtest-spi macros.
 */
#include "platform/system/messageseam.h"
#include "tests/platform/scriptedresponder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MessageSeam, CaptionDefaultsToApplicationNameAndAnswerComesFromTheQueue) {
  ScriptedResponder responder;
  responder.Expect(u"Lagre innsamlet perimetri ?"_s, MsgAnswer::Yes);
  responder.Expect({}, MsgAnswer::Ok);

  EXPECT_EQ(ShowMessage(u"Lagre innsamlet perimetri ?"_s, MsgButtons::YesNo, MsgIcon::Question),
            MsgAnswer::Yes);
  EXPECT_EQ(ShowMessage(u"x"_s, MsgButtons::Ok, MsgIcon::Error, u"Eget"_s), MsgAnswer::Ok);

  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Messages()[0].caption, u"Lumetra"_s);
  EXPECT_EQ(responder.Messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::Question);
  EXPECT_EQ(responder.Messages()[1].caption, u"Eget"_s);
}

TEST(MessageSeam, ResponderFailsTheTestOnUnexpectedOrDifferentMessages) {
  // The macro wants exactly one failure. The unexpected question is answered with the cautious No,
  // so the inner EXPECT_EQ holds and only the responder's own report remains.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedResponder responder;
        EXPECT_EQ(ShowMessage(u"Fjerne innsamlet perimetri ?"_s, MsgButtons::YesNo), MsgAnswer::No);
      },
      "unexpected message: Fjerne");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedResponder responder;
        responder.Expect(u"one text"_s);
        ShowMessage(u"another text"_s);
      },
      "message text differs");
  // The report comes from the destructor, so the responder has to die inside the macro's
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
  MessagePresenter* previous = SetMessagePresenter(nullptr);
  EXPECT_EQ(ShowMessage(u"?"_s, MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(ShowMessage(u"?"_s, MsgButtons::YesNoCancel), MsgAnswer::Cancel);
  EXPECT_EQ(ShowMessage(u"!"_s, MsgButtons::Ok), MsgAnswer::Ok);
  SetMessagePresenter(previous);
}

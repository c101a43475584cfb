#pragma once

#include "platform/system/messagepresenter.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// The message presenter of the tests. While it lives it is the installed
// presenter; it records every message and answers from a queue of expected
// messages. A message nobody expected, or one whose text differs from the
// expected text, fails the running test; so does an expectation left unused
// when the responder goes out of scope.
class ScriptedResponder final : public MessagePresenter {
 public:
  ScriptedResponder();
  ~ScriptedResponder() override;
  ScriptedResponder(const ScriptedResponder&) = delete;
  ScriptedResponder& operator=(const ScriptedResponder&) = delete;

  // Expects one more message with exactly this text (any text when empty) and
  // answers it with the given answer.
  void Expect(const QString& text, MsgAnswer answer = MsgAnswer::Ok);
  // Expects a message that the user tries to dismiss with Escape and the close
  // box first: a message that allows it gets the answer Escape gives; one that
  // requires an answer gets the given answer once the user presses a button.
  void ExpectEscape(const QString& text, MsgAnswer thenAnswer);
  // Expects a message that the user answers with Return alone: it gets the
  // message's default button, its safe answer.
  void ExpectReturn(const QString& text);

  MsgAnswer Present(const Message& message) override;
  // Notices are recorded, never answered.
  void Notify(const Message& message) override;
  QStringList Notices() const;

  const std::vector<Message>& Messages() const { return m_messages; }
  QStringList Texts() const;
  int Pending() const { return static_cast<int>(m_expected.size()); }

 private:
  struct Expected {
    QString text;
    MsgAnswer answer;
    bool escapeFirst = false;
    bool returnKey = false;
  };
  MessagePresenter* m_previous;
  std::deque<Expected> m_expected;
  std::vector<Message> m_messages;
  std::vector<Message> m_notices;
};

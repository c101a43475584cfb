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

  MsgAnswer Present(const Message& message) override;

  const std::vector<Message>& Messages() const { return m_messages; }
  QStringList Texts() const;
  int Pending() const { return static_cast<int>(m_expected.size()); }

 private:
  struct Expected {
    QString text;
    MsgAnswer answer;
  };
  MessagePresenter* m_previous;
  std::deque<Expected> m_expected;
  std::vector<Message> m_messages;
};

/*
 * Stands in for the message box in tests: it makes itself the current presenter and answers each
 * message from a first-in, first-out queue of expectations. Messages and notices are recorded for
 * later checks, and a mismatch is a non-fatal failure.
 */
#include "tests/platform/scriptedresponder.h"

#include "platform/system/messageseam.h"

#include <gtest/gtest.h>

ScriptedResponder::ScriptedResponder() : m_previous(SetMessagePresenter(this)) {}

ScriptedResponder::~ScriptedResponder() {
  // Puts back whatever was current at construction, so nested responders must go in reverse order.
  SetMessagePresenter(m_previous);
  for (const Expected& e : m_expected)
    ADD_FAILURE() << "expected message never shown: " << e.text.toStdString();
}

void ScriptedResponder::Expect(const QString& text, MsgAnswer answer) {
  m_expected.push_back({text, answer});
}

void ScriptedResponder::ExpectEscape(const QString& text, MsgAnswer thenAnswer) {
  m_expected.push_back({text, thenAnswer, true});
}

void ScriptedResponder::ExpectReturn(const QString& text) {
  // The Ok is never returned, as Present tests returnKey first.
  m_expected.push_back({text, MsgAnswer::Ok, false, true});
}

void ScriptedResponder::Notify(const Message& message) { m_notices.push_back(message); }

QStringList ScriptedResponder::Notices() const {
  QStringList texts;
  for (const Message& m : m_notices) texts << m.text;
  return texts;
}

MsgAnswer ScriptedResponder::Present(const Message& message) {
  m_messages.push_back(message);
  if (m_expected.empty()) {
    ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
    return CautiousAnswer(message.buttons);
  }
  // Copied, since pop_front destroys the entry.
  const Expected e = m_expected.front();
  m_expected.pop_front();
  if (!e.text.isEmpty()) {
    EXPECT_EQ(message.text.toStdString(), e.text.toStdString()) << "message text differs";
  }
  if (e.returnKey) return SafeAnswer(message);
  // When an answer is required Escape does not count, and the scripted thenAnswer is given
  // instead.
  if (e.escapeFirst && !message.answerRequired) return CautiousAnswer(message.buttons);  // what Escape gives
  return e.answer;
}

QStringList ScriptedResponder::Texts() const {
  QStringList texts;
  for (const Message& m : m_messages) texts << m.text;
  return texts;
}

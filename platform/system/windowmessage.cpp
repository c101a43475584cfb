/*
 * Wraps a message in an event on the caller's stack, has Qt deliver it at once and returns the
 * result the receiver left in it.
 */
#include "platform/system/windowmessage.h"

#include <QCoreApplication>

QEvent::Type WindowMessage::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

std::intptr_t SendWindowMessage(QObject* target, int message, std::uintptr_t wParam, std::intptr_t lParam) {
  // A null target gives 0, the same as a receiver that leaves m_result alone.
  if (!target) return 0;
  WindowMessage event(message, wParam, lParam);
  QCoreApplication::sendEvent(target, &event);
  return event.m_result;
}

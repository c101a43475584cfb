#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>

constexpr int WM_USER = 1024;

// A synchronous message to a window with its two parameters and a result.
class WindowMessage : public QEvent {
 public:
  static QEvent::Type EventType();
  WindowMessage(int message, std::uintptr_t wParam, std::intptr_t lParam)
      : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

  int m_message;
  std::uintptr_t m_wParam;
  std::intptr_t m_lParam;
  std::intptr_t m_result = 0;
};

// Delivers the message before returning, and gives the receiver's result.
std::intptr_t SendWindowMessage(QObject* target, int message, std::uintptr_t wParam, std::intptr_t lParam);

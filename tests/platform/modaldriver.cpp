/*
 * Looks for the awaited dialog from a timer that ticks every 5 ms, which works only while an event
 * loop runs, such as the one a modal dialog starts. Poll() hands the dialog over, waits for the
 * next tick, or gives up after the bound.
 */
#include "tests/platform/modaldriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

ModalDriver::ModalDriver(const QMetaObject& dialogClass, std::string what, std::function<void(QWidget*)> drive,
                         bool required, int boundMs)
    : m_class(dialogClass), m_what(std::move(what)), m_drive(std::move(drive)), m_required(required),
      m_boundMs(boundMs) {
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
  m_timer.start(5);
  m_clock.start();
}

ModalDriver::~ModalDriver() {
  m_timer.stop();
  if (m_required && !m_driven && !m_failed) ADD_FAILURE() << m_what << " never came up";
}

void ModalDriver::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->metaObject()->inherits(&m_class)) {
    // Stopped before the callback, which may run an event loop itself; another tick there would
    // hand the dialog over twice.
    m_timer.stop();
    m_driven = true;
    m_drive(modal);
    return;
  }
  if (m_clock.elapsed() < m_boundMs) return;
  m_timer.stop();
  // Keeps the destructor from reporting the same dialog again.
  m_failed = true;
  ADD_FAILURE() << m_what << " did not come up within " << m_boundMs << " ms"
                << (modal ? ", another modal window was up instead: " + modal->windowTitle().toStdString() : "");
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  else if (modal) modal->close();
}

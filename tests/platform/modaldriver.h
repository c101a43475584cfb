#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// Drives a modal dialog that the code about to run opens: as soon as a dialog of
// the class is the active modal window, the driver hands it over, once. When
// none came up within the bound while the event loop ran, the test fails with
// the dialog's name and whatever modal window is up instead is rejected, so the
// test goes on at once rather than waiting for its time-out. A required dialog
// that never came up at all fails the test when the driver goes.
class ModalDriver {
 public:
  // ModalDriver login(std::type_identity<CInnlogg>{}, "the login dialog", [](CInnlogg* d) { ... });
  template <typename Dialog, typename Drive>
  ModalDriver(std::type_identity<Dialog>, std::string what, Drive drive, bool required = true, int boundMs = 10000)
      : ModalDriver(Dialog::staticMetaObject, std::move(what),
                    [drive](QWidget* w) mutable { drive(static_cast<Dialog*>(w)); }, required, boundMs) {}
  ModalDriver(const QMetaObject& dialogClass, std::string what, std::function<void(QWidget*)> drive,
              bool required = true, int boundMs = 10000);
  ~ModalDriver();
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  bool Driven() const { return m_driven; }

 private:
  void Poll();

  const QMetaObject& m_class;
  std::string m_what;
  std::function<void(QWidget*)> m_drive;
  bool m_required;
  int m_boundMs;
  bool m_driven = false;
  bool m_failed = false;
  QTimer m_timer;
  QElapsedTimer m_clock;
};

#pragma once

#include <QString>

class QLocalServer;
class QWidget;

// Finding the running copy by its window class: a local server named after the
// class and the user. A second start asks the first to restore and raise its
// main window and its active modal dialog.
class SingleInstance {
 public:
  // Whether a running copy answered (and was asked to come forward).
  static bool ActivateRunningInstance(const QString& windowClass);
  // Starts answering for this process; false when the name cannot be taken.
  static bool RegisterWindowClass(const QString& windowClass);
  static void UnregisterWindowClass();
  static bool IsRegistered();
  // The main window that comes forward when another copy starts.
  static void SetMainWindow(QWidget* window);

  static QString ServerName(const QString& windowClass);
};

#pragma once

#include <QString>

class QLocalServer;
class QWidget;

// Finding the running copy by its window class: a local server named after the
// class and the user's uid, in the user's own runtime folder (XDG_RUNTIME_DIR,
// else a 0700 folder of the user's in the temporary folder), never in a shared
// one. Only a peer running as the same user is trusted, both ways. A second start
// asks the first to restore and raise its main window and its active modal
// dialog; when no trusted copy answers, it starts normally.
class SingleInstance {
 public:
  // Whether a running copy answered (and was asked to come forward).
  static bool ActivateRunningInstance(const QString& windowClass);
  // Starts answering for this process; false when the name cannot be taken.
  // Without a private folder this copy runs unannounced (true, not registered).
  static bool RegisterWindowClass(const QString& windowClass);
  static void UnregisterWindowClass();
  static bool IsRegistered();
  // The main window that comes forward when another copy starts.
  static void SetMainWindow(QWidget* window);

  // The channel's full path; empty when the user has no private folder for it.
  static QString ServerName(const QString& windowClass);
};

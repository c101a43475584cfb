#pragma once

// Command ids the framework itself knows.
enum FrameworkCommand : int {
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_PREVIEW = 57609,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_WINDOW_ARRANGE = 57649,
  ID_WINDOW_NEXT = 57654,  // the next child window (Ctrl+F6)
  ID_WINDOW_PREV = 57655,  // the previous one (Ctrl+Shift+F6)
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
};

// The enabled state a command target gives for a command.
class CCmdUI {
 public:
  explicit CCmdUI(int id) : m_nID(id) {}
  void Enable(bool enabled = true) { m_enabled = enabled; }
  bool Enabled() const { return m_enabled; }
  const int m_nID;

 private:
  bool m_enabled = true;
};

// Something a command can be routed to. OnCmdMsg answers whether this target
// handles the command: with a CCmdUI it only gives the enabled state (leaving
// it enabled unless it says otherwise), without one it runs the command.
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  virtual bool OnCmdMsg(int id, CCmdUI* ui) {
    (void)id;
    (void)ui;
    return false;
  }
};

#pragma once

#include "platform/framework/ccmdtarget.h"
#include "platform/framework/menutable.h"

#include <QHash>
#include <QMainWindow>

class CMDIChildWnd;
class QAction;
class QMdiArea;

// The main window: a menu, the child frames in an MDI area, and the command
// routing. A command goes to the active view, its document, the active child
// frame, this frame and the application, in that order; the first that knows it
// runs it or gives its enabled state. Commands nobody knows are disabled.
class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
  Q_OBJECT

 public:
  explicit CMDIFrameWnd(QWidget* parent = nullptr);
  ~CMDIFrameWnd() override;

  // Builds the menu and keyboard table; every command id becomes one action.
  bool LoadFrame(const MenuTable& table);

  void AddChildFrame(CMDIChildWnd* frame);
  CMDIChildWnd* MDIGetActive() const;
  QMdiArea* MdiArea() const { return m_area; }

  // Routes a command (ui null: run it; else: ask its enabled state).
  bool RouteCommand(int id, CCmdUI* ui);
  // Runs a command when it is enabled, then refreshes every action's state.
  void ExecuteCommand(int id);
  // The one place where the enabled state of every command is recomputed.
  void UpdateCommandStates();
  QAction* Action(int id) const { return m_actions.value(id); }

  bool OnCmdMsg(int id, CCmdUI* ui) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ArrangeIcons();

  QMdiArea* m_area;
  QHash<int, QAction*> m_actions;
};

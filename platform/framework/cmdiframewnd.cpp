/*
 * Turns menu entries and keys into numbered commands and passes each to the first object that
 * answers for it. LoadFrame makes one action per id, and its trigger leads to ExecuteCommand,
 * which routes the id twice: once to ask the enabled state, once to run it. UpdateCommandStates
 * does the asking alone for the whole action table, after window activations, clipboard changes,
 * opening menus and executed commands. A handler must therefore only answer, and change nothing,
 * when it gets a non-null ui.
 */
#include "platform/framework/cmdiframewnd.h"

#include "platform/framework/cdocument.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cview.h"
#include "platform/framework/cwinapp.h"
#include "platform/system/uitext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea(this)) {
  setCentralWidget(m_area);
  connect(m_area, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandStates(); });
  // Paste follows what the clipboard offers, whoever changed it.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, [this] { UpdateCommandStates(); });
}

CMDIFrameWnd::~CMDIFrameWnd() {
  // The area's children go after this part of the object: no more state updates.
  disconnect(m_area, nullptr, this, nullptr);
}

bool CMDIFrameWnd::LoadFrame(const MenuTable& table) {
  auto actionFor = [this](int id) {
    // The reference points into the table, so storing the new action below also registers it. A
    // menu entry and a key with the same id thus share one action and one enabled state.
    QAction*& action = m_actions[id];
    if (!action) {
      action = new QAction(this);
      action->setShortcutContext(Qt::WindowShortcut);
      connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
      addAction(action);  // keyboard-only commands work too
    }
    return action;
  };
  for (const MenuDefinition& m : table.menus) {
    QMenu* menu = menuBar()->addMenu(Translated(m.title));
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    for (const MenuEntry& e : m.entries) {
      if (e.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = actionFor(e.id);
      action->setText(Translated(e.text));
      menu->addAction(action);
    }
  }
  // The keys are gathered per id first because setShortcuts replaces the whole list: set one by
  // one, the second key of a command would drop the first.
  QHash<int, QList<QKeySequence>> keys;
  for (const AcceleratorEntry& a : table.accelerators) keys[a.id] << a.key;
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) actionFor(it.key())->setShortcuts(it.value());
  UpdateCommandStates();
  return true;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* frame) { m_area->addSubWindow(frame); }

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  return qobject_cast<CMDIChildWnd*>(m_area->activeSubWindow());
}

bool CMDIFrameWnd::RouteCommand(int id, CCmdUI* ui) {
  if (CMDIChildWnd* frame = MDIGetActive()) {
    if (CView* view = frame->GetActiveView()) {
      if (view->OnCmdMsg(id, ui)) return true;
      if (CDocument* doc = view->GetDocument(); doc && doc->OnCmdMsg(id, ui)) return true;
    }
    if (frame->OnCmdMsg(id, ui)) return true;
  }
  if (OnCmdMsg(id, ui)) return true;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, ui);
}

void CMDIFrameWnd::ExecuteCommand(int id) {
  CCmdUI ui(id);
  // The state is asked afresh, since it may have changed after the last refresh. An unknown or
  // disabled command ends here without running.
  if (!RouteCommand(id, &ui) || !ui.Enabled()) return;
  RouteCommand(id, nullptr);
  UpdateCommandStates();
  // A command that showed a window of its own (a save's progress, a question)
  // gives the keyboard back to the active window, not to wherever Qt puts it back.
  if (CMDIChildWnd* active = MDIGetActive(); active && !QApplication::activeModalWidget()) {
    QWidget* focus = QApplication::focusWidget();
    // Focus moves only when nothing has it, or when it sits in this window outside both the active
    // child and the menu bar. A focus in another top-level window stays where it is.
    if (!focus || (focus->window() == this && !active->isAncestorOf(focus) && !menuBar()->isAncestorOf(focus)))
      active->widget() ? active->widget()->setFocus() : active->setFocus();
  }
}

void CMDIFrameWnd::UpdateCommandStates() {
  for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
    CCmdUI ui(it.key());
    // An id that nobody answers gives false from RouteCommand, so its action is disabled whatever
    // ui holds.
    it.value()->setEnabled(RouteCommand(it.key(), &ui) && ui.Enabled());
  }
}

bool CMDIFrameWnd::OnCmdMsg(int id, CCmdUI* ui) {
  switch (id) {
    case ID_APP_EXIT:
      if (!ui) close();
      return true;
    case ID_WINDOW_ARRANGE:
      if (!ui) ArrangeIcons();
      return true;
    case ID_FILE_CLOSE:  // the active window, with its document's question where it is the last
      if (ui) ui->Enable(MDIGetActive() != nullptr);
      else if (CMDIChildWnd* active = MDIGetActive()) active->close();
      return true;
    case ID_WINDOW_NEXT:
    case ID_WINDOW_PREV:
      if (ui) ui->Enable(m_area->subWindowList().size() > 1);
      else if (id == ID_WINDOW_NEXT) m_area->activateNextSubWindow();
      else m_area->activatePreviousSubWindow();
      return true;
    default: return false;
  }
}

void CMDIFrameWnd::ArrangeIcons() {
  // Minimised child frames in a row along the bottom of the area.
  int x = 0;
  // In an area 600 high, two minimised frames of 160 by 30 go to (0, 570) and (160, 570). Frames
  // that are not minimised take no place in the row.
  for (QMdiSubWindow* w : m_area->subWindowList()) {
    if (!w->isMinimized()) continue;
    w->move(x, m_area->viewport()->height() - w->height());
    x += w->width();
  }
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  CWinApp* app = AfxGetApp();
  // Every document is asked before the first one closes, so a refusal leaves them all open.
  if (app && !app->SaveAllModified()) {
    event->ignore();
    return;
  }
  if (app) app->CloseAllDocuments();
  event->accept();
}

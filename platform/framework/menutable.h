#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

// A menu resource and a keyboard table, as declarative tables.
struct MenuEntry {
  QString text;  // without the shortcut; the keyboard table gives it
  int id;        // 0: a separator
};

struct MenuDefinition {
  QString title;
  std::vector<MenuEntry> entries;
};

struct AcceleratorEntry {
  QKeySequence key;
  int id;
};

struct MenuTable {
  std::vector<MenuDefinition> menus;
  std::vector<AcceleratorEntry> accelerators;
};

#pragma once

#include <QString>

#include <vector>

// A dialog or form laid out like a resource script: controls with their id, kind,
// text, position and size in dialog units and style, in tab order.
struct ControlTemplate {
  enum Kind { kEdit, kButton, kLabel, kGroupBox, kRadio, kListBox, kProgress, kComboBox, kControl, kIcon };
  enum Style : unsigned {
    kNone = 0,
    kBorder = 1u << 0,
    kTabStop = 1u << 1,
    kAutoHScroll = 1u << 2,
    kPassword = 1u << 3,
    kDefault = 1u << 4,
    kHidden = 1u << 5,
    kNotify = 1u << 6,
    kVScroll = 1u << 7,
    kGroup = 1u << 8,
    kNoSelection = 1u << 9,
  };
  int id;  // -1 for static texts that are never addressed
  Kind kind;
  QString text;  // for a hosted control: its class identifier; for an icon: none (its owner sets it)
  int x, y, width, height;
  unsigned style = kNone;
};

struct DialogTemplate {
  int id;
  QString caption;  // empty: a child form without caption
  int width, height;
  QString fontName;
  int fontPointSize;
  std::vector<ControlTemplate> controls;
};

#pragma once

class QWidget;

// A window whose controls come from a template and are found by id: dialogs and
// form views. Data exchange works on it.
class CControlHost {
 public:
  virtual ~CControlHost() = default;
  virtual QWidget* GetDlgItem(int id) const = 0;
  virtual QWidget* HostWindow() = 0;
};

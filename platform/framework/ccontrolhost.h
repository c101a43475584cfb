#pragma once

#include "platform/framework/cdataexchange.h"

class QWidget;

// A window whose controls come from a template and are found by id: dialogs and
// form views. Data exchange works on it.
class CControlHost {
 public:
  virtual ~CControlHost() = default;
  virtual QWidget* GetDlgItem(int id) const = 0;
  virtual QWidget* HostWindow() = 0;

  // Moves the members to the controls, or back with validation; false when a
  // value was refused.
  bool UpdateData(bool saveAndValidate = true) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
  }

 protected:
  virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
};

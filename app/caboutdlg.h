#pragma once

#include "platform/framework/cdialog.h"

// Dialog 100: the program icon (icon 129), the program's name and version.
class CAboutDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

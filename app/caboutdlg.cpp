#include "app/caboutdlg.h"

#include "res/dialogtemplates.h"
#include "res/icons.h"
#include "res/resource.h"

#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(*FindDialogTemplate(IDD_ABOUTBOX), parent) {
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_ABOUT_ICON)))
    icon->setPixmap(ProgramIcon().pixmap(icon->size()));
}

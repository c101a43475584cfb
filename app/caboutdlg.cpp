#include "app/caboutdlg.h"

#include "res/dialogtemplates.h"
#include "res/resource.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(*FindDialogTemplate(IDD_ABOUTBOX), parent) {}

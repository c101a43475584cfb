/*
 * Fills in the about box built from its template: the icon label gets the program icon at the
 * label's size, and the sources label gets the normative model's source notice followed by the
 * licence text.
 */
#include "app/caboutdlg.h"

#include "controls/analysis/normativemodel.h"

#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/icons.h"
#include "res/resource.h"

#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(*FindDialogTemplate(IDD_ABOUTBOX), parent) {
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_ABOUT_ICON)))
    icon->setPixmap(ProgramIcon().pixmap(icon->size()));
  if (auto* sources = qobject_cast<QLabel*>(GetDlgItem(IDC_ABOUT_SOURCES))) {
    sources->setWordWrap(true);
    sources->setText(Translated(NormativeModel::SourceNotice()) +
                     UI_TR("Lumetra", ". Lisens: Apache License 2.0; NOTICE følger programmet."));
  }
}

/*
 * Asks why an examination is left out of the trend, and closes with OK only when the text holds
 * more than blanks. OnInitDialog fills the combo box and ties the OK button to its text; OnOK
 * checks the text again and keeps the reason for the caller.
 */
#include "display/ctrendgrunndlg.h"

#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CTrendGrunnDlg::CTrendGrunnDlg(const QString& examined, QWidget* parent)
    : CDialog(*FindDialogTemplate(IDD_TRENDGRUNN), parent), m_examined(examined) {}

QStringList CTrendGrunnDlg::Reasons() {
  return {UI_TR("Lumetra", "Læringseffekt"), UI_TR("Lumetra", "Upålitelig felt"),
          UI_TR("Lumetra", "Feil øye eller pasient"), UI_TR("Lumetra", "Feil program eller innstilling")};
}

bool CTrendGrunnDlg::OnInitDialog() {
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_TRENDGRUNN_SPORSMAL))) {
    label->setWordWrap(true);
    label->setText(UI_TR("Lumetra", "Hvorfor utelates undersøkelsen %1 fra trenden? Velg, eller skriv en grunn.")
                       .arg(m_examined));
  }
  m_combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_TRENDGRUNN_GRUNN));
  if (m_combo) {
    // Must come before lineEdit() is used below, which is null until the box is editable.
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr);  // Return answers the question, never a completion
    m_combo->addItems(Reasons());
    m_combo->lineEdit()->setMaxLength(200);
    m_combo->setFocus();
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    // Connected after the reasons are added, so filling the box does not call the handler.
    connect(m_combo, &QComboBox::editTextChanged, this,
            [ok](const QString& text) { if (ok) ok->setEnabled(!text.trimmed().isEmpty()); });
  }
  return CDialog::OnInitDialog();
}

void CTrendGrunnDlg::OnOK() {
  // Trims the ends and makes each run of blanks one space, so "  feil   felt " is kept as "feil
  // felt".
  m_reason = m_combo ? m_combo->currentText().simplified() : QString();
  if (m_reason.isEmpty()) return;  // a reason first
  CDialog::OnOK();
}

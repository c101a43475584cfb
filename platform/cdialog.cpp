/*
 * Builds a dialog's controls from a template and runs it modally. Member values go to the controls
 * on the first show and are read back on OK.
 */
#include "platform/cdialog.h"

#include "platform/cdataexchange.h"

#include "platform/templatebuilder.h"

CDialog::CDialog(const DialogTemplate& t, QWidget* parent) : QDialog(parent) {
  TemplateBuilder builder(this, t);
  builder.Build([this](int id) {
    if (id == IDOK) OnOK();
    else if (id == IDCANCEL) OnCancel();
  });
  m_controls = builder.Controls();
  if (!t.caption.isEmpty()) setWindowTitle(t.caption);
  setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint) &
                 ~Qt::WindowContextHelpButtonHint);
  setFixedSize(builder.TemplateSize());
}

int CDialog::DoModal() { return exec(); }

void CDialog::EndDialog(int result) { done(result); }


bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;  // the focus goes to the first control
}

void CDialog::OnOK() {
  // When UpdateData returns false, the dialog stays open.
  if (UpdateData(true)) EndDialog(IDOK);
}

// reject() leads here, so the dialog is closed through EndDialog; calling reject() instead would
// recurse.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown again after hiding; the flag keeps OnInitDialog from running twice.
  if (m_initialised) return;
  m_initialised = true;
  if (OnInitDialog()) {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(this) && w->isEnabled()) {
        w->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
}

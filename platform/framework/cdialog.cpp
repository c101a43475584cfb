/*
 * Builds a dialog's controls from a template and runs it until OnOK or OnCancel ends it with a
 * result. Clicks and hosted control events arrive through callbacks given to the builder and go on
 * to virtual methods. The members reach the controls at the first show, and come back when OK is
 * pressed.
 */
#include "platform/framework/cdialog.h"

#include "platform/framework/cdataexchange.h"

#include "platform/controlhost/dispatchcontrol.h"
#include "platform/framework/templatebuilder.h"
#include "platform/system/uitext.h"

CDialog::CDialog(const DialogTemplate& t, QWidget* parent) : QDialog(parent) {
  TemplateBuilder builder(this, t);
  builder.Build(
      [this](int id) {
        if (id == IDOK) OnOK();
        else if (id == IDCANCEL) OnCancel();
      },
      [this](int id, int dispid, std::vector<DispVariant>& args) { OnControlEvent(id, dispid, args); });
  m_controls = builder.Controls();
  // The map owns the hosted controls from here on, while m_controls holds plain pointers.
  m_hosted = builder.TakeHostedControls();
  if (!t.caption.isEmpty()) setWindowTitle(Translated(t.caption));
  setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint) &
                 ~Qt::WindowContextHelpButtonHint);
  setFixedSize(builder.TemplateSize());
}

CDialog::~CDialog() = default;

DispatchControl* CDialog::GetControl(int id) const {
  const auto it = m_hosted.find(id);
  return it == m_hosted.end() ? nullptr : it->second.get();
}

int CDialog::DoModal() { return exec(); }

void CDialog::EndDialog(int result) { done(result); }


bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;  // the focus goes to the first control
}

void CDialog::OnOK() {
  // A refused value keeps the dialog open, so the user can correct it.
  if (UpdateData(true)) EndDialog(IDOK);
}

// Escape comes here through reject(), so DoModal returns 2 then, not QDialog's own 0 for a
// rejected dialog.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog hidden and shown again gets another show event; a second OnInitDialog would overwrite
  // what the user typed with the members' values.
  if (m_initialised) return;
  m_initialised = true;
  if (OnInitDialog()) {
    // The focus chain is a ring, so coming back to the dialog itself ends the search. An override
    // of OnInitDialog that sets the focus itself returns false to skip this.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(this) && w->isEnabled()) {
        w->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
}

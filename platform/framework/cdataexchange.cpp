/*
 * Carries one value at a time between a host's control and a variable, in the direction the
 * exchange object's flag gives. Each overload finds the control by id and leaves both sides alone
 * when there is none. The integer one can also refuse a text through Fail, which makes UpdateData
 * return false.
 */
#include "platform/framework/cdataexchange.h"

#include "platform/framework/ccontrolhost.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QString TextOf(QWidget* w) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  return {};
}

void SetTextOf(QWidget* w, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, QString& value) {
  QWidget* w = dx->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (dx->m_bSaveAndValidate) value = TextOf(w);
  else SetTextOf(w, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  QWidget* w = dx->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (!dx->m_bSaveAndValidate) {
    SetTextOf(w, QString::number(value));
    return;
  }
  bool ok = false;
  // Spaces around the number are accepted: " 12 " gives 12. An empty text or "3.5" clears ok, and
  // value then keeps its old number.
  const int parsed = TextOf(w).trimmed().toInt(&ok);
  if (!ok) {
    ShowMessage(UI_TR("Lumetra", "Skriv et heltall."), MsgButtons::Ok, MsgIcon::Warning, {}, dx->m_pDlgWnd->HostWindow());
    w->setFocus();
    dx->Fail();
    return;
  }
  value = parsed;
}

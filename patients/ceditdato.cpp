/*
 * Hands the text to SetFromText after QLineEdit's own focus handling, only while m_updateWindow is
 * 1.
 */
#include "patients/ceditdato.h"

void CEditDato::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (m_updateWindow == 1) SetFromText(text());
}

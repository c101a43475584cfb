/*
 * Shows how far a long piece of work has come while its owner window is disabled, without a modal
 * loop of its own. The working code calls Create, sets range and step, and calls StepIt as it
 * goes; StepIt runs the pending events, which lets repaints and a click on Cancel through.
 * Cancelling only sets a flag that the work has to read, and from then on the label keeps its
 * cancelling text. The destructor enables the owner again.
 */
#include "acquisition/cprogressdlg.h"

#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cwinapp.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"
#include "res/strings.h"
#include "platform/system/uitext.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

CProgressDlg::CProgressDlg(int captionId)
    : CDialog(*FindDialogTemplate(IDD_PROGRESS)), m_captionId(captionId != 0 ? captionId : IDS_LAGRE_PERIMETRI) {
  m_progress = qobject_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS_BAR));
  m_progress->setTextVisible(false);
}

CProgressDlg::~CProgressDlg() { DestroyWindow(); }

bool CProgressDlg::Create(QWidget* parent) {
  QWidget* owner = parent ? parent->window() : nullptr;
  if (!owner && AfxGetApp()) owner = AfxGetApp()->m_pMainWnd;
  m_owner = owner;
  // An owner that is disabled already leaves m_ownerDisabled at 0, so ReEnableOwner will not
  // enable a window that something else disabled.
  if (owner && owner->isEnabled()) {
    owner->setEnabled(false);
    m_ownerDisabled = 1;
  }
  // Passing the flags keeps this a window of its own instead of a child drawn inside the parent.
  // Qt hides a widget when its parent changes, so show() has to come after.
  if (parent) setParent(parent, windowFlags());
  setModal(false);
  show();
  return true;
}

bool CProgressDlg::OnInitDialog() {
  m_progress->setRange(static_cast<std::int16_t>(m_lower), static_cast<std::int16_t>(m_upper));
  m_progress->setValue(m_lower);
  UpdatePercent(m_lower);  // the text says what the bar shows from the start
  setWindowTitle(LoadResourceString(m_captionId));
  return true;
}

void CProgressDlg::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  m_progress->setRange(static_cast<std::int16_t>(lower), static_cast<std::int16_t>(upper));
  // A range that grows while the bar stands (more to store) shows its new share at once.
  UpdatePercent(std::clamp(m_progress->value(), lower, upper));
}

void CProgressDlg::SetStep(int step) { m_step = step; }

int CProgressDlg::StepIt() {
  PumpMessages();
  const int before = m_progress->value();
  int next = before + m_step;
  // With a range of 0 to 100, a step of 10 and the bar at 95, next is 105 and becomes 5. The label
  // is given the unwrapped 105, which UpdatePercent also turns into 5.
  if (next > m_progress->maximum()) next = m_progress->minimum() + (next - m_progress->maximum());  // the bar wraps
  m_progress->setValue(next);
  UpdatePercent(before + m_step);
  return before;
}

void CProgressDlg::UpdatePercent(int position) {
  // An empty range would divide by zero below.
  if (m_upper == m_lower || m_cancelled) return;
  int percent = (position - m_lower) * 100 / (m_upper - m_lower);
  // Exactly 100 stays as the full bar, while 110 shows as 10.
  if (percent != 100) percent %= 100;
  const QString text = QString::asprintf("%d%c", percent, '%');
  auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_PROGRESS_TEXT));
  if (label && label->text() != text) label->setText(text);
}

void CProgressDlg::SetCancellable() {
  m_cancellable = true;
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))) {
    cancel->setText(UI_TR("Lumetra", "Avbryt"));
    cancel->show();
  }
}

void CProgressDlg::OnCancel() {
  if (!m_cancellable || m_cancelled) return;
  m_cancelled = true;
  // Said at once: the work stops at its next safe point, not here.
  if (QWidget* cancel = GetDlgItem(IDCANCEL)) cancel->setEnabled(false);
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_PROGRESS_TEXT)))
    label->setText(UI_TR("Lumetra", "Avbryter …"));
}

void CProgressDlg::SetText(const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_PROGRESS_TEXT)); label && !m_cancelled) label->setText(text);
}

void CProgressDlg::PumpMessages() { QApplication::processEvents(); }

void CProgressDlg::ReEnableOwner() {
  if (m_ownerDisabled == 1 && m_owner) m_owner->setEnabled(true);
  // Clearing the flag makes a second call do nothing, so DestroyWindow can be called before the
  // destructor calls it again.
  m_ownerDisabled = 0;
}

bool CProgressDlg::DestroyWindow() {
  ReEnableOwner();
  hide();
  return true;
}

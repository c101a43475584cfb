/*
 * Tries the typed user name and password against the database and closes with OK only once the
 * login is also in the access log. A refused login empties both fields for another try. Names
 * whose refusal got no log row of its own wait in m_heldRefusals, which is written out ahead of a
 * login row and again on cancel.
 */
#include "db/cinnlogg.h"

#include "db/accesslog.h"
#include "db/orasession.h"
#include "platform/framework/cdataexchange.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

CInnlogg::CInnlogg(OraSession& session, const QString& connectId, QWidget* parent)
    : CDialog(*FindDialogTemplate(IDD_INNLOGG), parent), m_session(session), m_connectId(connectId) {}

void CInnlogg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_BRUKERNAVN, m_userName);
  DDX_Text(dx, IDC_PASSORD, m_password);
}

bool CInnlogg::OnInitDialog() { return true; }  // the controls start empty

void CInnlogg::Login() {
  if (QWidget* ok = GetDlgItem(IDOK)) ok->setFocus();
  UpdateData(true);

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const OraLoginResult result = OraLogin(m_session, m_connectId, m_userName, m_password);
  QGuiApplication::restoreOverrideCursor();
  m_password.clear();

  switch (result.kind) {
    case OraLoginResult::kOpen:
      // If the log row fails, the dialog stays open and no failed attempt is counted.
      if (LogLogin()) EndDialog(IDOK);
      return;
    case OraLoginResult::kSetupFailed:
      ShowMessage(result.setupMessage, MsgButtons::Ok, MsgIcon::None, {}, this);
      EndDialog(IDCANCEL);
      return;
    case OraLoginResult::kRefused:
      break;
  }
  // Written now under the name typed where the database takes it without a login;
  // beyond the workstation's rows a minute, counted into one row.
  if (AccessLog::WriteRefusedLogin(m_session, m_userName) == AccessLog::Refusal::kHeld) m_heldRefusals << m_userName;
  ReportOciError(u"Innloggingsfeil "_s, m_session);
  // Failures 1 to 3 go on; the fourth gives 4 > 3 and leaves through OnCancel, which also writes
  // the held names.
  if (++m_failedAttempts > kMaxFailedAttempts) {
    ShowMessage(UI_TEXT("Lumetra", "LOGIN to ORACLE avsluttes, du har brukt for mange forsøk!!"), MsgButtons::Ok,
                MsgIcon::None, {}, this);
    OnCancel();
    return;
  }
  m_userName.clear();
  // m_password was cleared right after the login call, so this empties both controls.
  UpdateData(false);
  if (QWidget* user = GetDlgItem(IDC_BRUKERNAVN)) user->setFocus();
}

void CInnlogg::OnCancel() {
  WriteHeldRefusals();
  CDialog::OnCancel();
}

void CInnlogg::WriteHeldRefusals() {
  // The names are kept when the write fails, so a later call can try them again.
  if (AccessLog::WriteHeldRefusals(m_session, m_heldRefusals)) m_heldRefusals.clear();
}

bool CInnlogg::LogLogin() {
  WriteHeldRefusals();
  if (AccessLog::Write(m_session, AccessAction::kLogin)) return true;
  ReportOciError(u"Innloggingsfeil "_s, m_session);
  OraLogoff(m_session);
  return false;
}

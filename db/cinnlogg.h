#pragma once

#include "platform/framework/cdialog.h"

#include <QString>
#include <QStringList>

struct OraSession;

// The login dialog: opens the database session with the typed user name and
// password. Four failed attempts end it with Cancel.
class CInnlogg : public CDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxFailedAttempts = 3;  // the fourth failure ends the dialog

  CInnlogg(OraSession& session, const QString& connectId, QWidget* parent = nullptr);

  QString m_userName;
  QString m_password;
  int m_failedAttempts = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  void OnOK() override { Login(); }
  void OnCancel() override;

 private:
  void Login();
  // The login into the access log; false (shown, the session closed) when it
  // cannot be written.
  bool LogLogin();
  // The refusals held beyond the log's rows a minute, in one row.
  void WriteHeldRefusals();

  OraSession& m_session;
  QStringList m_heldRefusals;  // the names typed at refusals the log has no row for yet
  QString m_connectId;
};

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

 private:
  void Login();
  // The refused attempts since the dialog opened, then the login itself, into the
  // access log; false (shown, the session closed) when they cannot be written.
  bool LogLogin();

  OraSession& m_session;
  QStringList m_refusedNames;  // the typed names of refused attempts, with their time
  QString m_connectId;
};

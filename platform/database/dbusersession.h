#pragma once

#include <QString>

class DbErrorHandle;
class DbServiceContext;

// The authenticated user session. The password is held only until the session
// begins (or fails to) and is then wiped.
class DbUserSession {
 public:
  ~DbUserSession() { WipePassword(); }
  void SetUserName(const QString& name) { m_userName = name; }
  void SetPassword(const QString& password) { m_password = password; }

  int Begin(DbServiceContext& context, DbErrorHandle& error);
  int End(DbServiceContext& context);
  bool IsOpen() const { return m_open; }
  int UserNumber() const { return m_userNumber; }
  const QString& UserName() const { return m_userName; }

 private:
  void WipePassword();

  QString m_userName;
  QString m_password;
  int m_userNumber = -1000;
  bool m_open = false;
};

/*
 * Opens and closes the user session on the context's engine; Begin needs the server attached first
 * and clears the password on success and failure alike, so another attempt needs SetPassword
 * again.
 */
#include "platform/database/dbusersession.h"

#include "platform/database/dberrorhandle.h"
#include "platform/database/dbservicecontext.h"
#include "platform/database/dbserver.h"

using namespace Qt::StringLiterals;

void DbUserSession::WipePassword() {
  m_password.fill(QChar(u'\0'));
  m_password.clear();
}

int DbUserSession::Begin(DbServiceContext& context, DbErrorHandle& error) {
  DbEngine* engine = context.Engine();
  int rc = kDbInvalidHandle;
  if (!engine) {
    error.Set(3114, u"ORA-03114: not connected to ORACLE"_s);
  } else {
    int number = -1000;
    rc = engine->Authenticate(m_userName, m_password, number, error);
    if (rc == kDbSuccess) {
      m_userNumber = number;
      m_open = true;
    }
  }
  WipePassword();
  return rc;
}

int DbUserSession::End(DbServiceContext& context) {
  if (m_open && context.Engine()) {
    // The rollback's own failure is dropped: the session ends regardless.
    DbErrorHandle ignored;
    context.Engine()->Rollback(ignored);  // like the server: uncommitted work is undone
  }
  m_open = false;
  return kDbSuccess;
}

#pragma once

#include "platform/database/pgconnectid.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// lumetra-admin's connection to a clinic server as its administrator. The role
// comes from the identifier (postgresql://ADMIN@HOST:PORT/DATABASE), the password
// from libpq's usual places (PGPASSWORD, ~/.pgpass) or, when the server asks for
// one they do not hold, from the prompt; never from the command line.
class ServerAdmin {
 public:
  using PasswordPrompt = std::function<bool(const QString& prompt, QString& password)>;

  ~ServerAdmin();
  bool Open(const QString& connectId, const PasswordPrompt& prompt, QString& error);
  QSqlDatabase Database() const { return QSqlDatabase::database(m_connection, false); }
  const PgConnectId& Id() const { return m_id; }

 private:
  PgConnectId m_id;
  QString m_connection;
};

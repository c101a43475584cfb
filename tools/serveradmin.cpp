/*
 * Opens one named administrator connection to a PostgreSQL server and closes it again on
 * destruction. Open parses the connect string, chooses a transport with the profile's settings,
 * then probes the server without a password and prompts for one only when the probe asks for it.
 * The connection name is stored last, after success, and the destructor acts only when it is set.
 */
#include "tools/serveradmin.h"

#include "platform/database/pgclient.h"
#include "platform/database/pgsettings.h"
#include "platform/database/pgtransport.h"
#include "platform/system/profilefile.h"
#include "platform/system/uitext.h"
#include "platform/database/postgresengine.h"

using namespace Qt::StringLiterals;

ServerAdmin::~ServerAdmin() {
  if (m_connection.isEmpty()) return;
  // The false argument fetches the handle without opening the connection. That temporary handle is
  // gone by the end of the statement, as removeDatabase wants no handle still in use.
  QSqlDatabase::database(m_connection, false).close();
  QSqlDatabase::removeDatabase(m_connection);
}

bool ServerAdmin::Open(const QString& connectId, const PasswordPrompt& prompt, QString& error) {
  if (!PgConnectId::Parse(connectId, m_id, error)) return false;
  if (m_id.Role().isEmpty()) {
    error = UI_TR("Lumetra", "nevn administratorens rolle: postgresql://ADMIN@VERT:PORT/DATABASE");
    return false;
  }
  // The workstation's profile says how to reach the server (TLS), as for the program.
  const PgSettings settings = PgSettings::FromProfile(ProfileFile::DefaultPath());
  PgTransport transport;
  if (!PgTransport::Choose(m_id, settings, transport, error)) return false;
  const QString name = u"lumetra-admin-server"_s;
  QString reason;
  switch (PgClient::TryWithoutPassword(m_id, transport, m_id.Role(), reason)) {
    case PgClient::Probe::kOpen:
      if (!PostgresEngine::OpenConnection(name, m_id, settings, transport, m_id.Role(), {}, error)) return false;
      break;
    case PgClient::Probe::kNeedsPassword: {
      QString password;
      if (!prompt(UI_TR("Lumetra", "Passord for %1: ").arg(m_id.Role()), password)) {
        error = UI_TR("Lumetra", "Ikke noe passord ble gitt.");
        return false;
      }
      const bool ok = PostgresEngine::OpenConnection(name, m_id, settings, transport, m_id.Role(), password, error);
      // Stands before the test of ok so that a refused login passes through it too.
      password.fill(QChar(u'\0'));
      if (!ok) return false;
      break;
    }
    case PgClient::Probe::kFailed:
      error = reason;
      return false;
  }
  m_connection = name;
  return true;
}

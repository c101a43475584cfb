#include "db/accesslog.h"

#include "db/accesslogaudit.h"
#include "db/logcollector.h"
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbserver.h"
#include "platform/database/dbusersession.h"
#include "platform/database/postgresengine.h"
#include "platform/database/sqliteengine.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

QString AccessLog::Workstation() {
  // Asked of the system once: a process's rows keep one name, the one its
  // collector copy looks them up by.
  static const QString name = QSysInfo::machineHostName();
  return name;
}

bool AccessLog::Write(OraSession& session, AccessAction action, std::int32_t patient, std::int32_t lopenummer,
                      const QString& detail) {
  // A clinic server logs a stored or removed examination itself, in the
  // transaction of the change; a workstation's session may not.
  if ((action == AccessAction::kStored || action == AccessAction::kRemoved) && session.m_server &&
      dynamic_cast<PostgresEngine*>(session.m_server->Engine()))
    return true;
  // The texts go in UTF-8 as they are (the statement's texts are bound so).
  const QByteArray user =
      (session.m_userSession ? session.m_userSession->UserName().trimmed().toUpper() : QString()).toUtf8();
  std::int32_t userNumber = session.UserNumber();
  const QByteArray workstation = Workstation().toUtf8();
  const QByteArray handling(AccessActionName(action));
  const QByteArray text = detail.left(kDetailLength).toUtf8();
  OraStatement insert;
  insert.Open("AccessLog", &session, OracleText::kInsertTilgangslogg, 1);
  insert.BindString(":brukernavn", user);
  insert.BindInt(":bruker_no", &userNumber);
  insert.BindString(":arbeidsstasjon", workstation);
  insert.BindString(":handling", handling);
  insert.BindInt(":pasientnr1", &patient);
  insert.BindInt(":lopenummer", &lopenummer);
  insert.BindString(":detalj", text);
  insert.Run();
  const bool written = insert.Status() == 0 && insert.RowCount() == 1;
  insert.Close();
  // A row of a statement of its own is in the log now; one of a transaction goes
  // with the commit (OraCommit).
  if (written) LogCollector::Process().Ship(session);
  return written;
}

bool AccessLog::WriteOrReport(OraSession& session, AccessAction action, std::int32_t patient,
                              std::int32_t lopenummer, const QString& detail) {
  if (Write(session, action, patient, lopenummer, detail)) return true;
  // Reported at once, before another statement can use the session.
  ReportOciError(u"AccessLog"_s, session);
  return false;
}

namespace {

// The embedded database's connection while the session is attached to one, with
// or without a login; none on a clinic server.
QSqlDatabase EmbeddedConnection(OraSession& session) {
  DbEngine* engine = session.m_server ? session.m_server->Engine() : nullptr;
  return dynamic_cast<SqliteEngine*>(engine) ? engine->Database() : QSqlDatabase();
}

// A name as typed, kept short: whatever was typed stands in the log, never more.
QString Typed(const QString& name) { return name.trimmed().left(60); }

}  // namespace

AccessLog::Refusal AccessLog::WriteRefusedLogin(OraSession& session, const QString& typedName) {
  QSqlDatabase db = EmbeddedConnection(session);
  if (!db.isOpen()) return Refusal::kNotHere;
  const int recent = AccessLogAudit::RecentRows(db, AccessAction::kLoginRefused, Workstation(), 60);
  QString error;
  if (recent >= 0 && recent < kRefusalsPerMinute &&
      AccessLogAudit::WriteAs(db, AccessAction::kLoginRefused, Typed(typedName), {}, error))
    return Refusal::kWritten;
  return Refusal::kHeld;
}

bool AccessLog::WriteHeldRefusals(OraSession& session, const QStringList& typedNames) {
  if (typedNames.isEmpty()) return true;
  QSqlDatabase db = EmbeddedConnection(session);
  if (!db.isOpen()) return false;
  QStringList names;
  for (const QString& name : typedNames) names << Typed(name);
  QString error;
  return AccessLogAudit::WriteAs(
      db, AccessAction::kLoginRefused, {},
      u"%1 avviste innlogginger til, ikke logget hver for seg: %2"_s.arg(typedNames.size()).arg(names.join(u", "_s)),
      error);
}

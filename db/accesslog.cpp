/*
 * Writes one access event as a row through the caller's session and reports whether exactly one
 * row went in. Write leaves a failure to the caller, while WriteOrReport also shows it.
 */
#include "db/accesslog.h"

#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dbusersession.h"
#include "platform/system/cp1252.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

QString AccessLog::Workstation() { return QSysInfo::machineHostName(); }

bool AccessLog::Write(OraSession& session, AccessAction action, std::int32_t patient, std::int32_t lopenummer,
                      const QString& detail) {
  // Without a user session the name is bound as an empty string and the event is still logged.
  const QByteArray user =
      ToCp1252(session.m_userSession ? session.m_userSession->UserName().trimmed().toUpper() : QString());
  std::int32_t userNumber = session.UserNumber();
  const QByteArray workstation = ToCp1252(Workstation());
  const QByteArray handling(AccessActionName(action));
  // The cut comes before the conversion and counts QString units: 250 become 200.
  const QByteArray text = ToCp1252(detail.left(kDetailLength));
  OraStatement insert;
  insert.Open("AccessLog", &session, OracleText::kInsertTilgangslogg, 1);
  insert.BindString(":brukernavn", user);
  // The integers are passed by address, so they are locals and parameters that live past Run.
  insert.BindInt(":bruker_no", &userNumber);
  insert.BindString(":arbeidsstasjon", workstation);
  insert.BindString(":handling", handling);
  insert.BindInt(":pasientnr1", &patient);
  insert.BindInt(":lopenummer", &lopenummer);
  insert.BindString(":detalj", text);
  insert.Run();
  return insert.Status() == 0 && insert.RowCount() == 1;
}

bool AccessLog::WriteOrReport(OraSession& session, AccessAction action, std::int32_t patient,
                              std::int32_t lopenummer, const QString& detail) {
  if (Write(session, action, patient, lopenummer, detail)) return true;
  // Reported at once, before another statement can use the session.
  ReportOciError(u"AccessLog"_s, session);
  return false;
}

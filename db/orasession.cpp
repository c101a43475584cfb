#include "db/orasession.h"

#include "db/logcollector.h"
#include "db/postgrescatalog.h"
#include "db/sqlitecatalog.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbenvironment.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbserver.h"
#include "platform/database/dbservicecontext.h"
#include "platform/database/dbusersession.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"

using namespace Qt::StringLiterals;

OraSession::OraSession() = default;

// Logging off in the body matters: m_environment is declared last and so is destroyed first, while
// the server built on it must go before it.
OraSession::~OraSession() { OraLogoff(*this); }

bool OraSession::IsOpen() const { return m_userSession && m_userSession->IsOpen(); }

int OraSession::UserNumber() const { return IsOpen() ? m_userSession->UserNumber() : -1000; }

QString OraSession::ClinicId() const {
  const DbEngine* engine = IsOpen() && m_serviceContext ? m_serviceContext->Engine() : nullptr;
  return engine ? engine->ClinicId() : QString();
}

// A failed attempt leaves its handles in place, so the caller can still read the error record; the
// next login or logoff releases them.
OraLoginResult OraLogin(OraSession& s, const QString& connectId, const QString& user,
                        const QString& password) {
  OraLogoff(s);
  auto fail = [](const QString& message) { return OraLoginResult{OraLoginResult::kSetupFailed, message}; };

  DbCatalogs catalogs;
  catalogs.sqlite = &SqliteCatalog();
  catalogs.postgresql = &PostgresCatalog();
  // Setting up the environment and allocating the handles cannot fail short of
  // running out of memory, so of the set-up messages only the attachment's can appear.
  s.m_environment = std::make_unique<DbEnvironment>(catalogs);
  s.m_error = std::make_unique<DbErrorHandle>();
  s.m_server = std::make_unique<DbServer>(*s.m_environment);
  s.m_serviceContext = std::make_unique<DbServiceContext>();
  if (s.m_server->Attach(connectId, *s.m_error) != kDbSuccess) {
    // The cause goes beneath the message: a missing file, a server that does not answer.
    OraLoginResult result = fail(UI_TR("Lumetra", "Kan ikke finne  Oracle Server. Kontakt Vardex!!"));
    DbErrorRecord cause;
    if (s.m_error->Get(1, cause) && !cause.text.isEmpty()) result.setupMessage += u"\n\n"_s + cause.text;
    return result;
  }
  s.m_serviceContext->SetServer(s.m_server.get());
  s.m_userSession = std::make_unique<DbUserSession>();
  s.m_userSession->SetUserName(user);
  s.m_userSession->SetPassword(password);
  s.m_serviceContext->SetSession(s.m_userSession.get());

  // The refusal carries no message of its own; OraErrorText gives the reason.
  if (s.m_userSession->Begin(*s.m_serviceContext, *s.m_error) != kDbSuccess)
    return {OraLoginResult::kRefused, {}};
  return {OraLoginResult::kOpen, {}};
}

bool OraCommit(OraSession& s) {
  if (!s.m_serviceContext || !s.m_error || s.m_serviceContext->Commit(*s.m_error) != kDbSuccess) return false;
  LogCollector::Process().Ship(s);  // the transaction's log rows, to the clinic's copy
  return true;
}

void OraRollback(OraSession& s) {
  if (s.m_serviceContext && s.m_error) s.m_serviceContext->Rollback(*s.m_error);
}

bool OraDatabaseUnavailable(const OraSession& s) {
  DbErrorRecord record;
  return s.m_error && s.m_error->Get(1, record) && record.unavailable;
}

// A session that was never opened does not count as lost.
bool OraConnectionLost(const OraSession& s) {
  const DbEngine* engine = s.m_serviceContext && s.IsOpen() ? s.m_serviceContext->Engine() : nullptr;
  return engine && engine->ConnectionLost();
}

bool OraReconnect(OraSession& s) {
  DbEngine* engine = s.m_serviceContext && s.IsOpen() ? s.m_serviceContext->Engine() : nullptr;
  return engine && s.m_error && engine->Reconnect(*s.m_error) == kDbSuccess;
}

namespace {

// What waited, in plain words, where the failure was a wait that ran out: a lock
// another workstation held, or a server that did not answer in time. Empty for
// any other failure, whose reason speaks for itself.
QString WaitedFor(const DbErrorRecord& record) {
  const QString& text = record.text;
  if (text.startsWith(u"database is locked"_s) || text.startsWith(u"database table is locked"_s) ||
      text.startsWith(u"locking protocol"_s))
    return UI_TR("Lumetra", "En annen arbeidsstasjon holder databasefilen låst, og ventetiden gikk ut.");
  if (text.contains(u"(55P03)"_s) || text.contains(u"lock timeout"_s))
    return UI_TR("Lumetra", "En annen arbeidsstasjon holder tabellen låst, og serveren ga opp å vente på den.");
  if (text.contains(u"(57014)"_s) && text.contains(u"statement timeout"_s))
    return UI_TR("Lumetra", "Serveren ble ikke ferdig innen tidsgrensen for én spørring.");
  if (record.code == 12170)
    return text.contains(u"did not confirm"_s)
               ? UI_TR("Lumetra", "Serveren bekreftet ikke lagringen i tide; den kan være lagret eller ikke.")
               : UI_TR("Lumetra", "Serveren svarte ikke i tide, og arbeidet ble ikke gjort.");
  return {};
}

}  // namespace

QString OraErrorText(const QString& label, const OraSession& s) {
  DbErrorRecord record;
  QString text;
  if (s.m_error && s.m_error->Get(1, record)) text = record.text.left(511).trimmed();  // the 512-byte buffer
  if (!text.isEmpty()) {
    const QString waited = WaitedFor(record);
    return waited.isEmpty() ? text : waited + u'\n' + text;
  }
  // Without a record there is no database text: a step's name alone would say nothing.
  return UI_TR("Lumetra", "Databasen svarte ikke og oppga ingen grunn (%1).").arg(label.trimmed());
}

void ReportOciError(const QString& label, OraSession& s) {
  ShowMessage(OraErrorText(label, s), MsgButtons::Ok, MsgIcon::Error);
}

bool OraRevive(OraSession& s) {
  DbEngine* engine = s.m_server ? s.m_server->Engine() : nullptr;
  if (!engine || !s.m_error || !s.IsOpen()) return false;
  return engine->Revive(*s.m_error) == kDbSuccess;
}

void OraCheckpoint(OraSession& s) {
  if (DbEngine* engine = s.m_server && s.IsOpen() ? s.m_server->Engine() : nullptr) engine->Checkpoint();
}

// The session ends while its service context and server still exist, and the handles go
// afterwards. The error record goes with them, so read it first. The environment stays until the
// next login replaces it; a second call finds null pointers and does nothing.
void OraLogoff(OraSession& s) {
  if (s.m_userSession && s.m_serviceContext) s.m_userSession->End(*s.m_serviceContext);
  if (s.m_server) s.m_server->Detach();
  s.m_serviceContext.reset();
  s.m_error.reset();
  s.m_server.reset();
  s.m_userSession.reset();
}

/*
 * Queues a transaction's statements on one connection and reads their answers together. Begin
 * starts it, Send adds writes, and Settle synchronises, reads one answer per entry of m_sent and
 * leaves pipeline mode. After a settle without commit the connection is still carried, and the
 * next Send or commit enters the mode again.
 */
#include "platform/database/pgpipeline.h"

#include "platform/database/pgcursor.h"

#include <libpq-fe.h>

#include <cstring>

using namespace Qt::StringLiterals;

bool PgPipeline::Begin(pg_conn* connection) {
  m_sent.clear();
  m_connection = nullptr;
  if (PQstatus(connection) != CONNECTION_OK || PQpipelineStatus(connection) != PQ_PIPELINE_OFF ||
      !PQenterPipelineMode(connection))
    return false;
  m_connection = connection;
  // A pipeline takes only the extended query protocol, hence PQsendQueryParams even without
  // parameters.
  if (!PQsendQueryParams(connection, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    PQexitPipelineMode(connection);
    m_connection = nullptr;
    return false;
  }
  m_sent.push_back(Sent::kBegin);
  return true;
}

// Returns false so that callers can chain it after a failed call with ||.
bool PgPipeline::Broken(const QString& what, QSqlError& failure) {
  failure = PgCursor::DriverError(what, m_connection, nullptr, QSqlError::ConnectionError);
  return false;
}

bool PgPipeline::Enter(QSqlError& failure) {
  if (PQpipelineStatus(m_connection) != PQ_PIPELINE_OFF) return true;
  return PQenterPipelineMode(m_connection) == 1 || Broken(u"Unable to send the statements"_s, failure);
}

// True means only that the write was queued; the server's verdict comes from Settle.
bool PgPipeline::Send(const char* statement, int count, const char* const* values, QSqlError& failure) {
  if (!Enter(failure)) return false;
  if (!PQsendQueryPrepared(m_connection, statement, count, values, nullptr, nullptr, 0))
    return Broken(u"Unable to create query"_s, failure);
  m_sent.push_back(Sent::kWrite);
  return true;
}

// For BEGIN, two writes and COMMIT, four answers and then the synchronisation's own are read. If
// the first write fails, the later answers come back as aborted and the first failure stands.
bool PgPipeline::Settle(bool commit, QSqlError& failure) {
  bool ok = true;
  if (commit) {
    ok = Enter(failure) && (PQsendQueryParams(m_connection, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) ||
                            Broken(u"Unable to commit transaction"_s, failure));
    if (ok) m_sent.push_back(Sent::kCommit);
  }
  if (m_sent.empty()) {
    if (commit || !ok) m_connection = nullptr;
    return ok;
  }
  if (ok && !PQpipelineSync(m_connection)) ok = Broken(u"Unable to send the statements"_s, failure);
  if (ok) {
    // The loop goes on after a failed answer, since PQexitPipelineMode refuses while results are
    // unread.
    for (const Sent sent : m_sent) {
      PGresult* result = PQgetResult(m_connection);
      if (!result) {
        ok = Broken(u"Unable to create query"_s, failure);
        break;
      }
      const ExecStatusType status = PQresultStatus(result);
      if (ok && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // An answer skipped after a failure is no failure of its own.
        if (status != PGRES_PIPELINE_ABORTED)
          failure = PgCursor::DriverError(sent == Sent::kCommit ? u"Unable to commit transaction"_s
                                                                : u"Unable to create query"_s,
                                          m_connection, result, QSqlError::StatementError);
        ok = false;
      } else if (ok && sent == Sent::kCommit && std::strcmp(PQcmdStatus(result), "COMMIT") != 0) {
        // A transaction that had failed before ends in a ROLLBACK.
        failure = QSqlError(u"QPSQL: Unable to commit transaction"_s, QString::fromUtf8(PQcmdStatus(result)),
                            QSqlError::TransactionError);
        ok = false;
      }
      PQclear(result);
      // Each answer ends with an empty result.
      while (PGresult* rest = PQgetResult(m_connection)) PQclear(rest);
    }
    if (ok || PQstatus(m_connection) == CONNECTION_OK) {
      // The synchronisation has a result of its own, which must also be taken before leaving the
      // mode.
      PGresult* sync = PQgetResult(m_connection);
      if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC && ok) ok = Broken(u"Unable to create query"_s, failure);
      PQclear(sync);
    }
  }
  m_sent.clear();
  // Left in pipeline mode, the connection would take no other statement: it is then as good as lost.
  if (!PQexitPipelineMode(m_connection)) ok = Broken(u"Unable to create query"_s, failure);
  if (commit || !ok) m_connection = nullptr;
  return ok;
}

void PgPipeline::End() {
  if (!m_connection) return;
  QSqlError ignored;
  // The failure is dropped because the caller rolls back anyway.
  Settle(false, ignored);
  m_connection = nullptr;
}

void PgPipeline::Abandon() {
  // Were the pointer kept, Carries could match a later connection at the same address.
  m_connection = nullptr;
  m_sent.clear();
}

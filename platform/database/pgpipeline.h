#pragma once

#include <QSqlError>

#include <vector>

struct pg_conn;

// A transaction's writes sent to the clinic server without waiting for each
// answer (libpq's pipeline mode): BEGIN, then each write as it comes, and the
// COMMIT, or a statement that needs its answer now, with one synchronisation,
// after which the answers are read in their order. A save so costs one round
// trip whatever its statements. The first failure is the outcome of the whole:
// the server runs nothing after it until the synchronisation.
class PgPipeline {
 public:
  // Carries the transaction begun on connection from now on: BEGIN goes first.
  // False, carrying nothing, where libpq cannot start a pipeline on it now.
  bool Begin(pg_conn* connection);
  // Whether this connection's transaction is carried, so a write may be sent.
  bool Carries(const pg_conn* connection) const { return m_connection && m_connection == connection; }
  // Whether answers wait to be read.
  bool Waiting() const { return !m_sent.empty(); }
  // Sends the execution of a prepared statement with its values (null: NULL).
  bool Send(const char* statement, int count, const char* const* values, QSqlError& failure);
  // Sends the COMMIT where commit is set, synchronises and reads every answer;
  // false with the first failure. After the commit, or a failure, nothing is carried.
  bool Settle(bool commit, QSqlError& failure);
  // Stops carrying, reading what is still on its way; the transaction itself is
  // the caller's to roll back.
  void End();
  // Forgets the connection without a word to it: it is being closed.
  void Abandon();

 private:
  enum class Sent { kWrite, kBegin, kCommit };
  bool Enter(QSqlError& failure);
  bool Broken(const QString& what, QSqlError& failure);

  pg_conn* m_connection = nullptr;
  std::vector<Sent> m_sent;  // the answers to read, in order
};

#pragma once

#include "db/accessaction.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// The access log as the clinic's administrator reads, checks and writes it, on a
// connection of its own (lumetra-admin): the rows in chain order, the chain
// checked link by link, and the rows of the administrator's own commands.
class AccessLogAudit {
 public:
  struct Row {
    QVariant nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj, hash;
    // Outside the chain: the connection's address and application_name, which a
    // clinic server records beside each row (NULL on an embedded database).
    QVariant adresse = {}, program = {};
  };
  struct Filter {
    int patient = -1;  // pasientnr1, or -1 for every patient
    QString user;      // login name, any case; empty for every user
    QString since;     // YYYY-MM-DD (UTC), empty for the whole log
  };
  struct Verdict {
    bool intact = false;
    qint64 checked = 0;    // rows that fit, in order, before the first that does not
    QVariant brokenRow;    // nr of the first row that does not fit
    QString why;
  };

  // The log against its copy at the clinic's log collector.
  struct Comparison {
    qint64 checked = 0;     // rows of the log found in the copy as they are
    QStringList findings;   // each row that does not fit, first the lowest
    QVariant firstRow;      // the number of the first row that does not fit
    QStringList outside;    // rows the database wrote for a change made without the program
    qint64 copied = 0;      // distinct rows in the copy
  };

  // server: the connection is to a clinic server (else an embedded database).
  static bool Read(QSqlDatabase& db, bool server, const Filter& filter, const std::function<void(const Row&)>& row,
                   QString& error);
  // False only when the log could not be read; the verdict says whether it fits.
  static bool Verify(QSqlDatabase& db, bool server, Verdict& verdict, QString& error);
  // Compares the log with the collector's files (lines of RFC 5424 messages,
  // SyslogFrame): each row altered, missing, added or out of order, the newest
  // rows removed, the log emptied or older than the copy. False only when a file
  // or the log could not be read.
  static bool Against(QSqlDatabase& db, bool server, const QStringList& files, Comparison& result, QString& error);
  // The detail of a row the clinic server writes for a change made without the program.
  static constexpr char kOutsideDetail[] = "skrevet av databasen: uten programmet";
  // A row for an administrator's command. On an embedded database the operating
  // system's user name is its user; a server names the session's role itself.
  static bool Write(QSqlDatabase& db, bool server, AccessAction action, const QString& detail, QString& error);
  // A row under the user given (a name typed at a refused login, say; empty for
  // none) on an embedded database, written on its connection without a login.
  static bool WriteAs(QSqlDatabase& db, AccessAction action, const QString& user, const QString& detail,
                      QString& error);
  // The rows of the action the workstation wrote in the last seconds, on an
  // embedded database (-1 when the log cannot be read).
  static int RecentRows(QSqlDatabase& db, AccessAction action, const QString& workstation, int seconds);

  // The link a row must carry after the previous row's link.
  static QString LinkOf(const QString& previous, const Row& row);
  // The fields of a row in the order of the CSV and of the chain, then the two
  // the server records beside the chain.
  static QStringList CsvHeader();
  static QString CsvLine(const Row& row);
};

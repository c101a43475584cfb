#pragma once

#include <QString>
#include <QStringList>

// The access log's table and the keys and triggers that keep stored examinations
// and the log honest, on each engine. On a clinic server the database itself
// links each row into the chain (a trigger running as the table's owner, one
// writer at a time) and writes the row for an examination stored or removed
// without the program; point rows belong to their header, join it only in the
// transaction that stores it and leave only with it.
class AccessLogSchema {
 public:
  // Embedded database: the table, triggers that refuse UPDATE and DELETE on it,
  // and point rows bound to their header (deleted with it).
  static QStringList SqliteStatements();
  // Clinic server, in the klinor schema.
  static QStringList ServerStatements();
  // The statements that bring existing tables to the keys above; the point table
  // is made again on the embedded engine (SQLite adds no foreign key to a table).
  static QStringList SqliteUpgradeStatements();
  static QStringList ServerUpgradeStatements();
  // A clinician's rights on the log (add rows, nothing else) and the columns of
  // the examination tables it may insert; %L is the role, as a literal.
  static constexpr char kClinicianGrant[] = "SELECT klinor.kliniker_tilgang(%L)";
  // The point table as new databases make it.
  static QString SqlitePointTable(const QString& name);
};

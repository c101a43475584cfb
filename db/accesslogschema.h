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
  // The schema step that brings them in, on an embedded database: the table,
  // triggers that refuse UPDATE and DELETE on it, and the point table made again
  // with its rows bound to their header (SQLite adds no foreign key to a table).
  static QStringList SqliteStep();
  // The same on a clinic server, in the klinor schema, with the clinicians' rights.
  static QStringList ServerStep();
  // The chain trigger's encoding written in place of a function call per field, on
  // a clinic server: the same bytes, the same links.
  static QStringList ServerChainInPlaceStep();
  // On a clinic server the rows of a change of data (stored, removed) are the
  // database's own, and a clinician's session writes only the rows of what a
  // workstation does, for itself; every row records the connection's address
  // and application_name beside the workstation the client names.
  static QStringList ServerOwnRowsStep();
  // The events a workstation's session logs itself on a clinic server.
  static QStringList ClientActions();
  // A clinician's rights on the log (add rows, nothing else) and the columns of
  // the examination tables it may insert; %L is the role, as a literal. A database
  // of an older schema version has none yet: its upgrade gives them.
  static constexpr char kClinicianGrant[] =
      "DO $$ BEGIN IF to_regprocedure('klinor.kliniker_tilgang(text)') IS NOT NULL THEN "
      "PERFORM klinor.kliniker_tilgang(%L); END IF; END $$";
};

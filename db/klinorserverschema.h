#pragma once

#include "platform/database/dbengine.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The klinor schema on a clinic server: tables, indexes, the examination number
// sequence, the user table and the schema version, made in an existing database
// by its administrator; and the login roles of the clinicians.
class KlinorServerSchema {
 public:
  // Creates the schema in the database of the administrator's connection; refuses
  // a database that holds one already. False with a message.
  static bool Create(QSqlDatabase& db, QString& error);
  // Creates a login role for the user with a SCRAM verifier of the password, the
  // grants a clinician needs and nothing more, and the user's row in klinor.bruker.
  static bool AddUser(QSqlDatabase& db, const QString& name, int number, const QString& password,
                      QString& error);
  // Takes back what a failed set-up made: the klinor schema with all it holds, and
  // the login roles named (those the set-up itself made; never one that was
  // there before). False with the server's reason for what could not be undone.
  static bool Remove(QSqlDatabase& db, const QStringList& madeRoles, QString& error);
  // Whether a name can be a clinician's role: a letter, then letters, digits or _.
  static bool IsRoleName(const QString& role);
  // Brings the klinor schema of the administrator's connection to the current
  // version in one transaction: the steps above its version, or none. applied
  // lists the steps taken. False with a message (and nothing changed) otherwise.
  static bool Upgrade(QSqlDatabase& db, QStringList& applied, QString& error);
  // The CREATE statements of a schema of the version, in order.
  static QStringList Statements(int version = DbEngine::kSchemaVersion);
};

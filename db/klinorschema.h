#pragma once

#include "platform/database/dbengine.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The embedded database's klinor schema: tables, indexes, the examination number
// sequence, the user table and the schema version.
class KlinorSchema {
 public:
  // Creates a new database file; refuses a path that exists. False with a message.
  static bool Create(const QString& path, QString& error);
  // Opens an existing database file (klinor attached); the caller removes the connection.
  static bool Open(const QString& connectionName, const QString& path, QString& error);
  // The same, but only a clinic database of the schema version this program
  // knows: not another SQLite file, not an older or a newer one.
  static bool OpenCurrent(const QString& connectionName, const QString& path, QString& error);
  // Adds a user with an argon2id hash of the password.
  static bool AddUser(QSqlDatabase& db, const QString& name, int number, const QString& password,
                      QString& error);
  // Brings an existing clinic database to the current schema version in one
  // transaction: the steps above its version, or none. applied lists the steps
  // taken. False with a message (and the file unchanged) otherwise.
  static bool Upgrade(const QString& path, QStringList& applied, QString& error);
  // The CREATE statements of a database of the version, in order (tests build
  // fixtures with them too, also of an older version).
  static QStringList Statements(int version = DbEngine::kSchemaVersion);
};

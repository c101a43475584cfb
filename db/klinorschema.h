#pragma once

#include <QString>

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
  // The CREATE statements, in order (tests build fixtures with them too).
  static QStringList Statements();
};

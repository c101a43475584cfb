#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;

// The engines a clinic database lives on.
enum class SchemaEngine { kSqlite, kPostgres };

// One step of the klinor schema from one version to the next, in both engines'
// SQL. A blocker query, where the step has one, gives a row of one text for each
// thing in the database that keeps the step from being applied (duplicates that a
// new unique index would refuse, say); the step is not applied while it gives any.
struct KlinorSchemaStep {
  int version = 0;  // the version the database has after the step
  QString what;     // what the step does, as lumetra-admin reports it
  QStringList sqlite;
  QStringList postgres;
  QString sqliteBlockers;
  QString postgresBlockers;
  QString blockedText;  // why the blockers stop the step; %1 is their list
  // The form of a blocker's line, bound to the blocker queries' one placeholder and
  // filled by the engine (%s each, as SQLite's printf and PostgreSQL's format take
  // them), in the run's language; empty where the queries bind nothing.
  QString blockerLine{};
};

// The klinor schema's steps above version 1, in order. A new database is made at
// version 1 and takes every step; an existing one takes the steps above its
// version (lumetra-admin upgrade). A change of the schema is one more entry at
// the end of the list in klinorschemasteps.cpp, and DbEngine::kSchemaVersion
// names its version.
class KlinorSchemaSteps {
 public:
  static constexpr int kFirstVersion = 1;

  static const std::vector<KlinorSchemaStep>& All();
  // The version after the last step.
  static int Current();
  // The statements of the steps above version from up to version to, in order.
  static QStringList Statements(SchemaEngine engine, int from, int to);

  // Applies the steps above from on the connection, in the caller's transaction;
  // each applied step's what is appended to applied. False with the reason (the
  // blockers' list, or the database's reason) when a step cannot be applied.
  static bool Apply(QSqlDatabase& db, SchemaEngine engine, int from, QStringList& applied, QString& error);
};

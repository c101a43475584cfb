#pragma once

#include <QString>

#include <cstdint>

class QSqlDatabase;

// The identity of a clinic database: 32 lower-case hex digits of random bits,
// made with the database (lumetra-admin create, demo, or the upgrade that
// brings the schema to the version with it) and never changed. A copy of the
// file keeps it; another clinic's database has another. An embedded file keeps
// it in klinor.klinikk and, as its first 32 bits, in the file header's
// application_id; a clinic server in klinor.skjema.
class ClinicIdentity {
 public:
  static constexpr int kLength = 32;

  // The header's application_id for the identity: its first eight hex digits
  // as a 32-bit number (two's complement where the top bit is set).
  static std::int32_t ApplicationId(const QString& identity);
  // Whether the text is an identity's form.
  static bool IsWellFormed(const QString& identity);

  // The identity of the database on the connection (klinor attached or the
  // klinor schema); on a file also checked against its header. False with the
  // reason where there is none or the two disagree.
  static bool Read(const QSqlDatabase& db, bool sqlite, QString& identity, QString& error);
  // Writes the file's identity into its header (on the caller's transaction).
  static bool StampFile(const QSqlDatabase& db, QString& error);
};

/*
 * Reads the stored clinic identity and, for an embedded file, ties it to the number in the file's
 * header. Read and StampFile both start from ReadStored, which demands a single row. Read then
 * compares the header with that row, while StampFile writes the header from it, so a file whose
 * header does not match yet has to be stamped before Read accepts it.
 */
#include "platform/database/clinicidentity.h"

#include "platform/system/uitext.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

QString ErrorOf(const QSqlQuery& q) {
  return (q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText())
      .simplified();
}

bool ReadStored(const QSqlDatabase& db, bool sqlite, QString& identity, QString& error) {
  QSqlQuery q(db);
  if (!q.exec(sqlite ? u"select identitet from klinor.klinikk"_s : u"select klinikk from klinor.skjema"_s)) {
    error = ErrorOf(q);
    return false;
  }
  if (!q.next()) {
    error = UI_TR("Lumetra", "databasen har ingen klinikkidentitet");
    return false;
  }
  identity = q.value(0).toString();
  // A second row counts as damage, since nothing would tell which of the two identities holds.
  if (q.next() || !ClinicIdentity::IsWellFormed(identity)) {
    error = UI_TR("Lumetra", "databasens klinikkidentitet er skadet");
    return false;
  }
  return true;
}

}  // namespace

// The unsigned value is reinterpreted because the header's number is signed: ffffffff gives -1.
// Text that is not hex gives 0, so both callers pass an identity ReadStored has checked.
std::int32_t ClinicIdentity::ApplicationId(const QString& identity) {
  return static_cast<std::int32_t>(identity.left(8).toUInt(nullptr, 16));
}

bool ClinicIdentity::IsWellFormed(const QString& identity) {
  static const QRegularExpression form(u"^[0-9a-f]{32}$"_s);
  return form.match(identity).hasMatch();
}

bool ClinicIdentity::Read(const QSqlDatabase& db, bool sqlite, QString& identity, QString& error) {
  QString stored;
  if (!ReadStored(db, sqlite, stored, error)) return false;
  if (sqlite) {
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA klinor.application_id"_s) || !q.next()) {
      error = ErrorOf(q);
      return false;
    }
    if (q.value(0).toLongLong() != ApplicationId(stored)) {
      error = UI_TR("Lumetra", "filens hode nevner en annen klinikk enn identiteten %1").arg(stored);
      return false;
    }
  }
  // Set only after the checks, so a failed read leaves the caller's identity as it was.
  identity = stored;
  return true;
}

bool ClinicIdentity::StampFile(const QSqlDatabase& db, QString& error) {
  QString identity;
  if (!ReadStored(db, true, identity, error)) return false;
  // A pragma takes no bound value; the number is the program's own.
  QSqlQuery q(db);
  if (q.exec(u"PRAGMA klinor.application_id = %1"_s.arg(ApplicationId(identity)))) return true;
  error = ErrorOf(q);
  return false;
}

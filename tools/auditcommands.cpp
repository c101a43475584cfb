/*
 * Reads the clinic's access log for lumetra-admin: lists it as CSV, or checks its hash-linked rows
 * and, on request, compares them with copies kept elsewhere. Both commands take the database as
 * their first argument and hand their work to one helper, which opens a server or file connection,
 * runs the work and clears up. Their result is the exit code: 0 for success, 1 for a failure or a
 * log that does not hold, 2 for arguments that do not fit. Two further functions write a row to
 * the log and report failure through their error text instead.
 */
#include "tools/auditcommands.h"

#include "db/accesslogaudit.h"
#include "db/klinorschema.h"
#include "platform/database/pgconnectid.h"
#include "platform/system/uitext.h"

#include <QDate>
#include <QFileInfo>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Returns 1 so that a caller can print the reason and end with the failure code in one statement.
int Fail(const QString& message) {
  std::cerr << "lumetra-admin: " << message.toStdString() << '\n';
  return 1;
}

// Runs work on a connection to the clinic database that connectId names.
int WithDatabase(const QString& connectId, const ServerAdmin::PasswordPrompt& prompt,
                 const std::function<int(QSqlDatabase&, bool server)>& work) {
  QString error;
  if (PgConnectId::IsServerId(connectId)) {
    ServerAdmin admin;
    if (!admin.Open(connectId, prompt, error)) return Fail(error);
    // The work runs while admin is still in scope, and db, declared after it, is destroyed first.
    QSqlDatabase db = admin.Database();
    return work(db, true);
  }
  if (!QFileInfo(connectId).isFile()) return Fail(UI_TR("Lumetra", "%1 finnes ikke.").arg(connectId));
  const QString name = u"lumetra-admin-audit"_s;
  int rc = 1;
  if (KlinorSchema::Open(name, connectId, error)) {
    // This handle must go out of scope before removeDatabase below: Qt warns and leaves queries
    // unusable when a connection is removed while still in use. The work must therefore keep no
    // copy of it or query on it.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    rc = work(db, false);
    db.close();
  } else {
    rc = Fail(error);
  }
  QSqlDatabase::removeDatabase(name);
  return rc;
}

}  // namespace

namespace AuditCommands {

int Audit(const QStringList& args, const ServerAdmin::PasswordPrompt& prompt) {
  if (args.isEmpty()) return 2;
  AccessLogAudit::Filter filter;
  // Options come in pairs after the database: with three arguments, i = 1 finds its value at 2;
  // with two, the option has no value and the result is 2. A repeated option keeps its last value.
  for (qsizetype i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return 2;
    const QString& option = args[i];
    const QString& value = args[i + 1];
    if (option == u"--patient"_s) {
      bool numeric = false;
      // toInt gives 0 for text that is no number, so the flag is what tells "abc" from patient 0,
      // which is accepted.
      filter.patient = value.toInt(&numeric);
      if (!numeric || filter.patient < 0) return Fail(UI_TR("Lumetra", "--patient tar et pasientnummer, ikke «%1».").arg(value));
    } else if (option == u"--user"_s) {
      filter.user = value.trimmed();
    } else if (option == u"--since"_s) {
      // Parsed only to refuse dates such as 2024-02-30; the filter keeps the text itself.
      if (!QDate::fromString(value, u"yyyy-MM-dd"_s).isValid())
        return Fail(UI_TR("Lumetra", "--since tar en dato ÅÅÅÅ-MM-DD, ikke «%1».").arg(value));
      filter.since = value;
    } else {
      return 2;
    }
  }
  return WithDatabase(args[0], prompt, [&](QSqlDatabase& db, bool server) {
    QString error;
    std::cout << AccessLogAudit::CsvHeader().join(u',').toStdString() << '\n';
    // Rows are printed as they are read, so a read that fails midway leaves a partial list on
    // stdout; the exit code and stderr tell it from a complete one.
    const bool ok = AccessLogAudit::Read(db, server, filter, [](const AccessLogAudit::Row& row) {
      std::cout << AccessLogAudit::CsvLine(row).toStdString() << '\n';
    }, error);
    std::cout.flush();
    return ok ? 0 : Fail(error);
  });
}

int Verify(const QStringList& args, const ServerAdmin::PasswordPrompt& prompt) {
  if (args.isEmpty()) return 2;
  const QStringList copies = args.mid(1);
  return WithDatabase(args[0], prompt, [&](QSqlDatabase& db, bool server) {
    AccessLogAudit::Verdict verdict;
    QString error;
    if (!AccessLogAudit::Verify(db, server, verdict, error)) return Fail(error);
    // Carries the chain's result past the comparison: a broken chain still lets the copies be
    // compared, and a copy that agrees does not turn the 1 back into 0.
    int rc = 0;
    if (verdict.intact) {
      std::cout << UI_TR("Lumetra", "Tilgangsloggens kjede er hel: %1 rader kontrollert.").arg(verdict.checked).toStdString()
                << '\n';
    } else {
      std::cout << UI_TR("Lumetra", "%1 rader kontrollert; rad %2 passer ikke: %3.")
                       .arg(verdict.checked)
                       .arg(verdict.brokenRow.toString(), verdict.why)
                       .toStdString()
                << '\n';
      rc = 1;
    }
    if (copies.isEmpty()) {
      std::cout << UI_TR("Lumetra",
                         "Bare kjedens egen sammenheng ble kontrollert: den som kan skrive i databasen, kan bygge en "
                         "kjede på nytt. Kontroller loggen mot loggsamlerens kopi med --against FIL.")
                       .toStdString()
                << '\n';
      return rc;
    }
    AccessLogAudit::Comparison comparison;
    if (!AccessLogAudit::Against(db, server, copies, comparison, error)) return Fail(error);
    // These rows are reported but leave the exit code alone; only findings make the comparison
    // fail.
    for (const QString& line : comparison.outside)
      std::cout << UI_TR("Lumetra", "Ikke i kopien, som den ikke skal være: %1.").arg(line).toStdString() << '\n';
    if (comparison.findings.isEmpty()) {
      std::cout << UI_TR("Lumetra", "Tilgangsloggen stemmer med loggsamlerens kopi: %1 rader funnet slik de ble sendt "
                                    "(%2 i kopien).")
                       .arg(comparison.checked)
                       .arg(comparison.copied)
                       .toStdString()
                << '\n';
      return rc;
    }
    std::cout << UI_TR("Lumetra", "Tilgangsloggen stemmer ikke med loggsamlerens kopi; den første raden som ikke passer, "
                                  "er rad %1:")
                     .arg(comparison.firstRow.toString())
                     .toStdString()
              << '\n';
    // At most 50 findings are listed: with 53, the line after them says that 3 more exist.
    for (const QString& line : comparison.findings.mid(0, 50)) std::cout << "  " << line.toStdString() << '\n';
    if (comparison.findings.size() > 50)
      std::cout << "  " << UI_TR("Lumetra", "... og %1 til").arg(comparison.findings.size() - 50).toStdString() << '\n';
    return 1;
  });
}

// Opens and closes a connection of its own, under another name than the audit commands use, so
// neither replaces the other's.
bool LogOnFile(const QString& path, AccessAction action, const QString& detail, QString& error) {
  const QString name = u"lumetra-admin-log"_s;
  bool ok = KlinorSchema::Open(name, path, error);
  if (ok) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    ok = AccessLogAudit::Write(db, false, action, detail, error);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

bool LogOnServer(QSqlDatabase& db, AccessAction action, const QString& detail, QString& error) {
  return AccessLogAudit::Write(db, true, action, detail, error);
}

}  // namespace AuditCommands

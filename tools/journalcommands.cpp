/*
 * Lists, stores and deletes the collected examinations in one clinic's journal, which is opened by
 * the session's clinic id. Listing and taking put files through the same check, so the line shown
 * for a file rests on the rule that decides whether it may be stored. Taking and discarding go on
 * past a failure, count what is left and turn that count into the exit code.
 */
#include "tools/journalcommands.h"

#include "db/orasession.h"
#include "exam/collectedjournal.h"
#include "exam/journalcheck.h"
#include "platform/system/uitext.h"

using namespace Qt::StringLiterals;

namespace {

// Both folders' files, those waiting first.
std::vector<CollectedJournal::Found> Everything(const CollectedJournal& journal) {
  std::vector<CollectedJournal::Found> found = journal.Read();
  for (const CollectedJournal::Found& f : journal.ReadAside()) found.push_back(f);
  return found;
}

QString Place(const CollectedJournal::Entry& entry) {
  return entry.aside ? UI_TR("Lumetra", "lagt til side") : UI_TR("Lumetra", "venter");
}

QString NotStored(const QString& name, const QString& why) {
  return UI_TR("Lumetra", "%1 ikke lagret: %2").arg(name, why);
}

}  // namespace

namespace JournalCommands {

QString StoredText(const QString& what, std::int32_t patient, std::int32_t examination) {
  return UI_TR("Lumetra", "Lagret %1 for pasient %2 som undersøkelse %3").arg(what).arg(patient).arg(examination);
}

int List(OraSession& session, std::ostream& out) {
  const CollectedJournal journal(session.ClinicId());
  for (const JournalCheck::Checked& c : JournalCheck::Run(session, Everything(journal)))
    out << Place(c.entry).toStdString() << '\t' << c.entry.name.toStdString() << '\t' << JournalCheck::Line(c).toStdString() << '\n';
  return 0;
}

int Take(OraSession& session, const QStringList& names, std::ostream& out, std::ostream& err) {
  const CollectedJournal journal(session.ClinicId());
  std::vector<CollectedJournal::Found> found = Everything(journal);
  // Starts as every name asked for. The filter below strikes out those it meets, so what remains
  // matches no file. Without names the filter is skipped and all files are considered.
  QStringList missing = names;
  if (!names.isEmpty())
    std::erase_if(found, [&](const CollectedJournal::Found& f) {
      missing.removeAll(f.entry.name);
      return !names.contains(f.entry.name);
    });
  int left = 0;
  for (const QString& name : missing) {
    err << "lumetra-admin: " << UI_TR("Lumetra", "%1 venter ikke og er ikke lagt til side").arg(name).toStdString()
        << '\n';
    ++left;
  }
  for (const JournalCheck::Checked& c : JournalCheck::Run(session, found)) {
    const QString& name = c.entry.name;
    // A file that does not pass is reported with the same text List prints for it, and the loop
    // goes on to the next.
    if (!c.Passes()) {
      err << "lumetra-admin: " << NotStored(name, JournalCheck::Line(c)).toStdString() << '\n';
      ++left;
      continue;
    }
    std::int32_t number = -1;
    QString reason;
    // Passing the check is not enough: storing can fail too, and then reason holds the
    // explanation. On success number is the examination's number in the printed line.
    if (!JournalCheck::Store(session, journal, c.entry, number, reason)) {
      err << "lumetra-admin: " << NotStored(name, reason).toStdString() << '\n';
      ++left;
      continue;
    }
    out << StoredText(name, c.entry.patient.number, number).toStdString() << '\n';
  }
  return left == 0 ? 0 : 1;
}

int Discard(OraSession& session, const QStringList& names, std::ostream& out, std::ostream& err) {
  const CollectedJournal journal(session.ClinicId());
  int left = 0;
  // Each name is tried by itself. With two names where the second fails, the first stays deleted
  // and the result is 1.
  for (const QString& name : names) {
    QString why;
    if (journal.Discard(name, &why)) {
      out << UI_TR("Lumetra", "Slettet %1").arg(name).toStdString() << '\n';
    } else {
      err << "lumetra-admin: " << why.toStdString() << '\n';
      ++left;
    }
  }
  return left == 0 ? 0 : 1;
}

}  // namespace JournalCommands

#include "tools/journalcommands.h"

#include "db/orasession.h"
#include "exam/collectedjournal.h"
#include "exam/journalcheck.h"

using namespace Qt::StringLiterals;

namespace {

// Both folders' files, those waiting first.
std::vector<CollectedJournal::Found> Everything(const CollectedJournal& journal) {
  std::vector<CollectedJournal::Found> found = journal.Read();
  for (const CollectedJournal::Found& f : journal.ReadAside()) found.push_back(f);
  return found;
}

const char* Place(const CollectedJournal::Entry& entry) { return entry.aside ? "set aside" : "waiting"; }

}  // namespace

namespace JournalCommands {

int List(OraSession& session, std::ostream& out) {
  const CollectedJournal journal(session.ClinicId());
  for (const JournalCheck::Checked& c : JournalCheck::Run(session, Everything(journal)))
    out << Place(c.entry) << '\t' << c.entry.name.toStdString() << '\t' << JournalCheck::Line(c).toStdString() << '\n';
  return 0;
}

int Take(OraSession& session, const QStringList& names, std::ostream& out, std::ostream& err) {
  const CollectedJournal journal(session.ClinicId());
  std::vector<CollectedJournal::Found> found = Everything(journal);
  QStringList missing = names;
  if (!names.isEmpty())
    std::erase_if(found, [&](const CollectedJournal::Found& f) {
      missing.removeAll(f.entry.name);
      return !names.contains(f.entry.name);
    });
  int left = 0;
  for (const QString& name : missing) {
    err << "lumetra-admin: " << name.toStdString() << " is neither waiting nor set aside\n";
    ++left;
  }
  for (const JournalCheck::Checked& c : JournalCheck::Run(session, found)) {
    const std::string name = c.entry.name.toStdString();
    if (!c.Passes()) {
      err << "lumetra-admin: " << name << " not stored: " << JournalCheck::Line(c).toStdString() << '\n';
      ++left;
      continue;
    }
    std::int32_t number = -1;
    QString reason;
    if (!JournalCheck::Store(session, journal, c.entry, number, reason)) {
      err << "lumetra-admin: " << name << " not stored: " << reason.toStdString() << '\n';
      ++left;
      continue;
    }
    out << "Stored " << name << " for patient " << c.entry.patient.number << " as examination " << number << '\n';
  }
  return left == 0 ? 0 : 1;
}

int Discard(OraSession& session, const QStringList& names, std::ostream& out, std::ostream& err) {
  const CollectedJournal journal(session.ClinicId());
  int left = 0;
  for (const QString& name : names) {
    QString why;
    if (journal.Discard(name, &why)) {
      out << "Discarded " << name.toStdString() << '\n';
    } else {
      err << "lumetra-admin: " << why.toStdString() << '\n';
      ++left;
    }
  }
  return left == 0 ? 0 : 1;
}

}  // namespace JournalCommands

/*
 * Runs one patient's pull from a PACS and reports on it. The pull calls back with each outcome,
 * and a flag set by the signal handler tells it to stop. Instances held back over a differently
 * spelled name are then split into taken and left. A second pass handles the taken ones, and its
 * counts are added to the first summary, from which the closing text and the exit code come.
 */
#include "tools/dicompullcommand.h"

#include "exam/dicom/dicompull.h"
#include "platform/system/uitext.h"
#include "tools/journalcommands.h"

#include <atomic>
#include <csignal>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Shared by the signal handler, which does nothing but set it, and the pull, which reads it
// through options.cancelled.
std::atomic<bool> g_stop{false};
extern "C" void OnSignal(int) { g_stop = true; }

void Print(std::ostream& out, std::ostream& err, std::int32_t patient, const DicomPullOutcome& o) {
  using Kind = DicomPullOutcome::Kind;
  // endl flushes each line, so progress shows during a long pull. A stored instance may carry a
  // reason as well, which goes to err.
  switch (o.kind) {
    case Kind::kStored:
      out << JournalCommands::StoredText(o.name, patient, o.lopenummer).toStdString() << std::endl;
      if (!o.reason.isEmpty()) err << "lumetra-admin: " << u"%1: %2"_s.arg(o.name, o.reason).toStdString() << std::endl;
      break;
    case Kind::kAlreadyHere:
      out << UI_TR("Lumetra", "Fantes allerede: %1").arg(o.name).toStdString() << std::endl;
      break;
    case Kind::kSpelling:
      out << UI_TR("Lumetra", "Venter: %1: %2").arg(o.name, o.reason).toStdString() << std::endl;
      break;
    case Kind::kRefused:
      err << "lumetra-admin: " << UI_TR("Lumetra", "%1 avvist: %2").arg(o.name, o.reason).toStdString() << std::endl;
      break;
  }
}

void Summary(std::ostream& out, const DicomPullSummary& s, const DicomPeer& pacs, std::int32_t patient) {
  QString text = UI_TR("Lumetra", "Fant %1 OPV-instanser av pasient %2 i %3: %4 nye lagret, %5 fantes allerede, %6 avvist")
                     .arg(s.found)
                     .arg(patient)
                     .arg(pacs.Text())
                     .arg(s.stored)
                     .arg(s.alreadyHere)
                     .arg(s.refused.size());
  if (!s.spelling.empty()) text += UI_TR("Lumetra", ", %1 venter fordi navnet er stavet annerledes").arg(s.spelling.size());
  if (s.cancelled) text += UI_TR("Lumetra", "; avbrutt, det som ble hentet før, er lagret");
  out << text.toStdString() << '\n';
}

}  // namespace

int DicomPullCommand::Run(OraSession& session, const DicomSettings& settings, const DicomPeer& pacs,
                          const Request& request, const Ask& ask, std::ostream& out, std::ostream& err) {
  // Cleared before the handlers are installed, so a signal that ended an earlier run does not stop
  // this one.
  g_stop = false;
  auto* const previousInt = std::signal(SIGINT, OnSignal);
  auto* const previousTerm = std::signal(SIGTERM, OnSignal);
  DicomPullOptions options;
  options.since = request.since;
  options.outcome = [&](const DicomPullOutcome& o) { Print(out, err, request.patient, o); };
  options.cancelled = [] { return g_stop.load(); };
  DicomPull pull(session, settings, pacs);
  DicomPullSummary summary = pull.Run(request.patient, options);
  // Spellings taken: named on the command line, or confirmed one by one on the terminal.
  std::vector<DicomSpelling> take, left;
  for (DicomSpelling& s : summary.spelling) {
    // An exact match with the spelling from the command line needs no question. Once the stop flag
    // is set nothing more is asked, and the remaining instances without a match are left.
    bool yes = !request.takeSpelling.isEmpty() && s.patientName == request.takeSpelling;
    if (!yes && ask && !g_stop)
      yes = ask(UI_TR("Lumetra", "%1: PACS staver navnet «%2», registeret «%3». Ta den inn som registerets pasient? [j/N] ")
                    .arg(s.name, s.delivered, s.registered));
    (yes ? take : left).push_back(std::move(s));
  }
  summary.spelling = std::move(left);
  if (!take.empty()) {
    const DicomPullSummary taken = pull.TakeSpelling(request.patient, take, options);
    summary.stored += taken.stored;
    summary.alreadyHere += taken.alreadyHere;
    summary.refused << taken.refused;
    summary.cancelled = summary.cancelled || taken.cancelled;
  }
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  if (!summary.ok) err << "lumetra-admin: " << summary.error.toStdString() << '\n';
  // A pull that failed after finding instances still gets its summary, since some may have been
  // stored by then.
  if (summary.ok || summary.found > 0) Summary(out, summary, pacs, request.patient);
  for (const DicomSpelling& s : summary.spelling)
    out << UI_TR("Lumetra", "For å ta inn %1 under registerets navn: %2 --take-spelling '%3'")
               .arg(s.name, request.command, s.patientName)
               .toStdString()
        << '\n';
  // With 3 found, 2 stored and 1 left for its spelling the result is 1; a cancelled pull also
  // gives 1.
  return summary.ok && summary.refused.isEmpty() && summary.spelling.empty() && !summary.cancelled ? 0 : 1;
}

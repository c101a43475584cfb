#include "tools/dicompullcommand.h"

#include "exam/dicom/dicompull.h"

#include <atomic>
#include <csignal>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

std::atomic<bool> g_stop{false};
extern "C" void OnSignal(int) { g_stop = true; }

void Print(std::ostream& out, std::ostream& err, const DicomPullOutcome& o) {
  using Kind = DicomPullOutcome::Kind;
  const std::string name = o.name.toStdString(), reason = o.reason.toStdString();
  switch (o.kind) {
    case Kind::kStored:
      out << "Stored " << name << " as examination " << o.lopenummer << std::endl;
      if (!o.reason.isEmpty()) err << "lumetra-admin: " << name << ": " << reason << std::endl;
      break;
    case Kind::kAlreadyHere:
      out << "Already here: " << name << std::endl;
      break;
    case Kind::kSpelling:
      out << "Left " << name << ": " << reason << std::endl;
      break;
    case Kind::kRefused:
      err << "lumetra-admin: refused " << name << ": " << reason << std::endl;
      break;
  }
}

void Summary(std::ostream& out, const DicomPullSummary& s, const DicomPeer& pacs, std::int32_t patient) {
  out << "Found " << s.found << " OPV instances of patient " << patient << " at " << pacs.Text().toStdString() << ": "
      << s.stored << " new stored, " << s.alreadyHere << " already here, " << s.refused.size() << " refused";
  if (!s.spelling.empty()) out << ", " << s.spelling.size() << " left for the spelling of the name";
  out << (s.cancelled ? "; cancelled, what was taken before stays stored\n" : "\n");
}

}  // namespace

int DicomPullCommand::Run(OraSession& session, const DicomSettings& settings, const DicomPeer& pacs,
                          const Request& request, const Ask& ask, std::ostream& out, std::ostream& err) {
  g_stop = false;
  auto* const previousInt = std::signal(SIGINT, OnSignal);
  auto* const previousTerm = std::signal(SIGTERM, OnSignal);
  DicomPullOptions options;
  options.since = request.since;
  options.outcome = [&](const DicomPullOutcome& o) { Print(out, err, o); };
  options.cancelled = [] { return g_stop.load(); };
  DicomPull pull(session, settings, pacs);
  DicomPullSummary summary = pull.Run(request.patient, options);
  // Spellings taken: named on the command line, or confirmed one by one on the terminal.
  std::vector<DicomSpelling> take, left;
  for (DicomSpelling& s : summary.spelling) {
    bool yes = !request.takeSpelling.isEmpty() && s.patientName == request.takeSpelling;
    if (!yes && ask && !g_stop)
      yes = ask(u"%1: the PACS spells the name \"%2\", the register \"%3\". Take it as the register's patient? [y/N] "_s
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
  if (summary.ok || summary.found > 0) Summary(out, summary, pacs, request.patient);
  for (const DicomSpelling& s : summary.spelling)
    out << "To take " << s.name.toStdString() << " under the register's name: " << request.command.toStdString()
        << " --take-spelling '" << s.patientName.toStdString() << "'\n";
  return summary.ok && summary.refused.isEmpty() && summary.spelling.empty() && !summary.cancelled ? 0 : 1;
}

#include "app/pacspull.h"

#include "acquisition/cprogressdlg.h"
#include "app/clumapp.h"
#include "app/clumdoc.h"
#include "db/orasession.h"
#include "display/updatehint.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/identitycomparison.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"
#include "res/resource.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {
// The open document when it is still the patient's and takes examinations.
CLUMDoc* OpenDoc(CLUMApp& app, std::int32_t patient) {
  CLUMDoc* doc = app.m_pPatientDoc;
  return doc && doc->Patient().pasientnr1 == patient && !doc->IsLeaving() ? doc : nullptr;
}

// One pull beside its progress window. Each stored instance joins the open
// series as it comes; unseen counts those the series could not show.
// A database gone between two instances (a file moved away, a server lost)
// stops the pull there: each of the rest would fail the same way. gone says why.
DicomPullSummary WithProgress(CLUMApp& app, std::int32_t patient, const std::function<bool()>& stop, int& unseen,
                              QString& gone, const std::function<DicomPullSummary(const DicomPullOptions&)>& run) {
  CProgressDlg progress(IDS_HENT_FRA_PACS);
  progress.SetCancellable();
  progress.Create(nullptr);
  progress.SetRange(0, 0);  // moving until the PACS has said how many there are
  progress.SetText(UI_TR("Lumetra", "Spør PACS …"));
  progress.PumpMessages();  // shown, and the menu it came from gone, before the PACS is asked
  DicomPullOptions options;
  options.progress = [&](int done, int total) {
    progress.SetRange(0, total);
    progress.m_progress->setValue(done);
    progress.UpdatePercent(done);
    progress.PumpMessages();
  };
  options.outcome = [&](const DicomPullOutcome& outcome) {
    if (outcome.kind == DicomPullOutcome::Kind::kStored) {
      CLUMDoc* doc = OpenDoc(app, patient);
      if (doc && doc->JoinStored(outcome.lopenummer)) doc->UpdateAllViews(nullptr, HintExaminationsChanged);
      else ++unseen;
    }
    progress.PumpMessages();
  };
  options.cancelled = [&] {
    progress.PumpMessages();
    if (progress.Cancelled() || (stop && stop())) return true;
    if (OraRevive(app.Session())) return false;
    gone = OraErrorText(u"DicomPull"_s, app.Session());
    return true;
  };
  // While the PACS is waited for the window repaints and takes the Cancel, which
  // the pull reads at the next instance; the main window stays disabled.
  options.waiting = [&] { progress.PumpMessages(); };
  // What the open patient holds collected is stored from there, never a second time from the PACS.
  options.held = [&](const ExaminationRecord& record) {
    const CLUMDoc* doc = OpenDoc(app, patient);
    return doc && doc->HoldsCollected(record);
  };
  DicomPullSummary summary = run(options);
  progress.DestroyWindow();
  return summary;
}

QString UnseenNote(int unseen) {
  if (unseen == 0) return {};
  return u"\n\n"_s + UI_TR("Lumetra", "%1 av de lagrede undersøkelsene vises ikke i serien nå (serien har ikke plass "
                                      "til dem, eller de kunne ikke leses tilbake). De er lagret hos pasienten.")
                         .arg(unseen);
}

// The counts, then each refused instance with its reason, then what the series does not show.
QString SummaryText(const DicomPullSummary& summary, int unseen, const QString& gone) {
  // A PACS that could not be asked has nothing to count: its failure alone.
  QString text = !summary.ok && summary.found == 0 && !summary.error.isEmpty() ? summary.error : summary.Text();
  if (!gone.isEmpty()) text += u"\n\n"_s + UI_TR("Lumetra", "Databasen kan ikke nås: %1").arg(gone);
  if (!summary.refused.isEmpty()) {
    QStringList lines = summary.refused.mid(0, 20);
    if (summary.refused.size() > 20) lines << UI_TR("Lumetra", "… og %1 til").arg(summary.refused.size() - 20);
    text += u"\n\n"_s + lines.join(u'\n');
  }
  return text + UnseenNote(unseen);
}

void ShowSummary(const DicomPullSummary& summary, int unseen, const QString& gone) {
  ShowMessage(SummaryText(summary, unseen, gone), MsgButtons::Ok,
              summary.ok && summary.refused.isEmpty() && gone.isEmpty() ? MsgIcon::Information : MsgIcon::Warning);
}
}  // namespace

bool PacsPull::Configured(const QString& profile) {
  DicomPeer pacs;
  return DicomPull::PacsOf(DicomSettings::FromProfile(profile), pacs);
}

QString PacsPull::SpellingQuestion(const std::vector<DicomSpelling>& spelling, const QString& patient) {
  // Each pair of spellings once, in the order the PACS gave them.
  QStringList pairs;
  for (const DicomSpelling& s : spelling) {
    const QString pair = UI_TR("Lumetra", "«%1» i PACS, «%2» i registeret").arg(s.delivered, s.registered);
    if (!pairs.contains(pair)) pairs << pair;
  }
  if (spelling.size() == 1)
    return UI_TR("Lumetra", "Én undersøkelse i PACS har navnet skrevet annerledes enn i registeret; fødselsdatoen "
                            "stemmer:\n%1\n\nTa den inn hos %2?")
        .arg(pairs.join(u'\n'), patient);
  return UI_TR("Lumetra", "%1 undersøkelser i PACS har navnet skrevet annerledes enn i registeret; fødselsdatoen "
                          "stemmer:\n%2\n\nTa dem inn hos %3?")
      .arg(QString::number(spelling.size()), pairs.join(u'\n'), patient);
}

void PacsPull::Run(CLUMApp& app, const std::function<bool()>& stop) {
  CLUMDoc* doc = app.m_pPatientDoc;
  if (!doc || doc->IsBusy() || doc->IsLeaving()) return;
  const DicomSettings settings = DicomSettings::FromProfile(app.ProfilePath());
  DicomPeer pacs;
  if (!DicomPull::PacsOf(settings, pacs)) return;  // the command is offered only with a PACS
  const std::int32_t patient = doc->Patient().pasientnr1;
  const QString who = IdentityComparison::Describe(doc->RegisterIdentity());
  DicomPull pull(app.Session(), settings, pacs);
  int unseen = 0;
  QString gone;
  const DicomPullSummary summary = WithProgress(app, patient, stop, unseen, gone,
                                                [&](const DicomPullOptions& o) { return pull.Run(patient, o); });
  // Closing, or the database gone: what differs in its spelling stays in the PACS, unasked.
  if (summary.spelling.empty() || !gone.isEmpty() || (stop && stop())) {
    ShowSummary(summary, unseen, gone);
    return;
  }
  Message ask;
  ask.text = SummaryText(summary, unseen, gone) + u"\n\n"_s + SpellingQuestion(summary.spelling, who);
  ask.buttons = MsgButtons::YesNo;
  ask.icon = MsgIcon::Question;
  ask.safe = MsgAnswer::No;  // another person's fields would join the patient
  if (ShowMessage(std::move(ask)) != MsgAnswer::Yes || (stop && stop())) return;
  unseen = 0;
  const DicomPullSummary taken =
      WithProgress(app, patient, stop, unseen, gone,
                   [&](const DicomPullOptions& o) { return pull.TakeSpelling(patient, summary.spelling, o); });
  ShowSummary(taken, unseen, gone);
}

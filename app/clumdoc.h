#pragma once

#include "display/seriesdocument.h"
#include "exam/collectedjournal.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/patientidentity.h"
#include "exam/sourcedevice.h"
#include "exam/trendchoices.h"
#include "patients/patientrecord.h"
#include "platform/framework/cdocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct ExaminationRecord;
struct OraSession;

// The open patient: the patient record and the series of examinations, stored
// and collected.
class CLUMDoc : public CDocument, public SeriesDocument {
 public:
  CTorvaDataController& GetController() override { return m_controller; }
  const CTorvaDataController& GetController() const { return m_controller; }
  PatientRecord& Patient() { return m_patient; }

  // Reads the patient record; true when the read failed.
  bool ReadPatient();
  void SetPatientTitle();
  // Adds the patient's stored examinations. False, with the database's reason
  // shown, when the database did not deliver them: nothing was added.
  bool LoadExaminations();
  // Stamps the record with the patient's name and birth date and adds it.
  bool AddExamination(ExaminationRecord& record, std::int32_t lopenummer);
  // The same without a message: what became of the record.
  CTorvaDataController::AddResult OfferExamination(ExaminationRecord& record, std::int32_t lopenummer);
  // The patient's name and birth date into the record, and for a stored one its source.
  void Stamp(ExaminationRecord& record, std::int32_t lopenummer) const;
  // Whether the series holds the record's eye and test moment collected, not stored yet.
  bool HoldsCollected(const ExaminationRecord& record) const;
  // An examination stored for this patient beside the series (one taken from the
  // PACS) joins it as stored, with its source device's index; false when the
  // series cannot show it (it could not be read, or has no room for its moment).
  bool JoinStored(std::int32_t lopenummer);
  // A collected examination (a delivery, a paste): stamped, kept in the journal
  // on this machine's disk and then added. What became of it; kept is false (with
  // the reason in why) when the disk did not take it, and it is not added. A gate,
  // when given, runs once the record is admitted and kept, just before it joins:
  // a reason from it refuses the record (kept false, why the reason) and the
  // journal lets go of it again.
  struct Collected {
    CTorvaDataController::AddResult result = CTorvaDataController::AddResult::Added;
    bool kept = true;
    QString why;
    bool Taken() const { return kept && result == CTorvaDataController::AddResult::Added; }
  };
  // Whether a record whose delivered identity differs from the patient's joins
  // marked (a perimeter's: stored only after a question at the save) or as the
  // user confirmed it (a paste the user said Ja to).
  enum class Identity { Mark, Confirmed };
  // What came with it (its worklist booking, the device it came from) is kept
  // with it and stored with it.
  Collected Collect(ExaminationRecord& record, const std::function<QString()>& gate = {},
                    Identity identity = Identity::Mark, const ExaminationOrigin& origin = {});
  // The open patient as the register has them.
  PatientIdentity RegisterIdentity() const;
  // The examinations joined with another identity, for the pages: one line each,
  // the record's moment key, a tab and who it names.
  QString IdentityMarks() const;
  // The imported examinations whose source device reported a visual field index,
  // for the pages: one line each, the record's moment key, a tab and the index.
  QString DeviceVfis() const;
  // The source device of an examination of the series, none when it named none.
  const SourceDevice* DeviceOf(const ExaminationRecord& record) const;
  // The question before an examination marked as another's is stored.
  QString IdentityQuestion(const ExaminationRecord& record, const PatientIdentity& delivered) const;
  // Adds whole records in order (a paste), each kept in the journal; refusals
  // give one message for the batch. Returns how many were added; false in kept
  // when the journal refused one (those after it are not offered).
  int AddExaminations(const QByteArray& records, bool* kept = nullptr);
  // The record leaves the series unstored (removed by the user): its journal file goes too.
  void ForgetCollected(const ExaminationRecord& record) const;
  // Stores the examinations not yet stored; true when none is left unstored but
  // those the user would not store as this patient's (marked as another's).
  // Refused (false) while the document is already asking or saving. With
  // stored, how many were stored goes there instead of into a notice (a
  // failure is shown either way).
  bool SaveCollected(int* stored = nullptr);
  // Offers the examinations that the journal holds for this patient from an
  // earlier run or an earlier opening: stored on Yes, thrown away only when No is
  // confirmed. True when they were taken into the series.
  bool OfferWaiting();
  // Takes the journal's examinations of this patient into the series without
  // asking, once they are checked (what may not be stored is set aside and
  // named); gives how many it took. Those the database holds already are added
  // to known, or without it told in a notice.
  int TakeWaiting(int* known = nullptr);
  // The notice about examinations the database held already.
  static QString KnownNotice(int known);
  // What a save left collected because the user would not store it as this
  // patient's, and that it is offered again; how many such the series holds.
  static QString UnconfirmedNotice(int count);
  int UnconfirmedCount() const;
  // The confirmation before collected examinations are thrown away for good.
  static QString DiscardQuestion(int count);
  // The notice of an opening that shows only the newest of the stored examinations.
  static QString OlderLeftOutText(int stored, int older);
  // How many older stored examinations the opening left out of the series.
  int OlderLeftOut() const { return m_olderLeftOut; }
  // While the save question is open or a save runs, messages still run (the
  // progress window pumps them): closing, another save and removing wait.
  bool IsBusy() const { return m_busy; }
  // While the document asks its save question and closes, it takes no new
  // examinations: they would leave with it.
  bool IsLeaving() const { return m_leaving; }
  void ShowAnalysisView(bool create) override;
  bool LogPrintout(const QString& analysis, CTorvaDataController::Page page, bool preview = false) override;
  QString TrendChoicesText() const override;
  bool ChooseForTrend(int entry, int action, const QString& reason) override;
  // Reads the trend choices of the patient's stored examinations again; false
  // (with the reason shown) when they cannot be read.
  bool ReadTrendChoices();
  const std::vector<TrendChoice>& TrendChoicesOfPatient() const { return m_trendChoices; }

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  bool SaveModified() override;
  void OnCloseDocument() override;

 private:
  // The source device of a stored, imported examination, kept for the pages.
  void KeepDevice(OraSession& session, const ExaminationRecord& record, std::int32_t lopenummer);
  // What one save did.
  struct SaveOutcome {
    int stored = 0;
    int failed = 0;        // not stored when it ended, tried or not
    bool unavailable = false;  // the database as a whole could not take them
    QStringList reasons;   // the database's reasons, each once
    int unconfirmed = 0;   // marked as another's and not confirmed: left collected
  };
  SaveOutcome StoreUnstored();
  // The journal's examinations of this patient that the series does not hold;
  // those it holds as stored are cleared from the journal and counted in known.
  std::vector<CollectedJournal::Entry> Waiting(int* known) const;
  // The one message of a save that left examinations unstored.
  QString FailureText(const SaveOutcome& outcome) const;
  // "Lagre innsamlet perimetri ?" with the patient and how many wait.
  QString SaveQuestion() const;
  // The questions at close; true when the document may close.
  bool AskAndStore();
  // Throws the unstored examinations away, from the series and the journal.
  void DiscardUnstored();

  PatientRecord m_patient;
  std::vector<TrendChoice> m_trendChoices;
  // The source devices of the series' stored examinations, by the pages' moment
  // key (the test moment, eye, device and program): read with them, and kept at
  // the save of a collected one (the collected ones' are in their origins).
  std::map<QString, SourceDevice> m_devices;
  CTorvaDataController m_controller;
  bool m_busy = false;
  int m_olderLeftOut = 0;
  bool m_leaving = false;
  // The latest save found the database unavailable, for this reason.
  bool m_unavailable = false;
  QString m_unavailableReason;
};

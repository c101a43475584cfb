/*
 * Holds one open patient's perimetry examinations and moves them between the database, a journal
 * on the local disk and the views. Stored examinations are read into a series; a newly collected
 * one is stamped with the patient, written to the journal if there is one, and then added to the
 * series with number -1, which marks it as not stored. A save writes those to the database, gives
 * each its number and clears its journal entry. The patient must be read first, since title,
 * stamps, identity comparison and journal entries all draw on it. A busy flag keeps saving,
 * closing and the offer of waiting examinations from running inside one another while a dialog is
 * open.
 */
#include "app/clumdoc.h"

#include "acquisition/cprogressdlg.h"
#include "app/clumapp.h"
#include "db/accesslog.h"
#include "db/orasession.h"
#include "display/cdatashowview.h"
#include "display/updatehint.h"
#include "controls/charts/pageidentity.h"
#include "exam/collectedjournal.h"
#include "exam/dicom/opvreader.h"
#include "exam/sourcedevicestore.h"
#include "exam/identitycomparison.h"
#include "exam/journalcheck.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "controls/analysis/trendselection.h"
#include "patients/dateconverter.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/system/cp1252.h"
#include "platform/framework/cview.h"
#include "platform/database/dberrorhandle.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"
#include "res/resource.h"

#include <QPrinterInfo>
#include <QStringList>

#include <cstring>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Null when there is no application object. Callers decide for themselves what that means: loading
// counts as done, while a save counts as failed with every examination still waiting.
OraSession* SessionOf() {
  CLUMApp* app = CLUMApp::Current();
  return app ? &app->Session() : nullptr;
}

// What a finished save tells.
QString StoredText(int stored) {
  return stored == 1 ? UI_TR("Lumetra", "1 undersøkelse ble lagret.")
                     : UI_TR("Lumetra", "%1 undersøkelser ble lagret.").arg(stored);
}

QString UnconfirmedText(int count) {
  return UI_TR("Lumetra", "Ikke lagret fordi identiteten avviker og ikke ble bekreftet: %1. De er fortsatt "
                          "innsamlet og tatt vare på på denne maskinen.")
      .arg(count);
}

QString KnownText(int known) {
  return UI_TR("Lumetra", "%1 av de innsamlede undersøkelsene fantes fra før i databasen og ble ikke lagret på nytt.")
      .arg(known);
}

// Added shows nothing, so a result can be passed on without testing it first. The texts for an
// invalid moment and a full series are built from the record, so it must be the one that was
// refused.
void ShowRefusal(CTorvaDataController::AddResult result, const ExaminationRecord& record) {
  using R = CTorvaDataController::AddResult;
  switch (result) {
    case R::Added: return;
    case R::InvalidMoment:
      ShowMessage(CTorvaDataController::InvalidMomentText(record), MsgButtons::Ok, MsgIcon::None);
      return;
    case R::Duplicate:
      ShowMessage(UI_TEXT("Lumetra", "Denne perimetri undersøkelse finnes fra før !!"), MsgButtons::YesNo,
                  MsgIcon::Question);
      return;
    case R::Full: ShowMessage(CTorvaDataController::FullText(record), MsgButtons::Ok, MsgIcon::Warning); return;
  }
}
}  // namespace

// Takes the count before trimming and the count left out, and works out the number shown: 210
// stored and 12 older gives 198 shown.
QString CLUMDoc::OlderLeftOutText(int stored, int older) {
  return UI_TR("Lumetra", "Pasienten har %1 lagrede undersøkelser, flere enn serien har plass til (høyst %2 "
                          "oppføringer). De %3 nyeste vises, med plass til dagens nye; de %4 eldste vises ikke, men er "
                          "fortsatt lagret.")
      .arg(stored)
      .arg(CTorvaDataController::kMaxEntries)
      .arg(stored - older)
      .arg(older);
}

QString CLUMDoc::DiscardQuestion(int count) {
  return UI_TR("Lumetra", "Innsamlede undersøkelser som ikke er lagret (antall: %1), slettes for godt og kan ikke "
                          "hentes tilbake. Slette dem?")
      .arg(count);
}

// Without a session the patient stays as it is and the read counts as successful; false comes only
// from a read that was tried.
bool CLUMDoc::ReadPatient() {
  OraSession* session = SessionOf();
  return session ? m_patient.Read(*session) : true;
}

// The names are held as Windows-1252 bytes and must be converted, or Norwegian letters would be
// garbled. The save questions name the patient by this title, so set it again whenever the patient
// is read anew.
void CLUMDoc::SetPatientTitle() {
  // A patient without a registered birth date has no "f." in the title.
  const QString born = DateConverter::DisplayFromDDMMYYYY(QString::fromLatin1(m_patient.fodselsdato)).trimmed();
  SetTitle(FromCp1252(QByteArray(m_patient.fornavn)) + u' ' + FromCp1252(QByteArray(m_patient.etternavn)) +
           (born.isEmpty() ? QString() : UI_TR("Lumetra", "  f.") + born));
}

// False only when the series as a whole could not be read. Single examinations that are
// unreadable, refused or too old for the series are reported to the user, and the result is still
// true with the rest in place.
bool CLUMDoc::LoadExaminations() {
  OraSession* session = SessionOf();
  if (!session) return true;
  // An examination the database delivers only in part (a damaged page, a row it
  // cannot give) is named, never shown as a partial field; a series it does not
  // deliver is never shown as a patient without examinations.
  PerimetriSeries series = ReadPerimetriSeries(*session, m_patient.pasientnr1);
  if (series.Failed()) {
    ShowMessage(UI_TR("Lumetra", "Pasientens undersøkelser kunne ikke leses fra databasen.") + u'\n' + series.failure,
                MsgButtons::Ok, MsgIcon::Error);
    return false;
  }
  // More than the series holds: the newest, with room for today's, and the user is told.
  const std::size_t stored = series.items.size();
  // The total is taken before this call because KeepNewest shortens the list; the notice further
  // down needs both the total and the number left out.
  const int older = m_olderLeftOut = CTorvaDataController::KeepNewest(series.items);
  // An imported examination's device is read beside it: the pages show its own index.
  for (const ExaminationItem& item : series.items) KeepDevice(*session, item.record, item.lopenummer);
  // Devices and stamps must be done before the batch below, which takes the list by move;
  // series.items is not to be used after that.
  for (ExaminationItem& item : series.items) Stamp(item.record, item.lopenummer);
  // One batch builds the rows once; the records it refuses are told of in order,
  // as if added one by one.
  std::vector<ExaminationItem> refused;
  const std::vector<CTorvaDataController::AddResult> results = m_controller.TryAddBatch(std::move(series.items), &refused);
  // Results has one element for each record offered, refused only those turned down, in the same
  // order. With Added, Duplicate, Added, Full the second result goes with refused[0] and the
  // fourth with refused[1], so the index advances only on a refusal.
  std::size_t next = 0;
  for (CTorvaDataController::AddResult result : results) {
    if (result != CTorvaDataController::AddResult::Added) ShowRefusal(result, refused[next++].record);
  }
  if (older > 0) ShowNotice(OlderLeftOutText(static_cast<int>(stored), older));
  ReadTrendChoices();
  // Unreadable examinations are reported last, after the readable ones are in the series, and do
  // not make the load fail.
  if (series.unreadable.empty()) return true;
  QStringList unreadable;
  for (std::int32_t number : series.unreadable) unreadable << QString::number(number);
  QString text =
      (unreadable.size() == 1
           ? UI_TR("Lumetra", "Undersøkelse nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke.")
           : UI_TR("Lumetra", "Undersøkelsene nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke."))
          .arg(unreadable.join(u", "_s));
  if (!series.reason.isEmpty()) text += u'\n' + series.reason;
  ShowMessage(text, MsgButtons::Ok, MsgIcon::Error);
  return true;
}

// Overwrites the name and birth date the record carried with those of the open patient. Whoever
// needs the delivered identity must read it before this call, as Collect and TakeWaiting do.
void CLUMDoc::Stamp(ExaminationRecord& record, std::int32_t lopenummer) const {
  const QByteArray stamp = m_patient.NameStamp();
  const std::string_view text(stamp.constData(), static_cast<std::size_t>(stamp.size()));
  // The two name fields differ in length, so the same stamp is cut differently for each; a stamp
  // shorter than 62 characters is passed whole, as substr stops at the end.
  SetRecordText(record.PatientName, text.substr(0, 62));
  SetRecordText(record.TestIdfPatientName, text);  // cut after 31 characters
  record.PatientBirthDay = static_cast<std::int16_t>(m_patient.fodselsdag);
  record.PatientBirthMonth = static_cast<std::int16_t>(m_patient.fodselsmaaned);
  record.PatientBirthYear = static_cast<std::int16_t>(m_patient.fodselsaar);
  // Only a record with a database number gets this mark; with -1 the field keeps the value it came
  // with.
  if (lopenummer >= 0) record.SourceMark = 4;
}

// Looks up the source device only for records whose memory version marks them as imported, which
// spares a database read for the others. A missing or empty device leaves m_devices untouched, so
// an entry found there has content.
void CLUMDoc::KeepDevice(OraSession& session, const ExaminationRecord& record, std::int32_t lopenummer) {
  if (record.MemoryVersion != OpvReader::kImportedMemoryVersion) return;
  std::optional<SourceDevice> device = SourceDeviceStore::Read(session, lopenummer);
  if (device && !device->Empty()) m_devices[PageIdentity::MomentKey(record)] = std::move(*device);
}

// Tells whether the series already has this examination among those not stored. Stored ones are
// passed over, and a record without a valid moment is never held.
bool CLUMDoc::HoldsCollected(const ExaminationRecord& record) const {
  const auto key = CTorvaDataController::DateTimeKey(record);
  if (!key) return false;
  for (int i = 0; i < m_controller.ItemCount(); ++i) {
    const ExaminationItem& item = m_controller.ItemAt(i);
    // The eye is compared as well as the moment, so a record of the other eye at the same time
    // does not count as the same examination.
    if (item.lopenummer == -1 && item.record.TestIdfEye == record.TestIdfEye &&
        CTorvaDataController::DateTimeKey(item.record) == key)
      return true;
  }
  return false;
}

// Reads one stored examination whole and adds it to the open series. False covers no session, a
// failed read and a refusal alike, and no message is shown here. The device is kept only after the
// record was accepted, so a refused one leaves nothing behind.
bool CLUMDoc::JoinStored(std::int32_t lopenummer) {
  OraSession* session = SessionOf();
  ExaminationRecord record{};
  if (!session || !ReadPerimetriWhole(*session, lopenummer, &record)) return false;
  if (OfferExamination(record, lopenummer) != CTorvaDataController::AddResult::Added) return false;
  KeepDevice(*session, record, lopenummer);
  return true;
}

CTorvaDataController::AddResult CLUMDoc::OfferExamination(ExaminationRecord& record, std::int32_t lopenummer) {
  Stamp(record, lopenummer);
  return m_controller.TryAdd(record, lopenummer);
}

// False means one thing only: the examination was there already. Every other outcome returns true,
// including an invalid moment, a full series and a failure to keep it on this machine, since the
// user has been told by then.
bool CLUMDoc::AddExamination(ExaminationRecord& record, std::int32_t lopenummer) {
  // Every examination in the series that is not stored is in the journal too.
  CTorvaDataController::AddResult result = CTorvaDataController::AddResult::Added;
  if (lopenummer < 0) {
    // Collect's kept must be tested before its result: when the journal write fails, the result
    // still says Added from the earlier check although nothing was added.
    const Collected collected = Collect(record);
    if (!collected.kept) {
      ShowMessage(UI_TR("Lumetra", "Undersøkelsen kunne ikke tas vare på på denne maskinen (%1) og ble ikke lagt til.")
                      .arg(collected.why),
                  MsgButtons::Ok, MsgIcon::Warning);
      return true;  // told, as a refusal with its own message
    }
    result = collected.result;
  } else {
    result = OfferExamination(record, lopenummer);
  }
  ShowRefusal(result, record);
  return result != CTorvaDataController::AddResult::Duplicate;
}

// Describes the open patient in the form that delivered identities are compared with. Sex code 1
// becomes M and 2 becomes F; any other code gives an empty string instead of a guess.
PatientIdentity CLUMDoc::RegisterIdentity() const {
  const QString born = QString::fromLatin1(m_patient.fodselsdato);
  return IdentityComparison::OfRegister(FromCp1252(QByteArray(m_patient.etternavn)),
                                        FromCp1252(QByteArray(m_patient.fornavn)),
                                        QDate(m_patient.fodselsaar, m_patient.fodselsmaaned, m_patient.fodselsdag),
                                        m_patient.kjonn == 1 ? u"M"_s : m_patient.kjonn == 2 ? u"F"_s : QString());
}

// One line for each examination whose device supplied an index: the moment key, a tab, and the
// value with two decimals, so 97.5 is written as 97.50. Examinations without one are left out, and
// the text is empty if none has it.
QString CLUMDoc::DeviceVfis() const {
  QStringList lines;
  for (int k = 0; k < m_controller.ItemCount(); ++k) {
    const ExaminationRecord& record = m_controller.ItemAt(k).record;
    if (const SourceDevice* device = DeviceOf(record); device && device->vfi)
      lines << PageIdentity::MomentKey(record) + u'\t' + QString::number(*device->vfi, 'f', 2);
  }
  return lines.join(u'\n');
}

// Looks first at the origin kept with a collected examination, then at the devices kept for stored
// ones. StoreUnstored copies the device from the first place to the second, so the answer stays
// the same across a save. The pointer leads into that storage; do not hold it while the series
// changes.
const SourceDevice* CLUMDoc::DeviceOf(const ExaminationRecord& record) const {
  if (const ExaminationOrigin* origin = m_controller.OriginOf(record); origin && !origin->device.Empty())
    return &origin->device;
  const auto found = m_devices.find(PageIdentity::MomentKey(record));
  return found != m_devices.end() ? &found->second : nullptr;
}

// Same line form as DeviceVfis, but with a description of the delivered identity, and only for
// examinations marked as differing from the open patient.
QString CLUMDoc::IdentityMarks() const {
  QStringList lines;
  for (int k = 0; k < m_controller.ItemCount(); ++k) {
    const ExaminationRecord& record = m_controller.ItemAt(k).record;
    if (const PatientIdentity* delivered = m_controller.DifferingIdentity(record))
      lines << PageIdentity::MomentKey(record) + u'\t' + IdentityComparison::Describe(*delivered);
  }
  return lines.join(u'\n');
}

QString CLUMDoc::IdentityQuestion(const ExaminationRecord& record, const PatientIdentity& delivered) const {
  const QString moment = QString::asprintf(
      "%02d-%02d-%04d %02d:%02d", int(std::int16_t(record.TestIdfTestDateDay)),
      int(std::int16_t(record.TestIdfTestDateMonth)), int(std::int16_t(record.TestIdfTestDateYear)),
      int(std::int16_t(record.TestIdfTestTimeHour)), int(std::int16_t(record.TestIdfTestTimeMinute)));
  // All three texts go into one arg call, which fills the places in a single pass; with chained
  // calls, a percent sign and digit inside a name could be taken for a later place. The patient's
  // description is used twice through %3.
  return UI_TR("Lumetra", "Identiteten avviker: undersøkelsen fra %1 ble tatt av %2, men den åpne pasienten er %3.\n\n"
                          "Lagre den hos %3?")
      .arg(moment, IdentityComparison::Describe(delivered), IdentityComparison::Describe(RegisterIdentity()));
}

// Takes in one new examination in a fixed order: compare identity, stamp, check that the series
// admits it, write the journal, run the gate, add. The record is changed in place by the stamp
// even when it is refused afterwards. With Identity::Mark a differing identity is marked for a
// question at the save; with another value no comparison is made.
CLUMDoc::Collected CLUMDoc::Collect(ExaminationRecord& record, const std::function<QString()>& gate,
                                    Identity identity, const ExaminationOrigin& origin) {
  Collected collected;
  // Whose it is, by what it carried before the patient's stamp replaces it.
  const ExaminationRecord delivered = record;
  const PatientIdentity carried = IdentityComparison::OfRecord(record);
  const bool differs =
      identity == Identity::Mark && IdentityComparison::Compare(carried, RegisterIdentity()).Differs();
  Stamp(record, -1);
  // Asked before the journal is written, so that a duplicate, an invalid moment or a full series
  // leaves no entry on the disk.
  collected.result = m_controller.Admits(record);
  if (collected.result != CTorvaDataController::AddResult::Added) return collected;
  // On the disk before the perimeter hears that it was taken: a crash, a kill or a
  // database that went away loses nothing that was.
  const CLUMApp* app = CLUMApp::Current();
  const CollectedJournal* journal = app ? app->Journal() : nullptr;
  // One marked as another's is kept as it came, so that a later run compares it again.
  if (journal &&
      !journal->Write(JournalCheck::OfRegister(m_patient), differs ? delivered : record, origin, &collected.why)) {
    collected.kept = false;
    return collected;
  }
  // The caller's last step, run once the journal has the record and before the series does. An
  // empty string means go on; any text is the reason for stopping.
  if (gate) collected.why = gate();
  if (!collected.why.isEmpty()) {
    collected.kept = false;
    // The gate said no, so the entry just written is taken back; otherwise it would be offered
    // later as a waiting examination.
    if (journal) journal->Remove(m_patient.pasientnr1, record);
    return collected;
  }
  // The origin and the identity mark are attached only to a record the series really took, since
  // both are looked up through it later.
  collected.result = m_controller.TryAdd(record, -1);
  if (collected.result == CTorvaDataController::AddResult::Added) m_controller.KeepOrigin(record, origin);
  if (differs && collected.result == CTorvaDataController::AddResult::Added)
    m_controller.MarkIdentityDiffers(record, carried);
  return collected;
}

void CLUMDoc::ForgetCollected(const ExaminationRecord& record) const {
  const CLUMApp* app = CLUMApp::Current();
  if (const CollectedJournal* journal = app ? app->Journal() : nullptr) journal->Remove(m_patient.pasientnr1, record);
}

// Adds the records of a pasted block one by one and returns how many were accepted. Refusals do
// not stop the loop, but a record that cannot be kept on this machine does, because the next would
// probably meet the same obstacle. The optional kept flag is false only in that last case.
int CLUMDoc::AddExaminations(const QByteArray& records, bool* kept) {
  using R = CTorvaDataController::AddResult;
  int added = 0, duplicate = 0, invalid = 0, full = 0;
  ExaminationRecord refused{};
  R refusal = R::Added;
  QString unkept;
  // Whole records only: integer division leaves out a partial record at the end of the block.
  const int offered = static_cast<int>(records.size() / ExaminationRecord::kSize);
  for (int k = 0; k < offered && unkept.isEmpty(); ++k) {
    ExaminationRecord record;
    // Copied out byte by byte because the block gives no promise about alignment for a record.
    std::memcpy(&record, records.constData() + static_cast<qsizetype>(k) * ExaminationRecord::kSize,
                ExaminationRecord::kSize);
    const Collected c = Collect(record, {}, Identity::Confirmed);  // the paste asked already
    if (!c.kept) {
      unkept = c.why.isEmpty() ? UI_TR("Lumetra", "ukjent feil") : c.why;
      break;
    }
    const R result = c.result;
    added += result == R::Added;
    duplicate += result == R::Duplicate;
    invalid += result == R::InvalidMoment;
    full += result == R::Full;
    if (result != R::Added) {
      refused = record;
      refusal = result;
    }
  }
  if (kept) *kept = unkept.isEmpty();
  if (!unkept.isEmpty()) {
    ShowMessage(UI_TR("Lumetra", "Undersøkelsene kunne ikke tas vare på på denne maskinen (%1). %2 av %3 ble lagt til; "
                      "de ligger fortsatt på utklippstavlen.")
                    .arg(unkept)
                    .arg(added)
                    .arg(offered),
                MsgButtons::Ok, MsgIcon::Warning);
    return added;
  }
  const int refusedCount = duplicate + invalid + full;
  // One refusal has its own full message, so its record and result were remembered in the loop.
  // With more, a summary is shown instead: one duplicate and one without room among five gives "2
  // av 5" and two lines.
  if (refusedCount == 1) {
    ShowRefusal(refusal, refused);  // one refusal: its own message
  } else if (refusedCount > 1) {
    QString text = UI_TR("Lumetra", "%1 av %2 undersøkelser ble ikke lagt til:").arg(refusedCount).arg(offered);
    if (duplicate) text += UI_TR("Lumetra", "\n%1 finnes fra før").arg(duplicate);
    if (invalid) text += UI_TR("Lumetra", "\n%1 har ugyldig dato eller klokkeslett").arg(invalid);
    if (full) text += UI_TR("Lumetra", "\n%1 fikk ikke plass i serien").arg(full);
    ShowMessage(text, MsgButtons::Ok, MsgIcon::Warning);
  }
  return added;
}

// Tries each unstored item once and reports counts and reasons; showing the result is left to the
// caller. Callers hold m_busy around it, because the questions asked here let other commands in.
// An item that fails or is declined stays in the series and the journal.
CLUMDoc::SaveOutcome CLUMDoc::StoreUnstored() {
  SaveOutcome outcome;
  OraSession* session = SessionOf();
  const CLUMApp* app = CLUMApp::Current();
  const CollectedJournal* journal = app ? app->Journal() : nullptr;
  // By item, not by entry: an examination without an eye code has no entry but
  // is stored like any other. Items only grow while the save runs (removing
  // waits for it), so the positions stay valid.
  std::vector<int> items = m_controller.ListUnstoredItems();
  // Many examinations can fail for the same reason; each text is listed once.
  auto addReason = [&outcome](const QString& reason) {
    if (!outcome.reasons.contains(reason)) outcome.reasons << reason;
  };
  // A database that went away and is back (its file in place again) takes the save.
  if (!session || !OraRevive(*session)) {
    // Nothing was tried, so all count as failed and none as unconfirmed, which keeps callers from
    // reading this as a finished save.
    outcome.failed = static_cast<int>(items.size());
    outcome.unavailable = true;
    addReason(session ? OraErrorText(u"SavePerimetri"_s, *session) : UI_TR("Lumetra", "ingen database"));
    m_unavailable = true;
    m_unavailableReason = outcome.reasons.front();
    return outcome;
  }
  CProgressDlg progress(0);
  progress.Create(nullptr);
  progress.SetRange(0, static_cast<int>(items.size()));
  progress.SetStep(1);
  // Indexed by item position in the series. Without it, an item that was declined or failed would
  // turn up in every new list of unstored items and the outer loop would not end.
  std::vector<bool> tried(static_cast<std::size_t>(m_controller.ItemCount()), false);
  bool stop = false;
  while (!items.empty() && !stop) {
    for (int index : items) {
      tried[static_cast<std::size_t>(index)] = true;
      ExaminationRecord record;
      // Checked again because the list was made before any question was shown; an item that has a
      // number by now must not be stored twice.
      if (m_controller.ItemAt(index).lopenummer != -1 || !m_controller.CopyItemRecord(record, index)) continue;
      if (const PatientIdentity* delivered = m_controller.DifferingIdentity(record)) {
        // Stored under this patient only when the user says so; Return keeps it collected.
        Message question;
        question.text = IdentityQuestion(record, *delivered);
        question.buttons = MsgButtons::YesNo;
        question.icon = MsgIcon::Warning;
        question.safe = MsgAnswer::No;
        if (ShowMessage(std::move(question)) != MsgAnswer::Yes) {
          ++outcome.unconfirmed;
          continue;
        }
        m_controller.ConfirmIdentity(record);
      }
      progress.StepIt();
      std::int32_t number = -1;
      QString reason;
      const ExaminationOrigin* kept = m_controller.OriginOf(record);
      // Copied by value, since the pointer belongs to what the series keeps for collected
      // examinations, and the device is still needed after the save.
      const ExaminationOrigin origin = kept ? *kept : ExaminationOrigin{};
      if (SavePerimetri(*session, m_patient.pasientnr1, record, &number, &reason, origin)) {
        // Stored, its origin leaves the series' collected ones: the pages keep its device.
        if (!origin.device.Empty()) m_devices[PageIdentity::MomentKey(record)] = origin.device;
        // The number is set only after the database took the record, and the journal entry is
        // cleared after that. If the run ends in between, the entry is still there and Waiting
        // recognises the examination as stored.
        m_controller.SetItemLopenummer(index, number);
        if (journal) journal->Remove(m_patient.pasientnr1, record);
        ++outcome.stored;
        continue;
      }
      addReason(reason);
      if (OraDatabaseUnavailable(*session)) {
        outcome.unavailable = true;
        stop = true;  // the others would fail the same way
        break;
      }
    }
    // Examinations that arrived while the save ran are stored with it.
    tried.resize(static_cast<std::size_t>(m_controller.ItemCount()), false);
    items.clear();
    if (stop) break;
    // Only items not yet tried go into the next round, that is, those added during this one.
    for (int index : m_controller.ListUnstoredItems())
      if (!tried[static_cast<std::size_t>(index)]) items.push_back(index);
    // The range grows by the newcomers while the position stays: three items and one late arrival
    // make the upper end four.
    if (!items.empty()) progress.SetRange(0, progress.m_upper + static_cast<int>(items.size()));
  }
  progress.DestroyWindow();
  // Counted from the series rather than during the loop, so it takes in declined items, failed
  // ones and those never reached after a stop. It is therefore at least as large as unconfirmed.
  outcome.failed = static_cast<int>(m_controller.ListUnstoredItems().size());
  // Remembered for the next close, where AskAndStore begins with the wording for an unreachable
  // database if the last save ended that way.
  m_unavailable = outcome.unavailable;
  m_unavailableReason = outcome.unavailable ? outcome.reasons.value(0) : QString();
  return outcome;
}

// The total is stored plus failed: two stored and one failed gives "1 av 3". The singular form is
// used only when a single examination was involved.
QString CLUMDoc::FailureText(const SaveOutcome& outcome) const {
  const int total = outcome.stored + outcome.failed;
  QString text = outcome.failed == 1 && total == 1
                     ? UI_TR("Lumetra", "Undersøkelsen ble ikke lagret:")
                     : UI_TR("Lumetra", "%1 av %2 undersøkelser ble ikke lagret:").arg(outcome.failed).arg(total);
  for (const QString& reason : outcome.reasons) text += u'\n' + reason;
  return text;
}

QString CLUMDoc::SaveQuestion() const {
  const int waiting = static_cast<int>(m_controller.ListUnstoredItems().size());
  const QString count = waiting == 1 ? UI_TR("Lumetra", "%1: 1 innsamlet undersøkelse er ikke lagret.").arg(GetTitle())
                                     : UI_TR("Lumetra", "%1: %2 innsamlede undersøkelser er ikke lagret.")
                                           .arg(GetTitle())
                                           .arg(waiting);
  return UI_TR("Lumetra", "Lagre innsamlet perimetri ?") + u"\n\n"_s + count;
}

// Saves on command and returns true when nothing is left that the database failed to take. A
// caller that passes stored gets the count and no success notice; errors are shown either way. On
// the two early returns the count is not written.
bool CLUMDoc::SaveCollected(int* stored) {
  if (m_busy) return false;  // a second save while one runs or the question is open
  if (!m_controller.HasUnstored()) return true;
  m_busy = true;
  const SaveOutcome outcome = StoreUnstored();
  // Released before the views and command states are refreshed, so the save command is judged by
  // what is still unstored and not by a running save.
  m_busy = false;
  // The views show what is stored now; the series' reload brings the analysis back in front.
  UpdateAllViews(nullptr, HintExaminationsChanged);
  if (CLUMApp* app = CLUMApp::Current(); app && app->m_pMainWnd) app->m_pMainWnd->UpdateCommandStates();
  if (CLUMApp* app = CLUMApp::Current(); app && outcome.stored > 0) app->CheckpointWhenIdle();
  if (stored) *stored = outcome.stored;
  // Equal counts mean that the only ones left are those the user declined. Of three, two stored
  // and one declined gives 1 and 1, a success; if the database also refused one of them, it is 2
  // against 1 and the error is shown.
  if (outcome.failed == outcome.unconfirmed) {
    // Those not confirmed as the patient's stay collected: told, not an error.
    if (!stored)
      ShowNotice(outcome.unconfirmed == 0 ? StoredText(outcome.stored)
                                          : StoredText(outcome.stored) + u' ' + UnconfirmedText(outcome.unconfirmed));
    return true;  // what is left waits for the user's word, not for the database
  }
  QString text = FailureText(outcome);
  if (outcome.unavailable)
    text += u"\n\n"_s + UI_TR("Lumetra", "Databasen kan ikke nås nå. Undersøkelsene er tatt vare på på denne maskinen "
                                         "og kan lagres når databasen kan nås igjen.");
  ShowMessage(text, MsgButtons::Ok, MsgIcon::Error);
  return false;
}

// The journal entries are cleared while the series still has the records that identify them; after
// RemoveUnstored there would be nothing left to look them up by.
void CLUMDoc::DiscardUnstored() {
  std::vector<int> items = m_controller.ListUnstoredItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    ExaminationRecord record;
    if (m_controller.CopyItemRecord(record, *it)) ForgetCollected(record);
  }
  m_controller.RemoveUnstored();
}

// Returns true when the patient may be closed: all was stored, declined items stay in the journal,
// or the user chose to keep or delete. False keeps the patient open after a failure other than an
// unreachable database. The loop asks again when the database is out of reach or a deletion is not
// confirmed.
bool CLUMDoc::AskAndStore() {
  bool unavailable = m_unavailable;
  QString reason = m_unavailableReason;
  for (;;) {
    // Counted anew on each round, as a save that broke off may have stored some of them.
    const int waiting = static_cast<int>(m_controller.ListUnstoredItems().size());
    MsgAnswer answer = MsgAnswer::No;
    if (!unavailable) {
      answer = AskYesNoRequired(SaveQuestion(), MsgAnswer::Yes);
    } else {
      // Said plainly: the database cannot take them now, the journal can.
      answer = AskRequired(
          UI_TR("Lumetra", "Lagre innsamlet perimetri ?") + u"\n\n"_s +
              UI_TR("Lumetra", "Lagringen mislyktes fordi databasen ikke kunne nås:\n%1").arg(reason) +
              u"\n\n"_s +
              UI_TR("Lumetra", "Innsamlede undersøkelser som venter for %1: %2. Ja prøver å lagre dem nå. Nei sletter "
                               "dem. «Behold til neste gang» lar dem ligge på denne maskinen; de tilbys igjen når "
                               "programmet startes neste gang og når pasienten åpnes.")
                  .arg(GetTitle())
                  .arg(waiting),
          MsgButtons::YesNoKeep, MsgAnswer::Keep);
    }
    if (answer == MsgAnswer::Keep) return true;  // the journal keeps them
    if (answer == MsgAnswer::Yes) {
      const SaveOutcome outcome = StoreUnstored();
      if (outcome.failed == outcome.unconfirmed) {
        // What the user would not store under this patient stays on this machine.
        ShowNotice(outcome.unconfirmed == 0 ? StoredText(outcome.stored)
                                            : StoredText(outcome.stored) + u' ' + UnconfirmedNotice(outcome.unconfirmed));
        return true;
      }
      if (outcome.unavailable) {
        // The next round then offers the third choice, to keep them for later, and makes it the
        // default.
        unavailable = true;
        reason = outcome.reasons.join(u'\n');
        continue;
      }
      ShowMessage(FailureText(outcome) + u"\n\n"_s +
                      UI_TR("Lumetra", "Pasienten forblir åpen med dem, så lagringen kan prøves igjen."),
                  MsgButtons::Ok, MsgIcon::Warning);
      return false;
    }
    // No throws them away; where saving was not possible, only once it is confirmed.
    if (unavailable && AskYesNoRequired(DiscardQuestion(waiting), MsgAnswer::No) != MsgAnswer::Yes) continue;
    DiscardUnstored();
    return true;
  }
}

// Handles only the save command and passes the rest to the base class. With a ui object the call
// merely asks whether the command is available; without one it carries it out.
bool CLUMDoc::OnCmdMsg(int id, CCmdUI* ui) {
  if (id != ID_INNSAMLING_LAGRE) return CDocument::OnCmdMsg(id, ui);
  if (ui) ui->Enable(m_controller.HasUnstored() && !m_busy);
  else SaveCollected();
  return true;
}

// Called before the patient is left; true lets the close go on. With nothing unstored no question
// is asked.
bool CLUMDoc::SaveModified() {
  if (m_busy) return false;  // the close waits until the question or the save has ended
  if (!m_controller.HasUnstored()) return true;
  // Escape and the close box do not answer for the user. While the questions are
  // open and the save runs, deliveries are refused: they would leave with this patient.
  m_busy = true;
  m_leaving = true;
  const bool mayClose = AskAndStore();
  m_leaving = false;
  m_busy = false;
  return mayClose;
}

// Collects the journal entries that may be offered for this patient, leaving out those already in
// the series. It can show messages and clear entries although it is const. The known pointer is
// written without a test, so it must not be null; it is added to, not set.
std::vector<CollectedJournal::Entry> CLUMDoc::Waiting(int* known) const {
  const CLUMApp* app = CLUMApp::Current();
  const CollectedJournal* journal = app ? app->Journal() : nullptr;
  OraSession* session = SessionOf();
  if (!journal || !session) return {};
  // This patient's examinations, and the files nobody's they can be said to be:
  // each checked against the register now; what may not be stored is set aside
  // and named, what cannot be checked now waits.
  std::vector<CollectedJournal::Found> found = journal->Read();
  // Only sound entries that name another patient are dropped; damaged ones stay in the list so
  // that the check below can report them.
  std::erase_if(found, [this](const CollectedJournal::Found& f) {
    return f.Sound() && f.entry.patient.number != m_patient.pasientnr1;
  });
  std::vector<CollectedJournal::Entry> waiting;
  const std::vector<JournalCheck::Checked> checked = JournalCheck::Run(*session, found);
  for (const JournalCheck::Checked& c : checked)
    if (c.Passes()) waiting.push_back(c.entry);
  const QString aside = JournalCheck::SetAsideText(*journal, JournalCheck::SetAsideFailing(*journal, checked));
  if (!aside.isEmpty()) ShowMessage(aside, MsgButtons::Ok, MsgIcon::Warning);
  const QString unchecked = JournalCheck::UncheckedText(checked);
  if (!unchecked.isEmpty()) ShowMessage(unchecked, MsgButtons::Ok, MsgIcon::Warning);
  // What the series holds already: this document's own collected ones stay as
  // they are; one it holds as stored was stored before the run could clear its
  // file (it ended between the two) and goes without asking.
  std::erase_if(waiting, [&](const CollectedJournal::Entry& e) {
    const auto key = CTorvaDataController::DateTimeKey(e.record);
    for (int k = 0; k < m_controller.ItemCount(); ++k) {
      const ExaminationItem& item = m_controller.ItemAt(k);
      if (CTorvaDataController::DateTimeKey(item.record) != key) continue;
      // A number here means the database has it, so the journal entry is no longer needed. One
      // without a number is left in the journal, which is still its only lasting copy.
      if (item.lopenummer >= 0) {
        journal->Forget(e);
        ++*known;
      }
      return true;
    }
    return false;
  });
  return waiting;
}

// Adds the waiting examinations to the series without storing them and returns how many were
// taken. One that the series refuses stays in the journal. With a known pointer the caller reports
// those found stored already; otherwise the notice is shown here.
int CLUMDoc::TakeWaiting(int* known) {
  int found = 0;
  std::vector<CollectedJournal::Entry> waiting = Waiting(&found);
  if (known) *known += found;
  else if (found > 0) ShowNotice(KnownText(found));
  int taken = 0;
  const PatientIdentity patient = RegisterIdentity();
  for (CollectedJournal::Entry& e : waiting) {
    // Read before Stamp replaces it. The journal keeps a differing record as it was delivered, so
    // the comparison comes out the same in this run and the question is asked at the save.
    const PatientIdentity carried = IdentityComparison::OfRecord(e.record);
    Stamp(e.record, -1);
    const bool added = m_controller.TryAdd(e.record, -1) == CTorvaDataController::AddResult::Added;
    if (added) m_controller.KeepOrigin(e.record, e.origin);
    if (added && IdentityComparison::Compare(carried, patient).Differs())
      m_controller.MarkIdentityDiffers(e.record, carried);
    taken += added;
  }
  if (taken > 0) UpdateAllViews(nullptr, HintExaminationsChanged);
  return taken;
}

QString CLUMDoc::KnownNotice(int known) { return KnownText(known); }

QString CLUMDoc::UnconfirmedNotice(int count) {
  return UnconfirmedText(count) + u' ' + UI_TR("Lumetra", "De tilbys igjen når pasienten åpnes.");
}

// Counts the unstored examinations still marked as another person's.
int CLUMDoc::UnconfirmedCount() const {
  int count = 0;
  for (int index : m_controller.ListUnstoredItems())
    count += m_controller.DifferingIdentity(m_controller.ItemAt(index).record) != nullptr;
  return count;
}

// Asks whether examinations left from earlier should be stored now. True means the user said yes,
// not that the save succeeded, as SaveCollected reports its own failures. Answering no leaves the
// entries in the journal unless the deletion is confirmed too.
bool CLUMDoc::OfferWaiting() {
  const CLUMApp* app = CLUMApp::Current();
  const CollectedJournal* journal = app ? app->Journal() : nullptr;
  if (!journal || m_busy) return false;
  int known = 0;
  const std::vector<CollectedJournal::Entry> waiting = Waiting(&known);
  if (known > 0) ShowNotice(KnownText(known));
  if (waiting.empty()) return false;
  const int count = static_cast<int>(waiting.size());
  m_busy = true;  // no close while the question is open
  const MsgAnswer answer = AskYesNoRequired(
      UI_TR("Lumetra", "Undersøkelser som ble samlet inn for %1 tidligere, er ikke lagret i databasen (antall: %2). "
                       "Lagre dem nå?")
          .arg(GetTitle())
          .arg(count),
      MsgAnswer::Yes);
  const bool discard = answer != MsgAnswer::Yes && AskYesNoRequired(DiscardQuestion(count), MsgAnswer::No) == MsgAnswer::Yes;
  // Must be released before SaveCollected below, which gives up at once while the flag is set.
  m_busy = false;
  if (answer != MsgAnswer::Yes) {
    if (discard)
      for (const CollectedJournal::Entry& e : waiting) journal->Forget(e);
    return false;
  }
  // Reads the journal again instead of using the list above, so that what is added reflects the
  // state after the question was answered.
  TakeWaiting();
  SaveCollected();
  return true;
}

// The application's pointer is compared and cleared before the base class closes the document, so
// it is not left pointing here during or after the close. If another patient is current already,
// its pointer stays.
void CLUMDoc::OnCloseDocument() {
  // Only the current patient document's closing leaves the program without one.
  if (CLUMApp* app = CLUMApp::Current(); app && app->m_pPatientDoc == this) app->m_pPatientDoc = nullptr;
  CDocument::OnCloseDocument();
}

// Brings an open analysis window to the front. A new one is made only if none exists and create is
// true, so the patient does not get a second.
void CLUMDoc::ShowAnalysisView(bool create) {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  for (CView* view : Views()) {
    CMDIChildWnd* frame = view->GetParentFrame();
    if (frame && dynamic_cast<CDataShowView*>(view)) {
      frame->ActivateFrame();
      return;
    }
  }
  if (!create) return;
  if (CMDIChildWnd* frame = app->m_pAnalysisTemplate->CreateNewFrame(this))
    app->m_pAnalysisTemplate->InitialUpdateFrame(frame, this);
}

// Writes the access log for a page that is printed or previewed. Without an open session there is
// nowhere to log, and the result is true. Otherwise it is false as soon as one row cannot be
// written; rows written before that remain.
bool CLUMDoc::LogPrintout(const QString& analysis, CTorvaDataController::Page page, bool preview) {
  OraSession* session = SessionOf();
  if (!session || !session->IsOpen()) return true;
  // Without a printer the page becomes a PDF file.
  const AccessAction action = preview                                   ? AccessAction::kPreviewed
                              : QPrinterInfo::defaultPrinter().isNull() ? AccessAction::kWrittenToPdf
                                                                        : AccessAction::kPrinted;
  // A row for each examination the page shows; one not stored yet is named by its
  // moment and eye.
  const std::vector<int> items = m_controller.ItemsOnPage(page, m_controller.GetCurrentEntry());
  // A page without examinations still gets one row, with -1 in place of an examination number.
  if (items.empty()) return AccessLog::WriteOrReport(*session, action, m_patient.pasientnr1, -1, analysis);
  for (int index : items) {
    const ExaminationItem& item = m_controller.ItemAt(index);
    const QString detail = item.lopenummer >= 0
                               ? analysis
                               : u"%1, ikke lagret: %2"_s.arg(analysis, CTorvaDataController::LogMomentText(item.record));
    if (!AccessLog::WriteOrReport(*session, action, m_patient.pasientnr1, item.lopenummer, detail)) return false;
  }
  return true;
}

bool CLUMDoc::ReadTrendChoices() {
  OraSession* session = SessionOf();
  if (!session) return false;
  std::optional<std::vector<TrendChoice>> choices = TrendChoices::Read(*session, m_patient.pasientnr1);
  // An absent value is a failed read, which differs from an empty list: on failure the choices
  // already held stay as they were.
  if (!choices) {
    ReportOciError(u"TrendChoices"_s, *session);
    return false;
  }
  m_trendChoices = std::move(*choices);
  return true;
}

// Turns the choices, which are kept by database number, into choices by entry, which is how the
// pages address examinations. Unstored entries and those without an item are skipped, since no
// choice can belong to them.
QString CLUMDoc::TrendChoicesText() const {
  std::map<int, TrendSelection::Choice> byEntry;
  for (int entry = 1; entry <= m_controller.GetEntryCount(); ++entry) {
    const std::int32_t number = m_controller.GetLopenummer(entry);
    if (number == ExaminationItem::kNotStored || m_controller.FindItem(entry) < 0) continue;
    // The second field is the opposite of the first, so a saved choice reads as either left out or
    // taken in. Were there two for one number, the later in the list would win.
    for (const TrendChoice& c : m_trendChoices)
      if (c.lopenummer == number) byEntry[entry] = {c.leftOut, !c.leftOut, c.reason, c.by, c.on};
  }
  return TrendSelection::Text(byEntry);
}

// Writes one trend choice to the database and reads them all back, so memory shows what was really
// stored. False covers an entry without an item, an unstored examination, an unknown action and a
// database error.
bool CLUMDoc::ChooseForTrend(int entry, int action, const QString& reason) {
  OraSession* session = SessionOf();
  const int index = m_controller.FindItem(entry);
  if (!session || index < 0) return false;
  const std::int32_t number = m_controller.GetLopenummer(entry);
  // Choices are stored under the examination's number, so one without a number has nothing to
  // attach them to.
  if (number == ExaminationItem::kNotStored) {
    ShowMessage(UI_TR("Lumetra", "Undersøkelsen er ikke lagret ennå. Lagre den før trenden endres."), MsgButtons::Ok,
                MsgIcon::Information);
    return false;
  }
  const std::int32_t patient = m_patient.pasientnr1;
  bool ok = false;
  switch (action) {
    case kLeaveOutOfTrend: ok = TrendChoices::LeaveOut(*session, patient, number, reason.trimmed()); break;
    case kTakeIntoTrend: ok = TrendChoices::TakeIn(*session, patient, number); break;
    case kSetTrendBaseline:
      // The baseline is set with the eye of the chosen examination, which the other two actions do
      // not need.
      ok = TrendChoices::SetBaseline(*session, patient, number, m_controller.ItemAt(index).record.TestIdfEye);
      break;
    default: return false;
  }
  if (!ok) {
    ReportOciError(u"TrendChoices"_s, *session);
    return false;
  }
  return ReadTrendChoices();
}

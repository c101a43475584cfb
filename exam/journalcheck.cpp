/*
 * Checks examinations kept in the journal against the patient register, words the outcome for the
 * user, and stores an entry in the database. Run gives each found entry a verdict, SetAsideFailing
 * moves the ones that cannot be stored, and the text methods build messages from the same lines.
 * Store makes its own register lookup and an identity check of the record, so it does not lean on
 * an earlier Run. A failed lookup is kept apart from a missing patient throughout, because only
 * the latter says something about the entry.
 */
#include "exam/journalcheck.h"

#include "db/orasession.h"
#include "exam/identitycomparison.h"
#include "exam/perimetripersistence.h"
#include "patients/patientrecord.h"
#include "platform/system/cp1252.h"
#include "platform/system/uitext.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A date the register lacks, such as 0, 0, 0, becomes an invalid QDate and then decides nothing in
// a comparison.
QDate BornOf(const PatientRecord& patient) {
  return QDate(patient.fodselsaar, patient.fodselsmaaned, patient.fodselsdag);
}

// The return after the switch catches a value outside the enumeration and treats it as damaged, so
// it can never pass.
JournalCheck::Verdict FromFlaw(CollectedJournal::Flaw flaw) {
  switch (flaw) {
    case CollectedJournal::Flaw::kNone: return JournalCheck::Verdict::kPasses;
    case CollectedJournal::Flaw::kDamaged: return JournalCheck::Verdict::kDamaged;
    case CollectedJournal::Flaw::kOtherClinic: return JournalCheck::Verdict::kOtherClinic;
    case CollectedJournal::Flaw::kNotAFile: return JournalCheck::Verdict::kNotAFile;
  }
  return JournalCheck::Verdict::kDamaged;
}

QString PatientText(const CollectedJournal::Patient& p) {
  return IdentityComparison::Describe(IdentityComparison::OfRegister(p.family, p.given, p.born));
}

}  // namespace

// Decodes the names from code page 1252 and trims them, so that padding in the register does not
// show up in comparisons or messages.
CollectedJournal::Patient JournalCheck::OfRegister(const PatientRecord& patient) {
  return {patient.pasientnr1, FromCp1252(QByteArray(patient.etternavn)).trimmed(),
          FromCp1252(QByteArray(patient.fornavn)).trimmed(), BornOf(patient)};
}

// Compares the patient noted in the entry with the register as it is now, so a name or birth date
// changed since collection shows up here. Sex is not passed on and plays no part. On a difference,
// detail holds the register's present identity, which Line shows beside the entry's own.
JournalCheck::Checked JournalCheck::Against(const CollectedJournal::Entry& entry, const PatientRecord& patient) {
  Checked checked{entry, Verdict::kPasses, {}};
  const CollectedJournal::Patient now = OfRegister(patient);
  const IdentityComparison::Verdict v = IdentityComparison::Compare(
      IdentityComparison::OfRegister(entry.patient.family, entry.patient.given, entry.patient.born),
      IdentityComparison::OfRegister(now.family, now.given, now.born));
  if (v.Differs()) {
    checked.verdict = Verdict::kIdentityDiffers;
    checked.detail = PatientText(now);
  }
  return checked;
}

// Returns one result per found entry, in the same order. The register is read once per patient
// number: five sound entries of one patient cost one lookup.
std::vector<JournalCheck::Checked> JournalCheck::Run(OraSession& session,
                                                     const std::vector<CollectedJournal::Found>& found) {
  struct Register {
    PatientRecord::Lookup lookup;
    PatientRecord record;
    QString reason;
  };
  QHash<std::int32_t, std::shared_ptr<Register>> read;
  std::vector<Checked> out;
  for (const CollectedJournal::Found& f : found) {
    // An entry with a flaw is judged by the flaw alone; its patient number is not looked up.
    if (!f.Sound()) {
      out.push_back({f.entry, FromFlaw(f.flaw), {}});
      continue;
    }
    // The index operator adds a null pointer for a number not seen before, and null means not
    // looked up yet. A failed lookup is remembered as well, so it is not repeated within this run.
    std::shared_ptr<Register>& r = read[f.entry.patient.number];
    if (!r) {
      r = std::make_shared<Register>();
      // The number must be set before Find, which gets nothing else to search by.
      r->record.pasientnr1 = f.entry.patient.number;
      r->lookup = r->record.Find(session);
      // The error text is fetched at once, while the session still holds this failure, and kept
      // for the patient's later entries.
      if (r->lookup == PatientRecord::Lookup::kFailed) r->reason = OraErrorText(u"OraSelectPasientData"_s, session);
    }
    if (r->lookup == PatientRecord::Lookup::kFound) out.push_back(Against(f.entry, r->record));
    else if (r->lookup == PatientRecord::Lookup::kMissing) out.push_back({f.entry, Verdict::kPatientUnknown, {}});
    else out.push_back({f.entry, Verdict::kUnchecked, r->reason});
  }
  return out;
}

QString JournalCheck::ReasonText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPasses: return UI_TR("Lumetra", "kan lagres");
    case Verdict::kDamaged: return UI_TR("Lumetra", "skadet eller endret");
    case Verdict::kOtherClinic: return UI_TR("Lumetra", "samlet inn for en annen klinikk");
    case Verdict::kNotAFile: return UI_TR("Lumetra", "ikke en vanlig fil");
    case Verdict::kPatientUnknown: return UI_TR("Lumetra", "pasienten finnes ikke i registeret");
    case Verdict::kIdentityDiffers: return UI_TR("Lumetra", "pasientens identitet stemmer ikke med registeret");
    case Verdict::kUnchecked: return UI_TR("Lumetra", "kunne ikke kontrolleres");
  }
  return {};
}

// Names an entry for the user. A damaged entry or one that is not a file is described by its file
// name only; others show patient, test time and eye.
QString JournalCheck::Describe(const CollectedJournal::Entry& entry, Verdict verdict) {
  if (verdict == Verdict::kDamaged || verdict == Verdict::kNotAFile) {
    // Nothing of it can be trusted but the name the journal gave it: the patient number first.
    static const QRegularExpression named(u"^([0-9]+)-[0-9]+(~[0-9]+)?\\.exam$"_s);
    // Both "1234-5.exam" and "1234-5~2.exam" give patient number 1234. A name of another form is
    // shown whole, without a number.
    const QRegularExpressionMatch m = named.match(entry.name);
    return m.hasMatch() ? UI_TR("Lumetra", "pasientnr. %1 (filen %2)").arg(m.captured(1), entry.name)
                        : UI_TR("Lumetra", "filen %1").arg(entry.name);
  }
  const ExaminationRecord& r = entry.record;
  const QString eye = r.TestIdfEye == 'D'   ? UI_TR("Lumetra", "høyre øye")
                      : r.TestIdfEye == 'S' ? UI_TR("Lumetra", "venstre øye")
                                            : UI_TR("Lumetra", "øye ukjent");
  // Day, month, hour and minute are padded to two digits and the year to four, so 3 February 2024
  // at 9:05 reads "03-02-2024 09:05".
  return UI_TR("Lumetra", "%1 (pasientnr. %2), %3-%4-%5 %6:%7, %8")
      .arg(PatientText(entry.patient))
      .arg(entry.patient.number)
      .arg(int(r.TestIdfTestDateDay), 2, 10, QChar(u'0'))
      .arg(int(r.TestIdfTestDateMonth), 2, 10, QChar(u'0'))
      .arg(int(r.TestIdfTestDateYear), 4, 10, QChar(u'0'))
      .arg(int(r.TestIdfTestTimeHour), 2, 10, QChar(u'0'))
      .arg(int(r.TestIdfTestTimeMinute), 2, 10, QChar(u'0'))
      .arg(eye);
}

// Only two verdicts add a detail in brackets: the register's identity when it differs, and the
// database's reason when the check could not be made.
QString JournalCheck::Line(const Checked& checked) {
  QString line = Describe(checked.entry, checked.verdict) + u": "_s + ReasonText(checked.verdict);
  if (checked.verdict == Verdict::kIdentityDiffers)
    line += UI_TR("Lumetra", " (registeret: %1)").arg(checked.detail);
  else if (checked.verdict == Verdict::kUnchecked && !checked.detail.isEmpty())
    line += u" ("_s + checked.detail + u')';
  return line;
}

// Returns a line for each entry whose verdict calls for setting aside, including those already
// there, which are not moved again. When a move fails, the reason is added to the line and the
// loop goes on with the rest.
QStringList JournalCheck::SetAsideFailing(const CollectedJournal& journal, const std::vector<Checked>& checked) {
  QStringList lines;
  for (const Checked& c : checked) {
    if (!c.SetAside()) continue;
    QString why;
    QString line = Line(c);
    if (!c.entry.aside && !journal.SetAside(c.entry.name, &why))
      line += UI_TR("Lumetra", "; ble ikke flyttet: %1").arg(why);
    lines << line;
  }
  return lines;
}

// No lines give an empty text, so a caller can pass the result of SetAsideFailing on without
// testing it first.
QString JournalCheck::SetAsideText(const CollectedJournal& journal, const QStringList& lines) {
  if (lines.isEmpty()) return {};
  const QString head = lines.size() == 1
                           ? UI_TR("Lumetra", "1 innsamlet undersøkelse kan ikke lagres i denne databasen")
                           : UI_TR("Lumetra", "%1 innsamlede undersøkelser kan ikke lagres i denne databasen")
                                 .arg(lines.size());
  return head + u":\n"_s + lines.join(u'\n') + u"\n\n"_s +
         UI_TR("Lumetra", "De er lagt til side i %1, verken lagret eller slettet. «Innsamlede undersøkelser» i menyen "
                          "Innsamling viser dem og lagrer dem som nå kan lagres.")
             .arg(journal.AsideFolder());
}

// Sums the waiting examinations over all the other places and gives each its own line: places with
// 2 and 3 waiting give a total of 5 and two lines. The paragraph about the older form is added
// once, however many such folders there are.
QString JournalCheck::ElsewhereText(const std::vector<CollectedJournal::Elsewhere>& others) {
  if (others.empty()) return {};
  int count = 0;
  bool older = false;
  QStringList clinics;
  for (const CollectedJournal::Elsewhere& o : others) {
    count += o.waiting;
    older = older || o.olderForm;
    clinics << (o.olderForm ? UI_TR("Lumetra", "mappen %1 fra en tidligere Lumetra: %2")
                            : UI_TR("Lumetra", "klinikk %1: %2"))
                   .arg(o.clinic)
                   .arg(o.waiting);
  }
  QString text = UI_TR("Lumetra", "På denne maskinen venter %1 innsamlede undersøkelser som tilhører en annen "
                                  "klinikkdatabase enn den du er logget inn i:\n%2\n\nDe lagres ikke her. De tilbys når "
                                  "den databasen de ble samlet inn for, åpnes igjen.")
                     .arg(count)
                     .arg(clinics.join(u'\n'));
  if (older)
    text += u' ' + UI_TR("Lumetra", "Det en tidligere Lumetra la i sin mappe, kan ikke knyttes til en klinikk og lagres "
                                    "ikke; det blir liggende der til noen fjerner det.");
  return text;
}

// Stores one entry and lets the journal forget it. The steps run from lookup through identity
// check to save, and each failure returns false with a reason and leaves the entry in the journal.
bool JournalCheck::Store(OraSession& session, const CollectedJournal& journal, const CollectedJournal::Entry& entry,
                         std::int32_t& number, QString& reason) {
  // Set first, so that a refusal before the save leaves the caller with -1 and not an old number.
  number = -1;
  // Stored as it lies, so the record itself must name the register's patient: one
  // kept as a perimeter delivered it under another name is decided with the
  // patient open, where it joins marked.
  PatientRecord patient;
  patient.pasientnr1 = entry.patient.number;
  const PatientRecord::Lookup lookup = patient.Find(session);
  if (lookup != PatientRecord::Lookup::kFound) {
    reason = lookup == PatientRecord::Lookup::kMissing ? ReasonText(Verdict::kPatientUnknown)
                                                       : OraErrorText(u"OraSelectPasientData"_s, session);
    return false;
  }
  const CollectedJournal::Patient now = OfRegister(patient);
  const PatientIdentity carried = IdentityComparison::OfRecord(entry.record);
  // Here the record's own name and birth date are compared, whereas Against compares the patient
  // noted in the entry. A record that carries neither passes, since missing values decide nothing.
  if (IdentityComparison::Compare(carried, IdentityComparison::OfRegister(now.family, now.given, now.born)).Differs()) {
    reason = UI_TR("Lumetra", "undersøkelsen bærer en annen pasients identitet (%1); åpne pasienten i Lumetra for å "
                              "avgjøre den")
                 .arg(IdentityComparison::Describe(carried));
    return false;
  }
  // Forget must come after a successful save: the other way round, a failed save would lose the
  // journal's hold on the examination.
  if (!SavePerimetri(session, entry.patient.number, entry.record, &number, &reason, entry.origin)) return false;
  journal.Forget(entry);
  return true;
}

// The total only picks the wording and fills the heading; the lines per patient come ready from
// the caller.
QString JournalCheck::StoredText(int total, const QStringList& perPatient) {
  return (total == 1 ? UI_TR("Lumetra", "1 undersøkelse ble lagret:")
                     : UI_TR("Lumetra", "%1 undersøkelser ble lagret:").arg(total)) +
         u'\n' + perPatient.join(u'\n');
}

// Picks out the entries whose register lookup failed and uses the same Line as the other messages,
// so each shows the database's reason. Without such entries the text is empty.
QString JournalCheck::UncheckedText(const std::vector<Checked>& checked) {
  QStringList lines;
  for (const Checked& c : checked)
    if (c.verdict == Verdict::kUnchecked) lines << Line(c);
  if (lines.isEmpty()) return {};
  const QString head =
      lines.size() == 1
          ? UI_TR("Lumetra", "1 innsamlet undersøkelse kunne ikke kontrolleres mot registeret nå og venter til neste gang:")
          : UI_TR("Lumetra", "%1 innsamlede undersøkelser kunne ikke kontrolleres mot registeret nå og venter til neste "
                             "gang:")
                .arg(lines.size());
  return head + u'\n' + lines.join(u'\n');
}

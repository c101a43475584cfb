#pragma once

#include "exam/collectedjournal.h"

#include <QString>
#include <QStringList>

#include <vector>

struct OraSession;
struct PatientRecord;

// Whether an examination of the journal may be stored in the clinic database
// logged in to: its file is whole and as written, it was collected for this
// clinic, and its patient is in the register with the identity it was collected
// for (IdentityComparison). Anything else is set aside, never stored; where the
// register cannot be read the entry stays as it is, unchecked.
class JournalCheck {
 public:
  enum class Verdict { kPasses, kDamaged, kOtherClinic, kNotAFile, kPatientUnknown, kIdentityDiffers, kUnchecked };
  struct Checked {
    CollectedJournal::Entry entry;
    Verdict verdict = Verdict::kPasses;
    QString detail;  // the register's patient where the identity differs; the database's reason where unchecked
    bool Passes() const { return verdict == Verdict::kPasses; }
    bool SetAside() const { return verdict != Verdict::kPasses && verdict != Verdict::kUnchecked; }
  };

  // Each file as found, checked; the register read once a patient.
  static std::vector<Checked> Run(OraSession& session, const std::vector<CollectedJournal::Found>& found);
  // One sound entry against the register's patient (read already).
  static Checked Against(const CollectedJournal::Entry& entry, const PatientRecord& patient);

  // The register's patient as an entry carries them.
  static CollectedJournal::Patient OfRegister(const PatientRecord& patient);
  // The reason, as the user reads it.
  static QString ReasonText(Verdict verdict);
  // "HANSEN, OLE (pasientnr. 1), 01-12-2026 10:00, venstre øye" or the file's
  // name where it could not be read.
  static QString Describe(const CollectedJournal::Entry& entry, Verdict verdict);
  // The line of a message or a listing: what it is and why.
  static QString Line(const Checked& checked);

  // Stores an entry that passed, with its source device and its row in the
  // access log (an examination stored already is found, not stored twice); its
  // file goes. False with the database's reason, the file left as it is.
  static bool Store(OraSession& session, const CollectedJournal& journal, const CollectedJournal::Entry& entry,
                    std::int32_t& number, QString& reason);

  // Moves every entry that may not be stored to the folder beside the journal;
  // gives the line of each (one that could not be moved says so).
  static QStringList SetAsideFailing(const CollectedJournal& journal, const std::vector<Checked>& checked);
  // "N undersøkelser ble lagret:" and a line for each patient.
  static QString StoredText(int total, const QStringList& perPatient);
  // The message that names them, empty for none.
  static QString SetAsideText(const CollectedJournal& journal, const QStringList& lines);
  // The message about those that could not be checked now (they wait); empty for none.
  static QString UncheckedText(const std::vector<Checked>& checked);
  // The message about the examinations of other clinics waiting on this machine;
  // empty for none.
  static QString ElsewhereText(const std::vector<CollectedJournal::Elsewhere>& others);
};

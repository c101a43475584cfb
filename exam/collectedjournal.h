#pragma once

#include "exam/examinationorigin.h"
#include "exam/examinationrecord.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

// The examinations collected and not yet stored, kept on this machine's disk: one
// owner-only file per examination, for one clinic database, in a folder named by
// the clinic's identity (ClinicIdentity). A file carries the clinic, the patient
// it was collected for as the register had them, the record, what came with it
// (its worklist booking, its source device) and a SHA-256 of all of that. An
// examination is written here, and synced, before the perimeter is told it was
// taken; its file goes when it is stored. What a crash, a kill or a database that
// went away leaves here is offered again at the next start and when the patient
// is opened. What cannot be stored is moved to the folder beside it
// ("IDENTITY-tilside"), kept until the user takes or discards it.
class CollectedJournal {
 public:
  // The patient an examination was collected for, as the register named them.
  struct Patient {
    std::int32_t number = 0;
    QString family;
    QString given;
    QDate born;  // invalid: not known
  };
  struct Entry {
    QString name;        // of its file
    bool aside = false;  // in the folder beside the journal
    QString clinic;  // the identity it was collected for
    Patient patient;
    ExaminationRecord record{};
    ExaminationOrigin origin;  // what came with it (its worklist booking, its source device)
  };
  // What is wrong with a file as it lies: nothing; not whole or not as written
  // (its checksum, its form or its name); collected for another clinic; not a
  // regular file (a link, a folder, a device).
  enum class Flaw { kNone, kDamaged, kOtherClinic, kNotAFile };
  struct Found {
    Flaw flaw = Flaw::kNone;
    Entry entry;  // name always; the rest where the file could be read
    bool Sound() const { return flaw == Flaw::kNone; }
  };

  // A file's bytes for the examination collected for the patient of the clinic,
  // and back: false for bytes that are not exactly such a file (its checksum, its
  // form, a name that is not UTF-8).
  static QByteArray Encode(const QString& clinic, const Patient& patient, const ExaminationRecord& record,
                           const ExaminationOrigin& origin = {});
  static bool Decode(const QByteArray& bytes, Entry& entry);

  // The journal of the clinic in the user's data folder ("Lumetra/innsamlet").
  explicit CollectedJournal(const QString& clinicId);
  // The same under another folder.
  CollectedJournal(const QString& clinicId, const QString& root);
  static QString DefaultRoot();

  const QString& Clinic() const { return m_clinic; }
  const QString& Folder() const { return m_folder; }
  const QString& AsideFolder() const { return m_aside; }

  // Writes and syncs the examination; false (with the reason) when it is not on
  // the disk, a full disk among others.
  bool Write(const Patient& patient, const ExaminationRecord& record, QString* why = nullptr) const;
  // The same with what came with it, kept in the file beside the record.
  bool Write(const Patient& patient, const ExaminationRecord& record, const ExaminationOrigin& origin,
             QString* why = nullptr) const;
  bool Contains(std::int32_t patient, const ExaminationRecord& record) const;
  // Removes the examination's file; true when none is left.
  bool Remove(std::int32_t patient, const ExaminationRecord& record) const;
  // The sound waiting examinations, of one patient or (patient < 0) of all, in
  // the order of patient and test moment.
  std::vector<Entry> Waiting(std::int32_t patient = -1) const;
  // Every file of the journal, sound or not, in the same order (those that
  // could not be read by name, last).
  std::vector<Found> Read() const { return ReadFolder(m_folder); }
  // The same of the files set aside.
  std::vector<Found> ReadAside() const { return ReadFolder(m_aside); }

  // Moves the journal's file to the folder beside it, under a name of its own
  // there; false with the reason when it stays where it is.
  bool SetAside(const QString& name, QString* why = nullptr) const;
  // Removes a file set aside (a link itself, never what it names).
  bool Discard(const QString& name, QString* why = nullptr) const;
  // Removes the entry's file (of the journal or of the folder beside it) once
  // its examination is stored.
  bool Forget(const Entry& entry) const;

  // The other clinics with examinations waiting on this machine, and how many;
  // also the folders an earlier Lumetra kept them in (by connect identifier),
  // which no check can place.
  struct Elsewhere {
    QString clinic;  // or the older folder's name
    int waiting = 0;
    bool olderForm = false;
  };
  std::vector<Elsewhere> OtherClinics() const;

 private:
  QString PathOf(std::int32_t patient, const ExaminationRecord& record) const;
  std::vector<Found> ReadFolder(const QString& folder) const;

  QString m_clinic;
  QString m_root;
  QString m_folder;
  QString m_aside;
};

#pragma once

#include "exam/examinationrecord.h"

#include <QString>

#include <cstdint>
#include <vector>

// The examinations collected and not yet stored, kept on this machine's disk: one
// owner-only file per examination, with the patient it joined, for the clinic
// database the connect identifier names. An examination is written here, and
// synced, before the perimeter is told it was taken; its file goes when it is
// stored. What a crash, a kill or a database that went away leaves here is
// offered again at the next start and when the patient is opened.
class CollectedJournal {
 public:
  struct Entry {
    std::int32_t patient = 0;
    ExaminationRecord record{};
  };

  // The journal of the database in the user's data folder ("Lumetra/innsamlet").
  explicit CollectedJournal(const QString& connectId);
  // The same under another folder.
  CollectedJournal(const QString& connectId, const QString& root);
  static QString DefaultRoot();

  const QString& Folder() const { return m_folder; }
  // Writes and syncs the examination; false (with the reason) when it is not on
  // the disk, a full disk among others.
  bool Write(std::int32_t patient, const ExaminationRecord& record, QString* why = nullptr) const;
  bool Contains(std::int32_t patient, const ExaminationRecord& record) const;
  // Removes the examination's file; true when none is left.
  bool Remove(std::int32_t patient, const ExaminationRecord& record) const;
  // The waiting examinations, of one patient or (patient < 0) of all, in the
  // order of patient and test moment. Files that are not whole are passed over.
  std::vector<Entry> Waiting(std::int32_t patient = -1) const;

 private:
  QString PathOf(std::int32_t patient, const ExaminationRecord& record) const;

  QString m_folder;
};

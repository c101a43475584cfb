#pragma once

#include "exam/journalcheck.h"
#include "platform/framework/cdialog.h"

#include <vector>

class CollectedJournal;
class QListWidget;
class QPushButton;
struct OraSession;

// The collected examinations kept on this machine for the clinic logged in to:
// those that wait and those set aside, each with why. "Lagre" checks the set-aside
// ones again and stores those that pass now (a patient registered since, a name
// corrected); "Slett" deletes the chosen set-aside one once the user confirms.
// The waiting ones are stored through the patient, as they are offered.
class CJournalDlg : public CDialog {
  Q_OBJECT

 public:
  CJournalDlg(OraSession& session, const CollectedJournal& journal, QWidget* parent = nullptr);

  // The rows as they are listed, for the caller that looks.
  const std::vector<JournalCheck::Checked>& Rows() const { return m_rows; }
  // Stores what passes now; tells what was stored, per patient.
  void OnTake();
  // Deletes the chosen set-aside row after the question.
  void OnDiscard();

 private:
  void Reload();
  void UpdateButtons();

  OraSession& m_session;
  const CollectedJournal& m_journal;
  std::vector<JournalCheck::Checked> m_rows;
  QListWidget* m_list = nullptr;
  QPushButton* m_take = nullptr;
  QPushButton* m_discard = nullptr;
};

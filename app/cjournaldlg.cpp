/*
 * Lists the examinations that wait or lie set aside on this machine, and lets the user store the
 * set-aside ones that now pass the check or delete one for good. Reload reads both kinds, checks
 * them against the session and fills m_rows and the list in the same order, so a list row number
 * indexes m_rows. Storing and deleting both end in a Reload, since the journal may have changed.
 * The session and the journal are held by reference and must outlive the dialog.
 */
#include "app/cjournaldlg.h"

#include "exam/collectedjournal.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>

using namespace Qt::StringLiterals;

CJournalDlg::CJournalDlg(OraSession& session, const CollectedJournal& journal, QWidget* parent)
    : CDialog(*FindDialogTemplate(IDD_JOURNAL), parent), m_session(session), m_journal(journal) {
  m_list = qobject_cast<QListWidget*>(GetDlgItem(IDC_JOURNAL_LIST));
  m_take = qobject_cast<QPushButton*>(GetDlgItem(IDC_JOURNAL_TAKE));
  m_discard = qobject_cast<QPushButton*>(GetDlgItem(IDC_JOURNAL_DISCARD));
  if (auto* text = qobject_cast<QLabel*>(GetDlgItem(IDC_JOURNAL_TEXT))) {
    text->setWordWrap(true);
    text->setText(UI_TR("Lumetra", "Innsamlede undersøkelser som venter på denne maskinen eller er lagt til side (%1), "
                                   "og hvorfor:")
                      .arg(journal.AsideFolder()));
  }
  connect(m_take, &QPushButton::clicked, this, [this] { OnTake(); });
  connect(m_discard, &QPushButton::clicked, this, [this] { OnDiscard(); });
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  Reload();
}

void CJournalDlg::Reload() {
  std::vector<CollectedJournal::Found> found = m_journal.Read();
  for (const CollectedJournal::Found& f : m_journal.ReadAside()) found.push_back(f);
  m_rows = JournalCheck::Run(m_session, found);
  // Clearing can fire currentRowChanged, and so UpdateButtons, while the list and m_rows differ.
  // The range check there allows for it, and the call at the end sets the final state.
  m_list->clear();
  for (const JournalCheck::Checked& c : m_rows)
    m_list->addItem((c.entry.aside ? UI_TR("Lumetra", "Lagt til side: ") : UI_TR("Lumetra", "Venter: ")) +
                    JournalCheck::Line(c));
  // This line has no entry in m_rows: selecting it gives row 0 against a size of 0, which keeps
  // the delete button disabled.
  if (m_rows.empty()) m_list->addItem(UI_TR("Lumetra", "Ingen innsamlede undersøkelser venter."));
  UpdateButtons();
}

void CJournalDlg::UpdateButtons() {
  const int row = m_list->currentRow();
  bool passing = false;
  // Storing does not depend on the selection: one passing set-aside row anywhere enables the
  // button.
  for (const JournalCheck::Checked& c : m_rows) passing = passing || (c.entry.aside && c.Passes());
  m_take->setEnabled(passing);
  m_discard->setEnabled(row >= 0 && row < static_cast<int>(m_rows.size()) &&
                        m_rows[static_cast<std::size_t>(row)].entry.aside);
}

// Works through every set-aside row that passed at the last Reload. One that cannot be stored is
// noted with its reason and the rest still get their turn.
void CJournalDlg::OnTake() {
  QMap<std::int32_t, int> perPatient;
  QMap<std::int32_t, QString> names;
  QStringList failed;
  int stored = 0;
  for (const JournalCheck::Checked& c : m_rows) {
    if (!c.entry.aside || !c.Passes()) continue;
    std::int32_t number = -1;
    QString reason;
    if (!JournalCheck::Store(m_session, m_journal, c.entry, number, reason)) {
      failed << JournalCheck::Describe(c.entry, c.verdict) + u": "_s + reason;
      continue;
    }
    ++stored;
    ++perPatient[c.entry.patient.number];
    // Keeps only what stands before the first " (", because the patient number is added again when
    // the lines are built.
    names[c.entry.patient.number] = JournalCheck::Describe(c.entry, c.verdict).section(u" ("_s, 0, 0);
  }
  // Replaces m_rows, so the texts for the messages are gathered first. The list is up to date by
  // the time they show.
  Reload();
  QStringList lines;
  for (auto it = perPatient.cbegin(); it != perPatient.cend(); ++it)
    lines << UI_TR("Lumetra", "%1 (pasientnr. %2)").arg(names[it.key()]).arg(it.key()) + u": "_s +
                 QString::number(it.value());
  if (stored > 0) ShowNotice(JournalCheck::StoredText(stored, lines));
  // With 2 failed and 3 stored this reads 2 of 5; waiting or still failing rows are not counted.
  if (!failed.isEmpty())
    ShowMessage(UI_TR("Lumetra", "%1 av %2 undersøkelser ble ikke lagret:").arg(failed.size()).arg(failed.size() + stored) +
                    u'\n' + failed.join(u'\n'),
                MsgButtons::Ok, MsgIcon::Error);
}

void CJournalDlg::OnDiscard() {
  const int row = m_list->currentRow();
  // The same rule as for the button, repeated because this method is public and can be called
  // without it.
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || !m_rows[static_cast<std::size_t>(row)].entry.aside) return;
  // A copy, so the entry asked about is the one deleted even if m_rows is rebuilt while the
  // question is open.
  const JournalCheck::Checked chosen = m_rows[static_cast<std::size_t>(row)];
  if (AskYesNoRequired(UI_TR("Lumetra", "Den innsamlede undersøkelsen %1 slettes for godt og kan ikke hentes tilbake. "
                                        "Slette den?")
                           .arg(JournalCheck::Describe(chosen.entry, chosen.verdict)),
                       MsgAnswer::No) != MsgAnswer::Yes)
    return;
  QString why;
  if (!m_journal.Discard(chosen.entry.name, &why)) ShowMessage(why, MsgButtons::Ok, MsgIcon::Error);
  Reload();
}

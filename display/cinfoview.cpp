/*
 * Writes each place of the series as a line of text into one of two lists, and sends a typed index
 * to the document's other views. The list pointers are fetched in DoDataExchange, so FillLists
 * does nothing until an exchange has run.
 */
#include "display/cinfoview.h"

#include "display/seriesdocument.h"
#include "display/updatehint.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/examinationrecord.h"
#include "platform/framework/cdataexchange.h"
#include "platform/framework/cdocument.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QListWidget>

CInfoView::CInfoView(QWidget* parent) : CFormView(*FindDialogTemplate(IDD_INFOVIEW), parent) {}

void CInfoView::DoDataExchange(CDataExchange* dx) {
  m_leftList = qobject_cast<QListWidget*>(GetDlgItem(IDC_INFO_LEFT));
  m_rightList = qobject_cast<QListWidget*>(GetDlgItem(IDC_INFO_RIGHT));
  DDX_Text(dx, IDC_INFO_CURSOR, m_cursorIndex);
}

void CInfoView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  FillLists();
}

void CInfoView::OnControlClicked(int id) {
  if (id == IDC_INFO_REFRESH) OnRefresh();
  else if (id == IDC_INFO_SET_CURSOR) OnSetCursorIndex();
}

void CInfoView::FillLists() {
  auto* doc = dynamic_cast<SeriesDocument*>(GetDocument());
  if (!doc || !m_leftList || !m_rightList) return;
  m_leftList->clear();
  m_rightList->clear();
  const CTorvaDataController& c = doc->GetController();
  // Entry numbers start at 1, and an empty place gets a NONE line instead of being skipped.
  // Entries 1 and 2 thus become the first line of the left and right list, 3 and 4 the second, and
  // the two eyes of a row stay level.
  for (int i = 1; i <= c.GetEntryCount(); ++i) {
    ExaminationRecord r;
    const QString line =
        c.CopyRecord(r, i)
            ? QString::asprintf("SerIndex=%d %d-%02d-%02d %2d:%2d:%2d", r.EntryNumber,
                                int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth),
                                int(r.TestIdfTestDateDay), int(r.TestIdfTestTimeHour),
                                int(r.TestIdfTestTimeMinute), int(r.TestIdfTestTimeSecond))
            : QStringLiteral("NONE");
    (i % 2 ? m_leftList : m_rightList)->addItem(line);
  }
}

void CInfoView::OnSetCursorIndex() {
  UpdateData(true);  // a bad number keeps the previous value, which is broadcast all the same
  // The hint carries the address of m_cursorIndex, so a receiver reads the index through the
  // pointer as an int.
  if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HintSetCursor, &m_cursorIndex);
}

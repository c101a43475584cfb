#include "app/cmainframe.h"

#include "acquisition/cdigperimetriinstoppsett.h"
#include "app/cdummydoc.h"
#include "app/clumapp.h"
#include "app/clumdoc.h"
#include "db/accesslog.h"
#include "display/updatehint.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "patients/cvelgpas.h"
#include "platform/system/clipboardformat.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"
#include "platform/system/windowmessage.h"
#include "res/resource.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
ClipboardFormat Format() { return ClipboardFormat(QString::fromLatin1(CMainFrame::kClipboardFormat)); }

// The current patient document and the record of its current entry, if any.
CLUMDoc* CurrentRecord(ExaminationRecord& record, int& entry) {
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  if (!doc) return nullptr;
  entry = doc->GetController().GetCurrentEntry();
  if (entry <= 0 || !doc->GetController().CopyRecord(record, entry)) return nullptr;
  return doc;
}
}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent) { setObjectName(QStringLiteral("DeZodeNewClass")); }

CMainFrame::~CMainFrame() { m_input.CloseInput(); }

int CMainFrame::InitInstrument() {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return 1;
  int s[9];
  app->ReadSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  if (s[0] <= 0 || s[1] <= 0) {
    std::copy(VideroruInputWrapper::kDefaultSettings.begin(), VideroruInputWrapper::kDefaultSettings.end(), s);
    app->WriteSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  }
  m_input.OpenInput(this, s[0]);
  m_input.SetComPort(s[1]);
  m_input.SetSerialParams(s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  m_input.TestPort();
  return 1;
}

void CMainFrame::PutOnClipboard(const ExaminationRecord& record) {
  Format().Set(QByteArray(reinterpret_cast<const char*>(&record), ExaminationRecord::kSize));
}

bool CMainFrame::OnCmdMsg(int id, CCmdUI* ui) {
  CLUMApp* app = CLUMApp::Current();
  const bool current = app && app->m_pPatientDoc && app->m_pPatientDoc->GetController().GetCurrentEntry() > 0;
  // Removing waits while the document saves: the save walks the series as it stands.
  const bool removable = current && !app->m_pPatientDoc->IsBusy();
  switch (id) {
    case ID_PASIENT_VELG:
      if (!ui) ShowPatientSelection();
      return true;
    case ID_INSTRUMENTER_OPPSETT:
      if (!ui) OnInstrumentSetup();
      return true;
    case ID_EDIT_COPY:
      if (ui) ui->Enable(current);
      else OnEditCopy();
      return true;
    case ID_EDIT_CUT:
      if (ui) ui->Enable(removable);
      else OnEditCut();
      return true;
    case ID_EDIT_PASTE:
      if (ui) ui->Enable(Format().IsAvailable());
      else OnEditPaste();
      return true;
    default: return CMDIFrameWnd::OnCmdMsg(id, ui);
  }
}

namespace {
// The log row for a record that leaves for the clipboard; false (shown) when it
// cannot be written, and the record stays where it is.
bool LogCopy(CLUMDoc& doc, int entry, const QString& detail) {
  return AccessLog::WriteOrReport(CLUMApp::Current()->Session(), AccessAction::kCopied, doc.Patient().pasientnr1,
                                  doc.GetController().GetLopenummer(entry), detail);
}
}  // namespace

void CMainFrame::OnEditCopy() {
  ExaminationRecord record;
  int entry = 0;
  CLUMDoc* doc = CurrentRecord(record, entry);
  if (doc && LogCopy(*doc, entry, u"kopier"_s)) PutOnClipboard(record);
}

void CMainFrame::OnEditCut() {
  ExaminationRecord record;
  int entry = 0;
  CLUMDoc* doc = CurrentRecord(record, entry);
  if (!doc || doc->IsBusy()) return;
  if (ShowMessage(UI_TEXT("Lumetra", "Fjerne innsamlet perimetri ?"), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
    return;
  // The question let messages run: the entry may name another examination now.
  if (CurrentRecord(record, entry) != doc || doc->IsBusy()) return;
  if (!LogCopy(*doc, entry, u"klipp ut"_s)) return;
  PutOnClipboard(record);
  const std::int32_t number = doc->GetController().GetLopenummer(entry);
  if (number >= 0) DeleteSinglePerimetriExamination(CLUMApp::Current()->Session(), number, doc->Patient().pasientnr1);
  doc->GetController().RemoveEntry(entry);
  doc->UpdateAllViews(nullptr, HintExaminationsChanged);
}

void CMainFrame::OnEditPaste() {
  const ClipboardFormat format = Format();
  if (!format.IsAvailable()) return;
  const QByteArray block = format.Get();
  if (block.isEmpty() || block.size() % ExaminationRecord::kSize != 0) return;  // refused; left as it is
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  if (!doc) {
    // Nothing would take the records: the clipboard keeps them.
    ShowNotice(UI_TEXT("Lumetra", "Ingen pasient er åpen. Undersøkelsene ligger fortsatt på utklippstavlen; "
               "åpne pasienten og lim dem inn der."));
    return;
  }
  // Logged before the records join the patient; refused (the clipboard keeps them)
  // when the log cannot be written.
  const int records = static_cast<int>(block.size() / ExaminationRecord::kSize);
  if (!AccessLog::WriteOrReport(app->Session(), AccessAction::kPasted, doc->Patient().pasientnr1, -1,
                                u"antall %1"_s.arg(records)))
    return;
  ClipboardFormat::EmptyClipboard();  // a paste consumes the clipboard
  doc->AddExaminations(block);
  doc->UpdateAllViews(nullptr, HintExaminationsChanged);
}

void CMainFrame::OnInstrumentSetup() {
  CDIgPerimetriInstOppsett dialog(this);
  dialog.SetInputWrapper(&m_input);
  if (dialog.DoModal() != CDialog::IDOK) return;
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  // What the input cannot report (no active receiver) keeps its stored value.
  int s[9];
  app->ReadSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  m_input.GetComPort(s[1]);
  s[0] = m_input.GetInstType();
  m_input.GetSerialParams(s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  app->WriteSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
}

std::intptr_t CMainFrame::OnRecordReceived(std::uintptr_t wParam) {
  const auto* cells = reinterpret_cast<const std::intptr_t*>(wParam);
  auto* record = cells ? reinterpret_cast<ExaminationRecord*>(cells[1]) : nullptr;
  if (!record) return 0;
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  using R = CTorvaDataController::AddResult;
  const R result = doc ? doc->OfferExamination(*record, -1) : R::Added;
  record->TransferFlag = 0;
  // Not taken: the perimeter keeps its examination (the receiver answers NAK) and
  // the clinician is told without a box that would hold up the line.
  if (!doc) {
    ShowNotice(UI_TEXT("Lumetra", "En undersøkelse kom fra perimeteret, men ingen pasient er åpen. Perimeteret beholder den: "
               "åpne pasienten og send den på nytt."));
    return 0;
  }
  if (result != R::Added) {
    const QString why = result == R::Duplicate       ? UI_TR("Lumetra", "den finnes fra før i serien")
                        : result == R::InvalidMoment ? CTorvaDataController::InvalidMomentText(*record)
                                                     : UI_TR("Lumetra", "serien har ikke plass til flere");
    ShowNotice(UI_TR("Lumetra", "En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den.").arg(why));
    return 0;
  }
  doc->UpdateAllViews(nullptr, HintExaminationsChanged);
  UpdateCommandStates();
  return 1;  // taken
}

bool CMainFrame::event(QEvent* e) {
  if (e->type() == WindowMessage::EventType()) {
    auto* m = static_cast<WindowMessage*>(e);
    if (m->m_message == WM_USER) m->m_result = OnRecordReceived(m->m_wParam);
    return true;
  }
  return CMDIFrameWnd::event(e);
}

void CMainFrame::ShowPatientSelection() {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  if (!app->m_pSelectionDoc) {
    app->m_pSelectionDoc = static_cast<CDummyDoc*>(app->m_pSelectionTemplate->OpenDocumentFile());
    return;
  }
  for (CView* view : app->m_pSelectionDoc->Views()) {
    if (dynamic_cast<CVelgPas*>(view) && view->GetParentFrame()) {
      view->GetParentFrame()->ActivateFrame();
      return;
    }
  }
  if (CMDIChildWnd* frame = app->m_pSelectionTemplate->CreateNewFrame(app->m_pSelectionDoc))
    app->m_pSelectionTemplate->InitialUpdateFrame(frame, app->m_pSelectionDoc);
}

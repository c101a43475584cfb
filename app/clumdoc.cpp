#include "app/clumdoc.h"

#include "acquisition/cprogressdlg.h"
#include "app/clumapp.h"
#include "display/cdatashowview.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "patients/dateconverter.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmdiframewnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/system/cp1252.h"
#include "platform/framework/cview.h"
#include "platform/system/messageseam.h"
#include "res/resource.h"

#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
OraSession* SessionOf() {
  CLUMApp* app = CLUMApp::Current();
  return app ? &app->Session() : nullptr;
}
}  // namespace

bool CLUMDoc::ReadPatient() {
  OraSession* session = SessionOf();
  return session ? m_patient.Read(*session) : true;
}

void CLUMDoc::SetPatientTitle() {
  SetTitle(FromCp1252(QByteArray(m_patient.fornavn)) + u' ' + FromCp1252(QByteArray(m_patient.etternavn)) +
           u"  f."_s + DateConverter::DisplayFromDDMMYYYY(QString::fromLatin1(m_patient.fodselsdato)));
}

void CLUMDoc::LoadExaminations() {
  OraSession* session = SessionOf();
  if (!session) return;
  std::vector<std::int32_t> numbers(1000);
  const int n = ReadPerimetriIndexes(*session, m_patient.pasientnr1, numbers.data(), 1000);
  for (int i = 0; i < n; ++i) {
    ExaminationRecord record{};
    ReadPerimetriInfo(*session, numbers[static_cast<std::size_t>(i)], &record);
    ReadPerimetriData(*session, numbers[static_cast<std::size_t>(i)], &record);
    AddExamination(record, numbers[static_cast<std::size_t>(i)]);
  }
}

bool CLUMDoc::AddExamination(ExaminationRecord& record, std::int32_t lopenummer) {
  const QByteArray stamp = m_patient.NameStamp();
  const std::string_view text(stamp.constData(), static_cast<std::size_t>(stamp.size()));
  SetRecordText(record.PatientName, text.substr(0, 62));
  SetRecordText(record.TestIdfPatientName, text);  // cut after 31 characters
  record.PatientBirthDay = static_cast<std::int16_t>(m_patient.fodselsdag);
  record.PatientBirthMonth = static_cast<std::int16_t>(m_patient.fodselsmaaned);
  record.PatientBirthYear = static_cast<std::int16_t>(m_patient.fodselsaar);
  if (lopenummer >= 0) record.SourceMark = 4;
  const bool added = m_controller.Add(record, lopenummer);
  if (!added)
    ShowMessage(u"Denne perimetri undersøkelse finnes fra før !!"_s, MsgButtons::YesNo, MsgIcon::Question);
  return added;
}

void CLUMDoc::SaveCollected() {
  OraSession* session = SessionOf();
  if (!m_controller.HasUnstored() || !session) return;
  // By item, not by entry: an examination without an eye code has no entry but
  // is stored like any other.
  const std::vector<int> items = m_controller.ListUnstoredItems();
  CProgressDlg progress(0);
  progress.Create(nullptr);
  progress.SetRange(0, static_cast<int>(items.size()));
  progress.SetStep(1);
  for (int index : items) {
    ExaminationRecord record;
    if (!m_controller.CopyItemRecord(record, index)) continue;
    progress.StepIt();
    std::int32_t number = -1;
    if (SavePerimetri(*session, m_patient.pasientnr1, record, &number))
      m_controller.SetItemLopenummer(index, number);
  }
  progress.DestroyWindow();
  if (CLUMApp* app = CLUMApp::Current(); app && app->m_pMainWnd) app->m_pMainWnd->UpdateCommandStates();
}

bool CLUMDoc::OnCmdMsg(int id, CCmdUI* ui) {
  if (id != ID_INNSAMLING_LAGRE) return CDocument::OnCmdMsg(id, ui);
  if (ui) ui->Enable(m_controller.HasUnstored());
  else SaveCollected();
  return true;
}

bool CLUMDoc::SaveModified() {
  if (m_controller.HasUnstored() &&
      ShowMessage(u"Lagre innsamlet perimetri ?"_s, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
    SaveCollected();
  return true;
}

void CLUMDoc::OnCloseDocument() {
  // Only the current patient document's closing leaves the program without one.
  if (CLUMApp* app = CLUMApp::Current(); app && app->m_pPatientDoc == this) app->m_pPatientDoc = nullptr;
  CDocument::OnCloseDocument();
}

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

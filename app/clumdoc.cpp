#include "app/clumdoc.h"

#include "acquisition/cprogressdlg.h"
#include "app/clumapp.h"
#include "db/accesslog.h"
#include "db/orasession.h"
#include "display/cdatashowview.h"
#include "display/updatehint.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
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
#include <vector>

using namespace Qt::StringLiterals;

namespace {
OraSession* SessionOf() {
  CLUMApp* app = CLUMApp::Current();
  return app ? &app->Session() : nullptr;
}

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

bool CLUMDoc::ReadPatient() {
  OraSession* session = SessionOf();
  return session ? m_patient.Read(*session) : true;
}

void CLUMDoc::SetPatientTitle() {
  SetTitle(FromCp1252(QByteArray(m_patient.fornavn)) + u' ' + FromCp1252(QByteArray(m_patient.etternavn)) +
           UI_TR("Lumetra", "  f.") + DateConverter::DisplayFromDDMMYYYY(QString::fromLatin1(m_patient.fodselsdato)));
}

void CLUMDoc::LoadExaminations() {
  OraSession* session = SessionOf();
  if (!session) return;
  // An examination the database delivers only in part (a damaged page, a row it
  // cannot give) is named, never shown as a partial field.
  PerimetriSeries series = ReadPerimetriSeries(*session, m_patient.pasientnr1, 1000);
  for (ExaminationItem& item : series.items) Stamp(item.record, item.lopenummer);
  // One batch builds the rows once; the records it refuses are told of in order,
  // as if added one by one.
  std::vector<ExaminationItem> refused;
  const std::vector<CTorvaDataController::AddResult> results = m_controller.TryAddBatch(std::move(series.items), &refused);
  std::size_t next = 0;
  for (CTorvaDataController::AddResult result : results) {
    if (result != CTorvaDataController::AddResult::Added) ShowRefusal(result, refused[next++].record);
  }
  if (series.unreadable.empty()) return;
  QStringList unreadable;
  for (std::int32_t number : series.unreadable) unreadable << QString::number(number);
  QString text =
      (unreadable.size() == 1
           ? UI_TR("Lumetra", "Undersøkelse nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke.")
           : UI_TR("Lumetra", "Undersøkelsene nr. %1 kunne ikke leses fullstendig fra databasen og vises ikke."))
          .arg(unreadable.join(u", "_s));
  if (!series.reason.isEmpty()) text += u'\n' + series.reason;
  ShowMessage(text, MsgButtons::Ok, MsgIcon::Error);
}

void CLUMDoc::Stamp(ExaminationRecord& record, std::int32_t lopenummer) const {
  const QByteArray stamp = m_patient.NameStamp();
  const std::string_view text(stamp.constData(), static_cast<std::size_t>(stamp.size()));
  SetRecordText(record.PatientName, text.substr(0, 62));
  SetRecordText(record.TestIdfPatientName, text);  // cut after 31 characters
  record.PatientBirthDay = static_cast<std::int16_t>(m_patient.fodselsdag);
  record.PatientBirthMonth = static_cast<std::int16_t>(m_patient.fodselsmaaned);
  record.PatientBirthYear = static_cast<std::int16_t>(m_patient.fodselsaar);
  if (lopenummer >= 0) record.SourceMark = 4;
}

CTorvaDataController::AddResult CLUMDoc::OfferExamination(ExaminationRecord& record, std::int32_t lopenummer) {
  Stamp(record, lopenummer);
  return m_controller.TryAdd(record, lopenummer);
}

bool CLUMDoc::AddExamination(ExaminationRecord& record, std::int32_t lopenummer) {
  const CTorvaDataController::AddResult result = OfferExamination(record, lopenummer);
  ShowRefusal(result, record);
  return result != CTorvaDataController::AddResult::Duplicate;
}

int CLUMDoc::AddExaminations(const QByteArray& records) {
  using R = CTorvaDataController::AddResult;
  int added = 0, duplicate = 0, invalid = 0, full = 0;
  ExaminationRecord refused{};
  R refusal = R::Added;
  const int offered = static_cast<int>(records.size() / ExaminationRecord::kSize);
  for (int k = 0; k < offered; ++k) {
    ExaminationRecord record;
    std::memcpy(&record, records.constData() + static_cast<qsizetype>(k) * ExaminationRecord::kSize,
                ExaminationRecord::kSize);
    const R result = OfferExamination(record, -1);
    added += result == R::Added;
    duplicate += result == R::Duplicate;
    invalid += result == R::InvalidMoment;
    full += result == R::Full;
    if (result != R::Added) {
      refused = record;
      refusal = result;
    }
  }
  const int refusedCount = duplicate + invalid + full;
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

bool CLUMDoc::SaveCollected() {
  if (m_busy) return false;  // a second save while one runs or the question is open
  if (!m_controller.HasUnstored()) return true;
  OraSession* session = SessionOf();
  if (!session) return false;
  m_busy = true;
  // By item, not by entry: an examination without an eye code has no entry but
  // is stored like any other. Items only grow while the save runs (removing
  // waits for it), so the positions stay valid.
  std::vector<int> items = m_controller.ListUnstoredItems();
  CProgressDlg progress(0);
  progress.Create(nullptr);
  progress.SetRange(0, static_cast<int>(items.size()));
  progress.SetStep(1);
  std::vector<bool> tried(static_cast<std::size_t>(m_controller.ItemCount()), false);
  bool stop = false;
  while (!items.empty() && !stop) {
    for (int index : items) {
      tried[static_cast<std::size_t>(index)] = true;
      ExaminationRecord record;
      if (m_controller.ItemAt(index).lopenummer != -1 || !m_controller.CopyItemRecord(record, index)) continue;
      progress.StepIt();
      std::int32_t number = -1;
      if (SavePerimetri(*session, m_patient.pasientnr1, record, &number)) {
        m_controller.SetItemLopenummer(index, number);
      } else if (OraDatabaseUnavailable(*session)) {
        stop = true;  // the others would fail the same way: one message for the whole save
        break;
      }
    }
    // Examinations that arrived while the save ran are stored with it.
    tried.resize(static_cast<std::size_t>(m_controller.ItemCount()), false);
    items.clear();
    for (int index : m_controller.ListUnstoredItems())
      if (!tried[static_cast<std::size_t>(index)]) items.push_back(index);
    if (!items.empty()) progress.SetRange(0, progress.m_upper + static_cast<int>(items.size()));
  }
  progress.DestroyWindow();
  m_busy = false;
  // The views show what is stored now; the series' reload brings the analysis back in front.
  UpdateAllViews(nullptr, HintExaminationsChanged);
  if (CLUMApp* app = CLUMApp::Current(); app && app->m_pMainWnd) app->m_pMainWnd->UpdateCommandStates();
  return !m_controller.HasUnstored();
}

bool CLUMDoc::OnCmdMsg(int id, CCmdUI* ui) {
  if (id != ID_INNSAMLING_LAGRE) return CDocument::OnCmdMsg(id, ui);
  if (ui) ui->Enable(m_controller.HasUnstored() && !m_busy);
  else SaveCollected();
  return true;
}

bool CLUMDoc::SaveModified() {
  if (m_busy) return false;  // the close waits until the question or the save has ended
  if (!m_controller.HasUnstored()) return true;
  // No throws the collected examinations away: Escape and the close box do not
  // answer for the user.
  m_busy = true;
  const MsgAnswer answer = AskYesNoRequired(UI_TEXT("Lumetra", "Lagre innsamlet perimetri ?"));
  m_busy = false;
  if (answer != MsgAnswer::Yes) return true;
  if (SaveCollected()) return true;
  ShowMessage(UI_TEXT("Lumetra", "Ikke alle innsamlede undersøkelser ble lagret. Pasienten forblir åpen med dem, "
              "så lagringen kan prøves igjen."),
              MsgButtons::Ok, MsgIcon::Warning);
  return false;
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

bool CLUMDoc::LogPrintout(const QString& analysis) {
  OraSession* session = SessionOf();
  if (!session || !session->IsOpen()) return true;
  // Without a printer the page becomes a PDF file.
  const AccessAction action =
      QPrinterInfo::defaultPrinter().isNull() ? AccessAction::kWrittenToPdf : AccessAction::kPrinted;
  const int entry = m_controller.GetCurrentEntry();
  const std::int32_t number = entry > 0 ? m_controller.GetLopenummer(entry) : -1;
  return AccessLog::WriteOrReport(*session, action, m_patient.pasientnr1, number, analysis);
}

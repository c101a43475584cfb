#include "app/cmainframe.h"

#include "acquisition/cdigperimetriinstoppsett.h"
#include "app/cdummydoc.h"
#include "app/clumapp.h"
#include "app/cjournaldlg.h"
#include "app/pacspull.h"
#include "app/clumdoc.h"
#include "db/accesslog.h"
#include "db/orasession.h"
#include "acquisition/cprogressdlg.h"
#include "display/updatehint.h"
#include "exam/dicom/dicomexport.h"
#include "exam/dicom/dicomidentity.h"
#include "exam/dicom/dicomimport.h"
#include "exam/dicom/worklistbooking.h"
#include "exam/dicom/dicomsender.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/dicom/patientinstances.h"
#include "exam/dicom/printoutpdf.h"
#include "exam/dicom/worklistservice.h"
#include "platform/database/dbusersession.h"
#include "exam/examinationrecord.h"
#include "exam/identitycomparison.h"
#include "exam/originrows.h"
#include "exam/perimetripersistence.h"
#include "exam/sourcedevicestore.h"
#include "patients/cvelgpas.h"
#include "platform/system/clipboardformat.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"
#include "platform/system/windowmessage.h"
#include "res/resource.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QProgressBar>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Copy, cut and paste all get the format here, so they agree on its name.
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
// The open patient's instances, with the printouts when the user asks for them;
// false when the user cancelled or no patient is open.
bool BuildOpenPatient(PatientInstances& built, DicomSettings& settings) {
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  if (!doc || doc->IsBusy()) return false;
  const MsgAnswer printouts = ShowMessage(UI_TEXT("Lumetra", "Ta med utskriftene av undersøkelsene?"),
                                          MsgButtons::YesNoCancel, MsgIcon::Question);
  if (printouts != MsgAnswer::Yes && printouts != MsgAnswer::No) return false;
  doc = app->m_pPatientDoc;  // the question let messages run
  if (!doc || doc->IsBusy()) return false;
  settings = DicomSettings::FromProfile(app->ProfilePath());
  std::vector<ExaminationRecord> records;
  const CTorvaDataController& series = doc->GetController();
  std::vector<std::int32_t> numbers;
  // The device an examination came from and its worklist booking: a stored
  // one's rows as the database has them, a collected one's own as it came.
  std::vector<std::optional<SourceDevice>> devices;
  std::vector<std::optional<ExaminationOrigin::Booking>> bookings;
  for (int i = 0; i < series.ItemCount(); ++i) {
    const ExaminationItem& item = series.ItemAt(i);
    records.push_back(item.record);
    numbers.push_back(item.lopenummer);
    if (item.lopenummer > 0) {
      devices.push_back(SourceDeviceStore::Read(app->Session(), item.lopenummer));
      bool read = false;
      bookings.push_back(OriginRows::ReadBooking(app->Session(), item.lopenummer, &read));
      if (!read) {
        ShowMessage(UI_TR("Lumetra", "Timebestillingen til undersøkelse nr. %1 kunne ikke leses: %2")
                        .arg(item.lopenummer)
                        .arg(OraErrorText(u"OriginRows"_s, app->Session())),
                    MsgButtons::Ok, MsgIcon::Error);
        return false;
      }
    } else {
      const ExaminationOrigin* origin = series.OriginOf(item.record);
      devices.push_back(origin && !origin->device.Empty() ? std::optional<SourceDevice>(origin->device) : std::nullopt);
      bookings.push_back(origin ? origin->booking : std::nullopt);
    }
  }
  built = PatientInstances::FromRecords(PatientInstances::FromRegister(doc->Patient()), records, settings, numbers,
                                        devices, bookings);
  built.trendChoices = doc->TrendChoicesOfPatient();
  if (printouts == MsgAnswer::Yes) {
    const OraSession& session = app->Session();
    PrintoutPdf::AddTo(built, settings, session.m_userSession ? session.m_userSession->UserName() : QString());
  }
  return true;
}
}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent) { setObjectName(QStringLiteral("DeZodeNewClass")); }

CMainFrame::~CMainFrame() {
  // The receiver goes first because its callback uses this window.
  m_dicom.reset();
  m_input.CloseInput();
}

void CMainFrame::InitDicomReceiver() {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  const DicomSettings settings = DicomSettings::FromProfile(app->ProfilePath());
  m_dicom.reset();
  if (settings.port <= 0) return;
  m_dicom = std::make_unique<DicomReceiver>(
      [this](const OpvReader::Result& instance, const QString& caller) { return OnDicomInstance(instance, caller); });
  m_dicom->SetRefusal([](const QString& caller, const QString& address) { OnDicomRefused(caller, address); });
  m_dicom->SetWorklist([settings](const WorklistQuery& query, const QString& caller) {
    // Answered only while a clinician is logged in: the schedule and the log are theirs.
    CLUMApp* current = CLUMApp::Current();
    QString failure;
    if (!current || !current->Session().IsOpen()) return std::optional<DicomReceiver::Answers>();
    return WorklistService::Answer(current->Session(), settings, query, caller, failure);
  });
  QString error;
  if (!m_dicom->Start(settings.port, settings.aeTitle, settings.callers, error)) {
    m_dicom.reset();
    ShowNotice(UI_TR("Lumetra", "DICOM-mottakeren kunne ikke starte på port %1 (%2).").arg(settings.port).arg(error));
  }
}

void CMainFrame::OnDicomRefused(const QString& caller, const QString& address) {
  CLUMApp* app = CLUMApp::Current();
  if (app && app->Session().IsOpen())
    AccessLog::Write(app->Session(), AccessAction::kAssociationRefused, -1, -1,
                     u"kallende AE-tittel %1 fra %2"_s.arg(caller.left(16), address.left(64)));
  ShowNotice(UI_TR("Lumetra", "DICOM-mottakeren avviste en forbindelse fra %1: AE-tittelen %2 er ikke blant dem profilen "
                              "tillater (seksjon DICOM, Callers).")
                 .arg(address, caller));
}

QString CMainFrame::OnDicomInstance(const OpvReader::Result& instance, const QString& caller) {
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  // An instance the worklist booked files itself for a patient who is not open;
  // for the open patient it joins as any delivery does. Either way the booking
  // the worklist served goes with it.
  ExaminationOrigin origin;
  if (app && instance.ok && app->Session().IsOpen()) {
    const WorklistBooking::Result booking =
        WorklistBooking::Find(app->Session(), instance.accessionNumber, instance.patientId);
    using F = WorklistBooking::Found;
    if (booking.found == F::kRefused || booking.found == F::kFailed) {
      ShowNotice(UI_TR("Lumetra", "En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den.")
                     .arg(booking.why));
      return booking.why;
    }
    if (booking.found == F::kBooking)
      origin = WorklistBooking::Served(booking, DicomSettings::FromProfile(app->ProfilePath()).uidRoot,
                                       app->Session().ClinicId());
    if (booking.found == F::kBooking && (!doc || doc->Patient().pasientnr1 != booking.patient))
      return OnBookedInstance(instance, caller, booking.booking, origin);
  }
  // Not taken: the sender keeps the instance, and the clinician is told as for a
  // delivery on the serial line.
  if (!doc) {
    ShowNotice(UI_TEXT("Lumetra", "En undersøkelse kom fra perimeteret, men ingen pasient er åpen. Perimeteret beholder den: "
               "åpne pasienten og send den på nytt."));
    return UI_TR("Lumetra", "ingen pasient er åpen");
  }
  const PatientRecord& patient = doc->Patient();
  QString why;
  std::int32_t number = 0;
  if (!instance.ok) {
    why = instance.reason;
  } else if (!DicomIdentity::PatientNumber(instance.patientId, &number)) {
    why = DicomIdentity::NoNumberText(instance.patientId);
  } else if (number != patient.pasientnr1) {
    why = UI_TR("Lumetra", "den gjelder pasient-ID %1").arg(instance.patientId);
  } else if (const QString refusal = DicomIdentity::Refusal(instance, PatientInstances::FromRegister(patient));
             !refusal.isEmpty()) {
    why = refusal;
  } else if (doc->IsBusy()) {
    why = UI_TR("Lumetra", "pasienten lagres nå");
  } else {
    ExaminationRecord record = instance.record;
    using R = CTorvaDataController::AddResult;
    // On this machine's disk before the sender hears that it was taken, and logged
    // as an import just before it joins the patient: refused (the sender keeps it)
    // with the database's reason when the log cannot be written.
    // What came with it (its booking, the device it came from) travels with it to its save.
    origin.device = instance.device;
    const CLUMDoc::Collected collected = doc->Collect(record, [&] {
      return AccessLog::Write(app->Session(), AccessAction::kImported, patient.pasientnr1, -1, caller)
                 ? QString()
                 : OraErrorText(u"AccessLog"_s, app->Session());
    }, CLUMDoc::Identity::Mark, origin);
    const R result = collected.result;
    if (!collected.kept) {
      why = collected.why;
    } else if (result == R::Added) {
      doc->UpdateAllViews(nullptr, HintExaminationsChanged);
      UpdateCommandStates();
      return {};
    }
    if (collected.kept)
      why = result == R::Duplicate       ? UI_TR("Lumetra", "den finnes fra før i serien")
            : result == R::InvalidMoment ? CTorvaDataController::InvalidMomentText(record)
                                         : UI_TR("Lumetra", "serien har ikke plass til flere");
  }
  ShowNotice(UI_TR("Lumetra", "En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den.").arg(why));
  return why;
}

QString CMainFrame::OnBookedInstance(const OpvReader::Result& instance, const QString& caller, std::int32_t booking,
                                     const ExaminationOrigin& origin) {
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app->m_pPatientDoc;
  // The open patient's save runs on the same session: the instance waits with the sender.
  if (doc && doc->IsBusy()) {
    const QString why = UI_TR("Lumetra", "en pasient lagres nå");
    ShowNotice(UI_TR("Lumetra", "En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den.").arg(why));
    return why;
  }
  OraSession& session = app->Session();
  const DicomImportResult result = ImportDicomInstance(session, instance, origin);
  if (!result.stored) {
    ShowNotice(UI_TR("Lumetra", "En undersøkelse fra perimeteret ble ikke tatt inn (%1). Perimeteret beholder den.")
                   .arg(result.reason));
    return result.reason;
  }
  // Stored (with its device): the sender hears that it was taken even when the
  // log is not, or it would send it again for nothing.
  QString notice = UI_TR("Lumetra", "En undersøkelse fra perimeteret (time %1) er lagret hos %2, pasientnummer %3.")
                       .arg(booking)
                       .arg(result.patient)
                       .arg(result.patientNumber);
  if (!AccessLog::Write(session, AccessAction::kImported, result.patientNumber, result.lopenummer,
                        u"%1, time %2 (%3)"_s.arg(caller.left(16)).arg(booking).arg(instance.accessionNumber)))
    notice += u' ' + UI_TR("Lumetra", "Tilgangsloggen tok den ikke: %1").arg(OraErrorText(u"AccessLog"_s, session));
  ShowNotice(notice);
  return {};
}

int CMainFrame::InitInstrument() {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return 1;
  // In order: the instrument type, the COM port and seven serial parameters. OnInstrumentSetup
  // uses the same layout, so the two must be changed together.
  int s[9];
  app->ReadSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  // A type or port of 0 or below means that no usable settings are stored. All nine values are
  // then replaced by the defaults, not just the bad one, and written back for the next start.
  if (s[0] <= 0 || s[1] <= 0) {
    std::copy(VideroruInputWrapper::kDefaultSettings.begin(), VideroruInputWrapper::kDefaultSettings.end(), s);
    app->WriteSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  }
  m_input.OpenInput(this, s[0]);
  m_input.SetComPort(s[1]);
  m_input.SetSerialParams(s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  // Comes after the port and its parameters are set, so that the test uses them.
  m_input.TestPort();
  InitDicomReceiver();
  return 1;
}

// The record goes out as its raw bytes, kSize of them. OnEditPaste relies on that when it divides
// a block into records.
void CMainFrame::PutOnClipboard(const ExaminationRecord& record) {
  Format().Set(QByteArray(reinterpret_cast<const char*>(&record), ExaminationRecord::kSize));
}

bool CMainFrame::OnCmdMsg(int id, CCmdUI* ui) {
  CLUMApp* app = CLUMApp::Current();
  const bool current = app && app->m_pPatientDoc && app->m_pPatientDoc->GetController().GetCurrentEntry() > 0;
  // Removing waits while the document saves: the save walks the series as it stands.
  const bool removable = current && !app->m_pPatientDoc->IsBusy();
  // The DICOM commands take the open patient while it is not saving, one at a time.
  const bool dicomFree = app && app->m_pPatientDoc && !app->m_pPatientDoc->IsBusy() && !m_dicomSending && !m_dicomPulling;
  switch (id) {
    case ID_FIL_EKSPORTER_DICOM:
      if (ui) ui->Enable(dicomFree);
      else OnDicomExport();
      return true;
    case ID_FIL_SEND_PACS:
      if (ui) ui->Enable(dicomFree);
      else OnSendToPacs();
      return true;
    case ID_FIL_HENT_PACS:
      if (ui) ui->Enable(dicomFree && !app->m_pPatientDoc->IsLeaving() && PacsPull::Configured(app->ProfilePath()));
      else OnPullFromPacs();
      return true;
    case ID_INNSAMLING_JOURNAL:
      if (ui) ui->Enable(app && app->Journal());
      else OnJournal();
      return true;
    case ID_PASIENT_VELG:
      if (!ui) ShowPatientSelection();
      return true;
    case ID_FILE_CLOSE:
      // The patient a send or a pull works for stays open until it has ended.
      if (m_dicomSending || m_dicomPulling) {
        if (ui) ui->Enable(false);
        return true;
      }
      return CMDIFrameWnd::OnCmdMsg(id, ui);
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
// What the open patient's DICOM leaves out: the older examinations the series
// does not show (empty when none).
QString LeftOutNote() {
  CLUMApp* app = CLUMApp::Current();
  const CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  const int older = doc ? doc->OlderLeftOut() : 0;
  if (older <= 0) return {};
  return u'\n' + UI_TR("Lumetra", "De %1 eldste undersøkelsene, som serien ikke viser, er ikke med; "
                                  "lumetra-admin dicom-export tar dem alle.")
                     .arg(older);
}
// The log row of the open patient's examinations leaving as DICOM, before they
// leave; false (shown) when it cannot be written.
bool LogDicom(AccessAction action, const QString& detail) {
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  return !doc || AccessLog::WriteOrReport(app->Session(), action, doc->Patient().pasientnr1, -1, detail);
}
}  // namespace

void CMainFrame::OnJournal() {
  CLUMApp* app = CLUMApp::Current();
  if (!app || !app->Journal()) return;
  CJournalDlg dialog(app->Session(), *app->Journal(), this);
  dialog.DoModal();
}

void CMainFrame::OnDicomExport() {
  if (m_dicomSending || m_dicomPulling) return;
  PatientInstances built;
  DicomSettings settings;
  if (!BuildOpenPatient(built, settings)) return;
  QString folder;
  if (m_chooseDicomFolder) {
    folder = m_chooseDicomFolder();
  } else {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    folder = QFileDialog::getExistingDirectory(this, UI_TR("Lumetra", "Eksporter DICOM til mappen"),
                                               QDir(documents).filePath(u"DICOM"_s));
  }
  if (folder.isEmpty()) return;
  if (!LogDicom(AccessAction::kDicomExported, u"til "_s + folder)) return;
  const DicomExportResult result = WriteDicomInstances(built, folder);
  if (result.ok)
    ShowMessage(UI_TR("Lumetra", "%1 DICOM-filer ble skrevet til %2.").arg(result.written.size()).arg(folder) +
                    LeftOutNote(),
                MsgButtons::Ok, MsgIcon::Information);
  else
    ShowMessage(result.error, MsgButtons::Ok, MsgIcon::Error);
}

void CMainFrame::OnSendToPacs() {
  if (m_dicomSending || m_dicomPulling) return;
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  DicomPeer peer;
  DicomSettings settings = DicomSettings::FromProfile(app->ProfilePath());
  if (!DicomPeer::Parse(u"%1@%2:%3"_s.arg(settings.peerAeTitle, settings.peerHost).arg(settings.peerPort), peer)) {
    ShowMessage(UI_TEXT("Lumetra", "Ingen PACS er satt i profilen (seksjon DICOM: PeerAETitle, PeerHost og PeerPort)."),
                MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  PatientInstances built;
  if (!BuildOpenPatient(built, settings)) return;
  if (!LogDicom(AccessAction::kDicomSent, u"til "_s + peer.Text())) return;
  // The association runs beside the user interface; the progress window lets
  // messages run and keeps the commands away until it ends.
  m_dicomSending = true;
  UpdateCommandStates();
  CProgressDlg progress(IDS_SEND_TIL_PACS);
  progress.Create(nullptr);
  progress.SetRange(0, static_cast<int>(built.instances.size()));
  std::atomic<int> done{0};
  std::atomic<bool> finished{false};
  DicomSendResult result;
  std::thread worker([&] {
    DicomSendOptions options;
    options.timeout = settings.timeout;
    options.progress = [&](int count, int) { done = count; };
    result = SendDicomInstances(built.instances, peer, settings.CallingAeTitle(), options);
    finished = true;
  });
  while (!finished) {
    if (progress.m_progress) progress.m_progress->setValue(done);
    progress.UpdatePercent(done);
    progress.PumpMessages();
    QThread::msleep(20);
  }
  worker.join();
  progress.DestroyWindow();
  m_dicomSending = false;
  UpdateCommandStates();
  if (result.ok) {
    ShowMessage(UI_TR("Lumetra", "%1 instanser ble sendt til %2.").arg(result.sent).arg(peer.Text()) + LeftOutNote(),
                MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  // The first failures by name, the others counted: the message stands whole on
  // a small screen, its button with it.
  constexpr int kNamed = 10;
  QStringList lines = result.failures.mid(0, kNamed);
  if (result.failures.size() > kNamed) lines << UI_TR("Lumetra", "… og %1 til").arg(result.failures.size() - kNamed);
  ShowMessage(result.error + u"\n\n"_s + lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Error);
}

void CMainFrame::OnPullFromPacs() {
  CLUMApp* app = CLUMApp::Current();
  if (m_dicomSending || m_dicomPulling || !app) return;
  m_dicomPulling = true;
  UpdateCommandStates();
  // Retrieved by C-MOVE, the instances arrive on the receiver's port: the pull
  // listens there itself while it runs.
  const bool receiving = m_dicom != nullptr;
  if (receiving && DicomSettings::FromProfile(app->ProfilePath()).pullMove) m_dicom.reset();
  PacsPull::Run(*app, [this] { return m_closeAfterPull; });
  if (receiving && !m_dicom) InitDicomReceiver();
  m_dicomPulling = false;
  UpdateCommandStates();
  CloseIfAsked();
}

void CMainFrame::CloseIfAsked() {
  if (!m_closeAfterPull || m_dicomPulling) return;
  m_closeAfterPull = false;
  close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_dicomSending || m_dicomPulling) {
    m_closeAfterPull = m_dicomPulling;
    event->ignore();
    return;
  }
  CMDIFrameWnd::closeEvent(event);
}

void CMainFrame::OnEditCopy() {
  ExaminationRecord record;
  int entry = 0;
  CLUMDoc* doc = CurrentRecord(record, entry);
  if (!doc || !LogCopy(*doc, entry, u"kopier"_s)) return;
  m_copied.Remember(record, doc->Patient().pasientnr1, doc->GetController().GetLopenummer(entry));
  PutOnClipboard(record);
}

void CMainFrame::OnEditCut() {
  ExaminationRecord record;
  int entry = 0;
  CLUMDoc* doc = CurrentRecord(record, entry);
  if (!doc || doc->IsBusy()) return;
  Message remove;
  remove.text = UI_TEXT("Lumetra", "Fjerne innsamlet perimetri ?");
  remove.buttons = MsgButtons::YesNo;
  remove.icon = MsgIcon::Question;
  remove.safe = MsgAnswer::No;  // a stored examination is deleted from the database
  if (ShowMessage(std::move(remove)) != MsgAnswer::Yes) return;
  // The question let messages run: the entry may name another examination now.
  if (CurrentRecord(record, entry) != doc || doc->IsBusy()) return;
  if (!LogCopy(*doc, entry, u"klipp ut"_s)) return;
  const std::int32_t number = doc->GetController().GetLopenummer(entry);
  m_copied.Remember(record, doc->Patient().pasientnr1, number);
  PutOnClipboard(record);
  if (number >= 0) DeleteSinglePerimetriExamination(CLUMApp::Current()->Session(), number, doc->Patient().pasientnr1);
  else doc->ForgetCollected(record);  // removed by the user: nothing waits for it any more
  doc->GetController().RemoveEntry(entry);
  doc->UpdateAllViews(nullptr, HintExaminationsChanged);
}

QString CMainFrame::PasteQuestion(const CLUMDoc& doc, const QByteArray& block) {
  const PatientIdentity patient = doc.RegisterIdentity();
  QStringList others;
  const int records = static_cast<int>(block.size() / ExaminationRecord::kSize);
  for (int k = 0; k < records; ++k) {
    ExaminationRecord record;
    std::memcpy(&record, block.constData() + static_cast<qsizetype>(k) * ExaminationRecord::kSize, sizeof record);
    const PatientIdentity carried = IdentityComparison::OfRecord(record);
    if (IdentityComparison::Compare(carried, patient).Differs()) others << IdentityComparison::Describe(carried);
  }
  if (others.isEmpty()) return {};
  const QString open = IdentityComparison::Describe(patient);
  if (records == 1)
    return UI_TR("Lumetra", "Undersøkelsen på utklippstavlen ble tatt av %1, men den åpne pasienten er %2.\n\n"
                            "Legge den til hos %2?")
        .arg(others.front(), open);
  const int count = static_cast<int>(others.size());
  others.removeDuplicates();
  return UI_TR("Lumetra", "%1 av %2 undersøkelser på utklippstavlen ble tatt av en annen enn den åpne pasienten, %3:\n"
                          "%4\n\nLegge alle %2 til hos %3?")
      .arg(QString::number(count), QString::number(records), open, others.join(u'\n'));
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
  if (doc->IsLeaving()) {
    // The patient is closing: what joined now would leave with it.
    ShowNotice(UI_TEXT("Lumetra", "Pasienten lukkes. Undersøkelsene ligger fortsatt på utklippstavlen; "
               "lim dem inn når pasienten er åpen."));
    return;
  }
  // Records that name another person join only when the user says so; Nei, Escape
  // and Return leave the clipboard and the patient as they were.
  const int records = static_cast<int>(block.size() / ExaminationRecord::kSize);
  if (const QString question = PasteQuestion(*doc, block); !question.isEmpty()) {
    Message ask;
    ask.text = question;
    ask.buttons = MsgButtons::YesNo;
    ask.icon = MsgIcon::Warning;
    ask.safe = MsgAnswer::No;
    if (ShowMessage(std::move(ask)) != MsgAnswer::Yes) return;
    // The question let messages run: the patient or the clipboard may have changed.
    if (app->m_pPatientDoc != doc || doc->IsLeaving() || !format.IsAvailable() || format.Get() != block) return;
  }
  // Logged before the records join the patient, a row for each with its source;
  // refused (the clipboard keeps them) when the log cannot be written.
  for (int k = 0; k < records; ++k) {
    ExaminationRecord record;
    std::memcpy(&record, block.constData() + static_cast<qsizetype>(k) * ExaminationRecord::kSize,
                ExaminationRecord::kSize);
    if (!AccessLog::WriteOrReport(app->Session(), AccessAction::kPasted, doc->Patient().pasientnr1, -1,
                                  m_copied.Source(record)))
      return;
  }
  bool kept = true;
  doc->AddExaminations(block, &kept);
  // A paste consumes the clipboard once every record is kept on the disk.
  if (kept) ClipboardFormat::EmptyClipboard();
  doc->UpdateAllViews(nullptr, HintExaminationsChanged);
}

// The dialog works on m_input itself, so after OK the values are read back from there and stored.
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
  // The type comes as a return value, so the stored one is replaced in any case.
  s[0] = m_input.GetInstType();
  m_input.GetSerialParams(s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
  app->WriteSerialSettings(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
}

// wParam is the address of an array of pointer-sized cells, the second of which holds the address
// of the record. The return value is the answer to the receiver: 1 for taken, 0 for refused or for
// no record at all.
std::intptr_t CMainFrame::OnRecordReceived(std::uintptr_t wParam) {
  const auto* cells = reinterpret_cast<const std::intptr_t*>(wParam);
  auto* record = cells ? reinterpret_cast<ExaminationRecord*>(cells[1]) : nullptr;
  if (!record) return 0;
  CLUMApp* app = CLUMApp::Current();
  CLUMDoc* doc = app ? app->m_pPatientDoc : nullptr;
  using R = CTorvaDataController::AddResult;
  // A patient that is asking its save question or closing takes nothing: the
  // perimeter keeps the examination and sends it again to the patient then open.
  const bool leaving = doc && doc->IsLeaving();
  // Without a patient, or with one that is closing, Collect is not called and a default Collected
  // is used. That one reads as kept and Added, so the tests of doc and leaving must stay ahead of
  // those that look at its fields.
  const CLUMDoc::Collected collected = doc && !leaving ? doc->Collect(*record) : CLUMDoc::Collected{};
  const R result = collected.result;
  // Cleared in the sender's record whether it was taken or not, and after Collect, which was given
  // the record with the flag as it came.
  record->TransferFlag = 0;
  // Not taken: the perimeter keeps its examination (the receiver answers NAK) and
  // the clinician is told without a box that would hold up the line.
  if (!doc) {
    ShowNotice(UI_TEXT("Lumetra", "En undersøkelse kom fra perimeteret, men ingen pasient er åpen. Perimeteret beholder den: "
               "åpne pasienten og send den på nytt."));
    return 0;
  }
  if (leaving) {
    ShowNotice(UI_TEXT("Lumetra", "En undersøkelse kom fra perimeteret mens pasienten lukkes. Perimeteret beholder den: "
               "send den på nytt når pasienten den hører til, er åpen."));
    return 0;
  }
  if (!collected.kept) {
    // Never an ACK for what is not on the disk: a full disk refuses the delivery.
    ShowNotice(UI_TR("Lumetra", "En undersøkelse fra perimeteret kunne ikke tas vare på på denne maskinen (%1). "
                     "Perimeteret beholder den: send den på nytt.")
                   .arg(collected.why));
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
  // The first unstored examination makes the save command available, so the states are refreshed
  // here.
  UpdateCommandStates();
  return 1;  // taken
}

// m_result carries the answer back to the sender inside the event. A WindowMessage with another
// number than WM_USER is consumed with its result left alone; other events go to the base class.
bool CMainFrame::event(QEvent* e) {
  if (e->type() == WindowMessage::EventType()) {
    auto* m = static_cast<WindowMessage*>(e);
    if (m->m_message == WM_USER) m->m_result = OnRecordReceived(m->m_wParam);
    return true;
  }
  return CMDIFrameWnd::event(e);
}

// Keeps to one selection document. The first call makes it; later calls bring its window to the
// front, or open a new frame on the same document when no framed selection view is left.
void CMainFrame::ShowPatientSelection() {
  CLUMApp* app = CLUMApp::Current();
  if (!app) return;
  if (!app->m_pSelectionDoc) {
    // The cast is unchecked and relies on the selection template making CDummyDoc documents.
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

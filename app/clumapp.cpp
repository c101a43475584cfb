#include "app/clumapp.h"

#include "app/caboutdlg.h"
#include "app/cchildframe.h"
#include "app/cdummydoc.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "display/updatehint.h"
#include "exam/collectedjournal.h"
#include "exam/journalcheck.h"
#include "controls/receivers/serialreceiver.h"
#include "db/accesslog.h"
#include "db/logcollector.h"
#include "db/cinnlogg.h"
#include "display/cinfoview.h"
#include "display/cdatashowview.h"
#include "display/cseriesview.h"
#include "controls/charts/chartregistry.h"
#include "patients/cvelgpas.h"
#include "platform/controlhost/dispatchcontrol.h"
#include "platform/database/dbusersession.h"
#include "platform/framework/cmultidoctemplate.h"
#include "platform/system/cp1252.h"
#include "platform/system/messageseam.h"
#include "platform/system/profilefile.h"
#include "platform/system/singleinstance.h"
#include "platform/system/systemmetrics.h"
#include "platform/system/uitext.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"

#include <QApplication>
#include <QTimer>
#include <QMdiArea>

using namespace Qt::StringLiterals;

namespace {

const QString kSerialSection = u"Perimetri"_s;
// The order must match the value arrays in ReadSerialSettings and WriteSerialSettings, which pair
// keys and values by index. It is also the order of VideroruInputWrapper::kDefaultSettings.
const char* const kSerialKeys[9] = {"instType", "RsPort",   "Handshake", "Baudrate",      "Paritaet",
                                    "DataBits", "StopBits", "Timeout",   "DataFormatLang"};

// The three helpers reach the application through the current-application pointer.
CLUMApp* AppOrComplain() {
  // Returns null after the message, and the callers then answer with 0 or an empty rectangle.
  CLUMApp* app = CLUMApp::Current();
  if (!app) {
    Message m;
    m.text = UI_TEXT("Lumetra", "No application object");
    m.icon = MsgIcon::Error;
    m.systemModal = true;
    ShowMessage(m);
  }
  return app;
}

// The name the register gave the patient when the examination was collected.
QString CollectedName(const CollectedJournal::Patient& patient) {
  return patient.given.isEmpty() ? patient.family : patient.family + u", "_s + patient.given;
}

}  // namespace

CLUMApp::CLUMApp() { m_pszProfileName = u"XYZXYZ.INI"_s; }

CLUMApp::~CLUMApp() {
  if (m_pMainWnd) {
    // The documents close while the frame still exists. The session and the journal are members,
    // so they are destroyed only after this body has run.
    CloseAllDocuments();
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
  }
}

QString CLUMApp::ProfilePath() const { return ProfileFile::DefaultPath(); }

bool CLUMApp::InitInstance() {
  const QString windowClass = QString::fromLatin1(kWindowClass);
  if (SingleInstance::ActivateRunningInstance(windowClass)) return false;
  if (!SingleInstance::RegisterWindowClass(windowClass)) return false;
  m_classRegistered = true;
  // Control hosting: the receivers' and the charts' class identifiers.
  SerialReceiver::RegisterAll();
  ChartRegistry::RegisterAll();
  m_translation.Install(ChosenUiLanguage());
  LogCollector::Process().UseProfile(ProfilePath());  // the access log's copy, where the profile sets one

  const QString docString = LoadResourceString(IDR_LUMTYPE);
  auto frame = [] { return new CChildFrame; };
  m_pSeriesTemplate = new CMultiDocTemplate(docString, [] { return new CLUMDoc; }, frame,
                                            [] { return new CSeriesView; });
  m_pSelectionTemplate = new CMultiDocTemplate(docString, [] { return new CDummyDoc; }, frame,
                                               [] { return new CVelgPas; });
  m_pAnalysisTemplate = new CMultiDocTemplate(docString, [] { return new CLUMDoc; }, frame,
                                              [] { return new CDataShowView; });
  m_pListTemplate = new CMultiDocTemplate(docString, [] { return new CLUMDoc; }, frame,
                                          [] { return new CInfoView; });
  AddDocTemplate(m_pSeriesTemplate);
  AddDocTemplate(m_pSelectionTemplate);
  AddDocTemplate(m_pAnalysisTemplate);
  AddDocTemplate(m_pListTemplate);

  ReadStartupSettings();
  if (m_ipAddr.size() < 4) {
    ShowMessage(UI_TEXT("Lumetra", "Dette er en ugyldig innstallasjon av Perimetri program - Vardex, programmet avsluttes !"),
                MsgButtons::Ok, MsgIcon::Error);
    return false;
  }

  auto* main = new CMainFrame;
  if (!main->LoadFrame(Menu129())) {
    delete main;
    return false;
  }
  main->setWindowTitle(u"Lumetra - Vardex as"_s);
  main->showMaximized();
  main->repaint();
  m_pMainWnd = main;
  SingleInstance::SetMainWindow(main);
  // The command line is parsed by the platform and otherwise ignored.

  CInnlogg login(m_session, m_ipAddr);
  if (login.DoModal() != CDialog::IDOK) return false;

  m_user.bruker_no = m_session.UserNumber();
  // Keyed by the clinic, not by the path or server name that reached it.
  m_journal = std::make_unique<CollectedJournal>(m_session.ClinicId());
  main->InitInstrument();
  const QSize client = main->MdiArea()->size();
  m_mainClientRect = {0, 0, client.width(), client.height()};
  m_pSelectionDoc = static_cast<CDummyDoc*>(m_pSelectionTemplate->OpenDocumentFile());
  m_pPatientDoc = nullptr;
  OfferWaitingExaminations();
  return true;
}

void CLUMApp::OfferWaitingExaminations() {
  if (!m_journal) return;
  // Another clinic's examinations wait for that clinic: told, never stored here.
  const QString elsewhere = JournalCheck::ElsewhereText(m_journal->OtherClinics());
  if (!elsewhere.isEmpty()) ShowMessage(elsewhere, MsgButtons::Ok, MsgIcon::Warning);
  // Each entry checked: what may not be stored is set aside and named; what
  // cannot be checked now (the register unreadable) waits for the next time.
  const std::vector<JournalCheck::Checked> checked = JournalCheck::Run(m_session, m_journal->Read());
  const QString aside = JournalCheck::SetAsideText(*m_journal, JournalCheck::SetAsideFailing(*m_journal, checked));
  if (!aside.isEmpty()) ShowMessage(aside, MsgButtons::Ok, MsgIcon::Warning);
  const QString unchecked = JournalCheck::UncheckedText(checked);
  if (!unchecked.isEmpty()) ShowMessage(unchecked, MsgButtons::Ok, MsgIcon::Warning);
  std::vector<CollectedJournal::Entry> waiting;
  for (const JournalCheck::Checked& c : checked)
    if (c.Passes()) waiting.push_back(c.entry);
  if (waiting.empty()) return;
  // One line per patient: the name the examinations were collected for.
  struct Patient {
    std::int32_t number;
    QString line;  // "HANSEN, OLE (pasientnr. 1)"
    int waiting;
  };
  std::vector<Patient> patients;
  for (const CollectedJournal::Entry& e : waiting) {
    if (patients.empty() || patients.back().number != e.patient.number)
      patients.push_back({e.patient.number,
                          UI_TR("Lumetra", "%1 (pasientnr. %2)").arg(CollectedName(e.patient)).arg(e.patient.number), 0});
    ++patients.back().waiting;
  }
  QStringList lines;
  for (const Patient& p : patients) lines << u"%1: %2"_s.arg(p.line).arg(p.waiting);
  const QString count = QString::number(waiting.size());
  if (AskYesNoRequired(UI_TR("Lumetra", "Innsamlede undersøkelser ble ikke lagret i databasen forrige gang "
                                      "(antall: %1):\n%2\n\nLagre dem nå?")
                           .arg(count, lines.join(u'\n')),
                       MsgAnswer::Yes) != MsgAnswer::Yes) {
    if (AskYesNoRequired(CLUMDoc::DiscardQuestion(static_cast<int>(waiting.size())), MsgAnswer::No) == MsgAnswer::Yes)
      for (const CollectedJournal::Entry& e : waiting) m_journal->Forget(e);
    return;
  }
  // Each patient's through a document of its own that no window shows: the
  // patient's stored examinations refuse what was stored already. One notice
  // at the end tells what was stored, for each patient.
  int known = 0, total = 0, unconfirmed = 0;
  QStringList stored;
  for (const Patient& p : patients) {
    CLUMDoc doc;
    doc.Patient().pasientnr1 = p.number;
    if (doc.ReadPatient()) break;  // told; what is left waits in the journal
    doc.SetPatientTitle();
    // Without the stored ones nothing tells which were stored already: they wait.
    if (!doc.LoadExaminations()) break;
    doc.TakeWaiting(&known);
    int count = 0;
    const bool whole = doc.SaveCollected(&count);
    total += count;
    unconfirmed += doc.UnconfirmedCount();  // not the patient's by what they carried: they wait
    if (count > 0) stored << u"%1: %2"_s.arg(p.line).arg(count);
    if (!whole) break;  // told; what is left waits in the journal
  }
  QStringList notice;
  if (total > 0) notice << JournalCheck::StoredText(total, stored);
  if (known > 0) notice << CLUMDoc::KnownNotice(known);
  if (unconfirmed > 0) notice << CLUMDoc::UnconfirmedNotice(unconfirmed);
  if (!notice.isEmpty()) ShowNotice(notice.join(u"\n\n"_s));
}

void CLUMApp::CheckpointWhenIdle() {
  if (!m_checkpoint) {
    m_checkpoint = std::make_unique<QTimer>();
    m_checkpoint->setSingleShot(true);
    // A second without a save: never inside a save's own time.
    m_checkpoint->setInterval(1000);
    QObject::connect(m_checkpoint.get(), &QTimer::timeout, [this] {
      if (m_session.IsOpen()) OraCheckpoint(m_session);
    });
  }
  m_checkpoint->start();
}

int CLUMApp::ExitInstance() {
  if (m_checkpoint) m_checkpoint->stop();
  if (m_session.IsOpen()) AccessLog::Write(m_session, AccessAction::kLogout);
  // The file alone holds what this workstation stored, whoever else stays logged in.
  if (m_session.IsOpen()) OraCheckpoint(m_session);
  OraLogoff(m_session);
  if (m_classRegistered) SingleInstance::UnregisterWindowClass();
  m_classRegistered = false;
  return CWinApp::ExitInstance();
}

UiLanguage CLUMApp::ChosenUiLanguage() const {
  return ChooseUiLanguage(ProfileFile::GetString(ProfilePath(), u"LUM"_s, u"Language"_s), MessagesLocaleName());
}

bool CLUMApp::OnAmbientProperty(int dispid, DispVariant& value) {
  switch (dispid) {
    case DispatchControl::kAmbientClinicName:
      value = ProfileFile::GetString(ProfilePath(), u"LUM"_s, u"Klinikk"_s).trimmed();
      return true;
    case DispatchControl::kAmbientUserName:
      value = m_session.m_userSession ? m_session.m_userSession->UserName() : QString();
      return true;
    case DispatchControl::kAmbientPatientNumber:
      value = m_pPatientDoc ? QString::number(m_pPatientDoc->Patient().pasientnr1) : QString();
      return true;
    case DispatchControl::kAmbientIdentityMarks:
      value = m_pPatientDoc ? m_pPatientDoc->IdentityMarks() : QString();
      return true;
    case DispatchControl::kAmbientDeviceVfis:
      value = m_pPatientDoc ? m_pPatientDoc->DeviceVfis() : QString();
      return true;
    default: return false;
  }
}

void CLUMApp::ReadStartupSettings() { m_ipAddr = ProfileFile::GetString(ProfilePath(), u"LUM"_s, u"IPAddr"_s); }

void CLUMApp::ReadSerialSettings(int& instType, int& port, int& handshake, int& baudrate, int& parity,
                                 int& dataBits, int& stopBits, int& timeout, int& dataFormatLang) const {
  int* values[9] = {&instType, &port, &handshake, &baudrate, &parity, &dataBits, &stopBits, &timeout, &dataFormatLang};
  QStringList keys;
  for (const char* key : kSerialKeys) keys << QString::fromLatin1(key);
  // -1 is the default handed over for the keys, which lets a caller tell an absent value from a
  // stored 0.
  const std::vector<int> read = ProfileFile::GetInts(ProfilePath(), kSerialSection, keys, -1);
  for (int k = 0; k < 9; ++k) *values[k] = read[static_cast<std::size_t>(k)];
}

void CLUMApp::WriteSerialSettings(int instType, int port, int handshake, int baudrate, int parity, int dataBits,
                                  int stopBits, int timeout, int dataFormatLang) const {
  const int values[9] = {instType, port, handshake, baudrate, parity, dataBits, stopBits, timeout, dataFormatLang};
  QList<QPair<QString, QString>> entries;
  for (int k = 0; k < 9; ++k) entries.append({QString::fromLatin1(kSerialKeys[k]), QString::number(values[k])});
  ProfileFile::WriteStrings(ProfilePath(), kSerialSection, entries);  // the nine keys in one write
}

int CLUMApp::MainClientWidth() {
  CLUMApp* app = AppOrComplain();
  return app ? app->m_mainClientRect.Width() : 0;
}

int CLUMApp::MainClientHeight() {
  CLUMApp* app = AppOrComplain();
  // Shorter than the recorded client area by the system's vertical icon spacing.
  // CenterInMainClient uses this height, so its result lies above the true middle by half that
  // spacing.
  return app ? app->m_mainClientRect.Height() - GetSystemMetrics(SM_CYICONSPACING) : 0;
}

CRect CLUMApp::CenterInMainClient(const CRect& size) const {
  if (!AppOrComplain()) return {};
  const int w = MainClientWidth();
  const int h = MainClientHeight();
  const int w2 = size.Width() / 2;
  const int h2 = size.Height() / 2;
  // The + 1 makes up for the halving of odd sizes: in a 1000 by 600 area, 301 by 201 gives left
  // 350, top 200, right 651, bottom 401, which is 301 by 201 again.
  return {w / 2 - w2, h / 2 - h2, w / 2 + w2 + 1, h / 2 + h2 + 1};
}

void CLUMApp::OpenPatient(int patientNumber) {
  if (m_pPatientDoc) {
    CLUMDoc* previous = m_pPatientDoc;
    // Saving, or its save failed: the previous patient stays open with its
    // examinations and no other patient is opened.
    if (!previous->SaveModified()) return;
    previous->OnCloseDocument();  // clears m_pPatientDoc
  }
  // Logged before anything of the patient is read or shown; without its row the
  // patient is not opened.
  if (m_session.IsOpen() && !AccessLog::WriteOrReport(m_session, AccessAction::kPatientOpened, patientNumber))
    return;
  m_patientNr = patientNumber;
  m_pPatientDoc = static_cast<CLUMDoc*>(m_pSeriesTemplate->OpenDocumentFile());
  if (!m_pPatientDoc) return;
  m_pPatientDoc->Patient().pasientnr1 = patientNumber;
  m_pPatientDoc->ReadPatient();
  m_pPatientDoc->SetPatientTitle();
  // Examinations the database did not deliver: told, and the patient stays closed.
  if (!m_pPatientDoc->LoadExaminations()) {
    m_pPatientDoc->OnCloseDocument();  // clears m_pPatientDoc
    return;
  }
  m_pPatientDoc->UpdateAllViews(nullptr, HintExaminationsChanged);
  // What was collected for the patient before and not stored.
  if (m_pPatientDoc) m_pPatientDoc->OfferWaiting();
}

void CLUMApp::SelectConsultation(int, int, const QString&) {}

bool CLUMApp::OnCmdMsg(int id, CCmdUI* ui) {
  if (id == ID_APP_ABOUT) {
    // With a CCmdUI the call only asks about the command's state, so it is reported as handled
    // without opening the dialog.
    if (!ui) {
      CAboutDlg about(m_pMainWnd);
      about.DoModal();
    }
    return true;
  }
  return CWinApp::OnCmdMsg(id, ui);
}

// The cast holds because InitInstance stores a CMainFrame there; before that the result is null.
CMainFrame* CLUMApp::MainFrame() const { return static_cast<CMainFrame*>(m_pMainWnd); }

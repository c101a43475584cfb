#pragma once

#include "app/cdatabruker.h"
#include "db/orasession.h"
#include "patients/patientselectionhost.h"
#include "platform/framework/crect.h"
#include "platform/framework/cwinapp.h"
#include "platform/system/uitranslation.h"

#include <QString>

class QTimer;

#include <memory>

class CDummyDoc;
class CollectedJournal;
class CLUMDoc;
class CMainFrame;
class CMultiDocTemplate;

// The application object: start-up, the shared state and the select-patient operation.
class CLUMApp : public CWinApp, public PatientSelectionHost {
 public:
  static constexpr const char* kWindowClass = "DeZodeNewClass";

  CLUMApp();
  ~CLUMApp() override;

  static CLUMApp* Current() { return dynamic_cast<CLUMApp*>(AfxGetApp()); }

  bool InitInstance() override;
  int ExitInstance() override;

  void ReadStartupSettings();
  void ReadSerialSettings(int& instType, int& port, int& handshake, int& baudrate, int& parity,
                          int& dataBits, int& stopBits, int& timeout, int& dataFormatLang) const;
  void WriteSerialSettings(int instType, int port, int handshake, int baudrate, int parity, int dataBits,
                           int stopBits, int timeout, int dataFormatLang) const;
  // The profile file: LUMETRA_PROFILE, else XYZXYZ.INI in the configuration folder.
  QString ProfilePath() const;
  // The language of the user interface: the profile's "LUM"/"Language" when it
  // names one, else the locale's.
  UiLanguage ChosenUiLanguage() const;

  static int MainClientWidth();
  static int MainClientHeight();
  CRect CenterInMainClient(const CRect& size) const override;

  void OpenPatient(int patientNumber) override;
  void SelectConsultation(int patientNumber, int applicationNumber, const QString& time) override;
  OraSession& Session() override { return m_session; }
  int UserNumber() const override { return m_user.GetUserNumber(); }

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  // For the charts' printed pages: the clinic's name (profile "LUM", "Klinikk")
  // and the name of the user logged in.
  bool OnAmbientProperty(int dispid, DispVariant& value) override;
  CMainFrame* MainFrame() const;
  // The collected examinations kept on this machine for the database logged in
  // to; none before the login.
  const CollectedJournal* Journal() const { return m_journal.get(); }
  // After a save: once the workstation is idle, the clinic file takes what its
  // write-ahead log holds, so that a copy of the file alone lags by little.
  void CheckpointWhenIdle();
  // Offers what an earlier run collected and did not store, patient by patient.
  void OfferWaitingExaminations();

  QString m_ipAddr;
  CRect m_mainClientRect;
  CDataBruker m_user;
  int m_patientNr = 0;
  CMultiDocTemplate* m_pAnalysisTemplate = nullptr;
  CLUMDoc* m_pPatientDoc = nullptr;
  CMultiDocTemplate* m_pSelectionTemplate = nullptr;
  CMultiDocTemplate* m_pSeriesTemplate = nullptr;
  CMultiDocTemplate* m_pListTemplate = nullptr;
  CDummyDoc* m_pSelectionDoc = nullptr;

 private:
  OraSession m_session;
  bool m_classRegistered = false;
  UiTranslation m_translation;
  std::unique_ptr<CollectedJournal> m_journal;
  std::unique_ptr<QTimer> m_checkpoint;
};

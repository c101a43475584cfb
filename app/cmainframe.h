#pragma once

#include "acquisition/videroruinputwrapper.h"
#include "app/copiedrecords.h"
#include "exam/dicom/dicomreceiver.h"
#include "exam/examinationorigin.h"
#include "platform/framework/cmdiframewnd.h"

#include <functional>
#include <memory>

struct ExaminationRecord;
class CLUMDoc;

// The main window with menu 129 and the commands not tied to one view: the
// clipboard exchange of examinations, the instrument input and setup, the
// patient selection, and the examinations a perimeter delivers.
class CMainFrame : public CMDIFrameWnd {
  Q_OBJECT

 public:
  static constexpr const char* kClipboardFormat = "VIDERORU: VISUALFIELD 2.0";

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  int InitInstrument();
  void PutOnClipboard(const ExaminationRecord& record);
  void ShowPatientSelection();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  // The question before records that name another person than the open patient
  // are pasted, naming both; empty when every record is the patient's or names nobody.
  static QString PasteQuestion(const CLUMDoc& doc, const QByteArray& block);
  void OnInstrumentSetup();
  // WM_USER from the input dialog: wParam points at the two cells of the event.
  std::intptr_t OnRecordReceived(std::uintptr_t wParam);
  // An instance from the DICOM receiver (caller: the sender's AE title): joins the
  // open patient, logged as an import, when it is theirs and new. Empty when
  // taken, else why not (the sender keeps it).
  QString OnDicomInstance(const OpvReader::Result& instance, const QString& caller);
  // An instance whose Accession Number names a booking of a patient who is not
  // open: stored at once, with the booking the worklist served.
  QString OnBookedInstance(const OpvReader::Result& instance, const QString& caller, std::int32_t booking,
                           const ExaminationOrigin& origin);
  // An association the receiver refused for its calling AE title: logged and shown.
  static void OnDicomRefused(const QString& caller, const QString& address);
  // Fil → "Eksporter DICOM…" and "Send til PACS": the open patient's examinations
  // (stored and collected) and, as the user chooses, their printouts.
  void OnDicomExport();
  void OnSendToPacs();
  // Fil → "Hent fra PACS": the open patient's earlier fields (PacsPull). A close
  // of the window while it runs stops it between instances and closes after it.
  void OnPullFromPacs();
  // Innsamling > Innsamlede undersøkelser: what waits or was set aside on this machine.
  void OnJournal();
  // Where the export goes; a folder dialog unless set (the tests set it).
  std::function<QString()> m_chooseDicomFolder;
  // Starts the DICOM receiver the profile sets (section DICOM, Port above 0).
  void InitDicomReceiver();

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  VideroruInputWrapper m_input;
  std::unique_ptr<DicomReceiver> m_dicom;
  bool m_dicomSending = false;
  bool m_dicomPulling = false;
  bool m_closeAfterPull = false;  // the window was closed while a pull ran: closed when it ends
  CopiedRecords m_copied;  // the sources of what this program put on the clipboard

 protected:
  bool event(QEvent* e) override;
  // The program does not close while a send runs: its progress window stands
  // until the send has ended, and the patient's questions wait until then. A
  // pull stops at its next instance and the window closes after it.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The close asked for while a pull ran, once it ended.
  void CloseIfAsked();
};

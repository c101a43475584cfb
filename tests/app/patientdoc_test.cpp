/*
 * Drives the started shell through the life of a patient document: opening, collecting
 * examinations, storing, exporting and closing, with the list document and the menu states beside
 * it. OpenPatient puts a document in app->m_pPatientDoc, AddExamination fills its controller, and
 * the collected records reach the table through a Yes to the save question or the save command.
 * The tests then compare the controller, the table, the messages and the exported files. Expected
 * messages have to be scripted before the call that raises them, because the answer is needed
 * while that call is still running.
 */
#include "app/clumapp.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "display/updatehint.h"
#include "display/cinfoview.h"
#include "exam/dicom/dicomexport.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/framework/cmultidoctemplate.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>

#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A view that prints, to show the print command follows the active view.
class PrintingView : public CView {
 public:
  // A call with a CCmdUI only asks whether the command is available, so it is claimed without
  // being counted. Only a call with a null ui counts as a print. Returning false for other ids
  // leaves them unclaimed, which is why print preview stays disabled while this view is active.
  bool OnCmdMsg(int id, CCmdUI* ui) override {
    if (id != ID_FILE_PRINT) return false;
    if (!ui) ++printed;
    return true;
  }
  int printed = 0;
};

}  // namespace

class PatientDoc : public ShellFixture {
 protected:
  // The profile has to be in place before StartUp, and a failed start ends the set-up before any
  // patient is added. Patient 2 has no birth date on purpose: her title is then the bare name,
  // without the "f." part.
  void SetUp() override {
    ShellFixture::SetUp();
    WriteProfile(ConnectId());
    ASSERT_TRUE(StartUp());
    AddPatient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
    AddPatient(2, u"BERG"_s, u"LIV"_s, {});
  }
  // An action keeps the state it was last given, so the states are refreshed before reading. The
  // refresh also matters to a test that triggers the action afterwards.
  bool Enabled(int id) {
    app->MainFrame()->UpdateCommandStates();
    return app->MainFrame()->Action(id)->isEnabled();
  }
  int Stored(int patient) {
    return Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = ?"_s, {patient}).toInt();
  }
  // Fetched anew at each use, since opening another patient changes the document and closing the
  // last frame makes this null.
  CLUMDoc* Doc() { return app->m_pPatientDoc; }
};

TEST_F(PatientDoc, OpenedPatientHasTitleAndStoredExaminations) {
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->GetTitle(), u"OLE HANSEN  f.01-03-1950"_s);
  ExaminationRecord r = Exam('D', 2020, 1, 1);
  ASSERT_TRUE(Doc()->AddExamination(r, -1));
  ScriptedResponder responder;
  responder.Expect(SaveQuestionOfHansen(1), MsgAnswer::Yes);
  app->OpenPatient(2);  // the question about the previous patient's collected examination
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Doc()->GetTitle(), u"LIV BERG"_s);

  app->OpenPatient(1);
  ASSERT_EQ(Doc()->GetController().ItemCount(), 1);
  const ExaminationRecord& back = Doc()->GetController().ItemAt(0).record;
  // A record read back from the database carries mark 4, whereas a newly delivered one keeps the
  // mark it came with.
  EXPECT_EQ(back.SourceMark, 4);
  EXPECT_EQ(RecordText(back.PatientName), "HANSEN, OLE");
  EXPECT_EQ(std::int16_t(back.PatientBirthYear), 1950);
  EXPECT_FALSE(Doc()->GetController().HasUnstored());
}

// 600 visits of both eyes from 1994 to 2010, stored in an order that is not theirs
// (numbers drawn as several workstations draw them): more than the series holds.
// The opening shows the newest, with room for a day's collection, and says how many
// older ones it left out; the export writes every one.
TEST_F(PatientDoc, APatientOf1200ExaminationsOpensWithTheNewestAndExportsThemAll) {
  constexpr int kVisits = 600;
  const auto visitExam = [](int visit, char eye) {
    // Three visits a month, on days 1, 10 and 19, make 36 a year. Visit 599 gives 1994 + 16 =
    // 2010, month 1 + 199 % 12 = 8 and day 1 + 9 * 2 = 19. The right eye follows ten minutes after
    // the left, so the two never share a time.
    return Exam(eye, 1994 + visit / 36, 1 + (visit / 3) % 12, 1 + 9 * (visit % 3), eye == 'S' ? 0 : 10);
  };
  for (int k = 0; k < kVisits; ++k) {
    const int visit = (k * 7) % kVisits;  // 7 and 600 have no common divisor: every visit once
    for (char eye : {'S', 'D'}) {
      std::int32_t number = 0;
      ASSERT_TRUE(SavePerimetri(app->Session(), 1, visitExam(visit, eye), &number));
    }
  }
  ASSERT_EQ(Stored(1), 2 * kVisits);

  ScriptedResponder responder;
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(responder.Notices(),
            QStringList{u"Pasienten har 1200 lagrede undersøkelser, flere enn serien har plass til (høyst 999 "
                        u"oppføringer). De 978 nyeste vises, med plass til dagens nye; de 222 eldste vises ikke, men "
                        u"er fortsatt lagret."_s});
  const CTorvaDataController& c = Doc()->GetController();
  // The limit of 999 entries holds 499 full rows of two eyes. Ten rows are kept free for the day's
  // collection, leaving 489 rows, or 978 examinations, and 1200 - 978 = 222 left out.
  ASSERT_EQ(c.ItemCount(), 978);
  EXPECT_EQ(c.GetEntryCount(), 978);  // 489 rows, both sides of each
  std::int64_t first = std::numeric_limits<std::int64_t>::max(), last = 0;
  for (int i = 0; i < c.ItemCount(); ++i) {
    const std::int64_t moment = *CTorvaDataController::DateTimeKey(c.ItemAt(i).record);
    first = std::min(first, moment);
    last = std::max(last, moment);
  }
  // The oldest visit shown is 600 - 489 = 111, which is 1 February 1997. Its left eye was taken
  // first, so that record bounds the series from below, and the right eye of visit 599 bounds it
  // from above.
  EXPECT_EQ(first, *CTorvaDataController::DateTimeKey(visitExam(kVisits - 489, 'S')));
  EXPECT_EQ(last, *CTorvaDataController::DateTimeKey(visitExam(kVisits - 1, 'D')));

  // Today's delivery: ten visits of both eyes, each taken without a message.
  for (int minute = 0; minute < 2 * CTorvaDataController::kDayRows; ++minute) {
    // Even minutes are left eyes and odd ones right, so the twenty records have times of their own
    // and fill the ten free rows: 978 + 20 = 998.
    ExaminationRecord r = Exam(minute % 2 ? 'D' : 'S', 2027, 1, 3, minute);
    EXPECT_TRUE(Doc()->AddExamination(r, -1));
  }
  EXPECT_EQ(c.ItemCount(), 998);
  EXPECT_EQ(c.GetEntryCount(), 998);

  // Fil → "Eksporter DICOM…" writes what the series holds and says what it leaves out.
  QTemporaryDir out;
  // Stands in for the folder dialog. It holds the temporary directory by reference, so the command
  // must run while that directory exists.
  app->MainFrame()->m_chooseDicomFolder = [&] { return out.filePath(u"shown"_s); };
  {
    ScriptedResponder exported;
    exported.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
    exported.Expect(u"998 DICOM-filer ble skrevet til %1.\nDe 222 eldste undersøkelsene, som serien ikke viser, er "
                    u"ikke med; lumetra-admin dicom-export tar dem alle."_s.arg(out.filePath(u"shown"_s)));
    app->MainFrame()->ExecuteCommand(ID_FIL_EKSPORTER_DICOM);
  }
  // This export goes to the database and not to the open series. It therefore finds the 222 hidden
  // examinations but not today's twenty, which are collected and not yet stored: 1200, not 1220.
  const DicomExportResult all = ExportPatientDicom(app->Session(), 1, out.filePath(u"all"_s), DicomSettings{});
  ASSERT_TRUE(all.ok) << all.error.toStdString();
  EXPECT_EQ(all.written.size(), 2 * kVisits);
  EXPECT_EQ(QDir(out.filePath(u"all"_s)).entryList(QDir::Files).size(), 2 * kVisits);
  EXPECT_EQ(all.examinations, 2 * kVisits);
  EXPECT_EQ(all.stored, 2 * kVisits);
  // The last argument limits the export to the newest four, while the stored count still reports
  // the patient's whole total.
  const DicomExportResult newest = ExportPatientDicom(app->Session(), 1, out.filePath(u"newest"_s), DicomSettings{}, 4);
  ASSERT_TRUE(newest.ok) << newest.error.toStdString();
  EXPECT_EQ(newest.examinations, 4);
  EXPECT_EQ(newest.stored, 2 * kVisits);
  // Sorting by name makes the comparison independent of directory order. The four files are both
  // eyes of visits 598 and 599, with 'S' written as OS and 'D' as OD.
  EXPECT_EQ(QDir(out.filePath(u"newest"_s)).entryList(QDir::Files, QDir::Name),
            (QStringList{u"1_20100810_100000_OS.dcm"_s, u"1_20100810_101000_OD.dcm"_s, u"1_20100819_100000_OS.dcm"_s,
                         u"1_20100819_101000_OD.dcm"_s}));
}

TEST_F(PatientDoc, AnsweringNoDiscardsTheCollectedExaminations) {
  app->OpenPatient(1);
  ExaminationRecord r = Exam('S', 2021, 6, 1);
  Doc()->AddExamination(r, -1);
  ScriptedResponder responder;
  responder.Expect(SaveQuestionOfHansen(1), MsgAnswer::No);
  app->OpenPatient(2);
  // Doc() already belongs to patient 2 here, so the table is where the outcome for patient 1 can
  // be seen.
  EXPECT_EQ(Stored(1), 0);
}

TEST_F(PatientDoc, StampOfFortyCharactersAndTheDuplicateMessage) {
  AddPatient(3, u"KRISTIANSEN-JOHANNESSEN"_s, u"ANNE-LISE JR"_s, u"1960-02-29 00:00:00"_s);  // 23 + 2 + 12 = 37
  AddPatient(4, u"KRISTIANSEN-JOHANNESSEN"_s, u"ANNE-LISE MARIE"_s, {});               // 23 + 2 + 15 = 40
  app->OpenPatient(4);
  ExaminationRecord r = Exam('D', 2020, 1, 1);
  // A known pattern in the four bytes after the name field reveals a stamp that writes too far.
  std::memset(BytesOf(r) + 344, 0x5A, 4);  // TestIdfPatDobDay behind the name field
  r.SourceMark = 9;
  // The stamp is written into the caller's own record, which is why r can be inspected after the
  // call.
  ASSERT_TRUE(Doc()->AddExamination(r, -1));
  EXPECT_EQ(RecordText(r.PatientName), "KRISTIANSEN-JOHANNESSEN, ANNE-LISE MARIE");
  // The shorter field takes 23 + 2 + 6 = 31 characters, and its terminating zero lands on byte
  // 343, just before the pattern.
  EXPECT_EQ(RecordText(r.TestIdfPatientName), "KRISTIANSEN-JOHANNESSEN, ANNE-L");
  EXPECT_EQ(BytesOf(r)[343], 0);
  EXPECT_EQ(BytesOf(r)[344], 0x5A);
  EXPECT_EQ(r.SourceMark, 9);  // delivered records keep their mark

  ScriptedResponder responder;
  responder.Expect(u"Denne perimetri undersøkelse finnes fra før !!"_s, MsgAnswer::No);
  EXPECT_FALSE(Doc()->AddExamination(r, -1));
  EXPECT_EQ(responder.Messages().at(0).icon, MsgIcon::Question);
}

TEST_F(PatientDoc, SaveStoresWhatTheDatabaseTakesAndKeepsTheRest) {
  app->OpenPatient(1);
  for (int day : {1, 2, 3}) {
    ExaminationRecord r = Exam('D', 2020, 1, day);
    Doc()->AddExamination(r, -1);
  }
  ExaminationRecord other = Exam('?', 2020, 1, 4);  // no eye code: no entry, stored all the same
  Doc()->AddExamination(other, -1);
  // ABORT undoes only the refused insert, so day 2 fails alone. The save must carry on past it and
  // store days 1 and 3 and the record without an eye code.
  Sql(u"CREATE TRIGGER klinor.refuse_second BEFORE INSERT ON perimetriInfo WHEN NEW.TestIdfTestDateDay = 2 "
      u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
  ScriptedResponder responder;
  responder.Expect(u"1 av 4 undersøkelser ble ikke lagret:\nrefused"_s);  // the database's reason
  app->MainFrame()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_EQ(Stored(1), 3);
  const CTorvaDataController& c = Doc()->GetController();
  // Entries are numbered by row, left eye odd and right eye even, so the three right eyes are 2, 4
  // and 6. ItemAt counts from 0 over all records, and so also reaches the fourth one, which has no
  // entry.
  EXPECT_GE(c.GetLopenummer(2), 0);
  EXPECT_EQ(c.GetLopenummer(4), -1);
  EXPECT_GE(c.GetLopenummer(6), 0);
  EXPECT_GE(c.ItemAt(3).lopenummer, 0);
  // The refused record is still unstored, so saving must remain possible for another try.
  EXPECT_TRUE(Enabled(ID_INNSAMLING_LAGRE));
  EXPECT_TRUE(app->m_pMainWnd->isEnabled());  // the progress window gave the main window back
}

TEST_F(PatientDoc, MenuFollowsTheActiveView) {
  EXPECT_FALSE(Enabled(ID_FILE_PRINT));
  EXPECT_FALSE(Enabled(ID_FILE_PRINT_PREVIEW));
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_NEXT_PANE));
  EXPECT_FALSE(Enabled(ID_INNSAMLING_LAGRE));
  EXPECT_TRUE(Enabled(ID_PASIENT_VELG));
  EXPECT_TRUE(Enabled(ID_FILE_PRINT_SETUP));
  EXPECT_TRUE(Enabled(ID_APP_ABOUT));

  app->OpenPatient(1);
  EXPECT_FALSE(Enabled(ID_INNSAMLING_LAGRE));  // nothing collected yet
  ExaminationRecord r = Exam('D', 2020, 1, 1);
  Doc()->AddExamination(r, -1);
  EXPECT_TRUE(Enabled(ID_INNSAMLING_LAGRE));
  // The patient document still holds its unstored record; it is the change of active view alone
  // that disables saving.
  app->MainFrame()->ShowPatientSelection();  // the selection view active: never
  EXPECT_FALSE(Enabled(ID_INNSAMLING_LAGRE));

  auto* frame = new CMDIChildWnd;
  auto* view = new PrintingView;
  frame->SetView(view);
  app->MainFrame()->AddChildFrame(frame);
  frame->ActivateFrame();
  // This check also enables the action, without which trigger() would do nothing.
  EXPECT_TRUE(Enabled(ID_FILE_PRINT));
  app->MainFrame()->Action(ID_FILE_PRINT)->trigger();
  EXPECT_EQ(view->printed, 1);
  EXPECT_FALSE(Enabled(ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(app->m_pMainWnd->windowTitle(), u"Lumetra - Vardex as"_s);

  app->MainFrame()->ShowPatientSelection();
  app->MainFrame()->Action(ID_FILE_PRINT)->trigger();  // disabled: does nothing
  EXPECT_EQ(view->printed, 1);
}

TEST_F(PatientDoc, ClosingTheLastFrameAsksAndClearsTheCurrentPatient) {
  app->OpenPatient(1);
  ExaminationRecord r = Exam('D', 2020, 1, 1);
  Doc()->AddExamination(r, -1);
  CMDIChildWnd* frame = Doc()->Views().front()->GetParentFrame();
  ScriptedResponder responder;
  responder.Expect(SaveQuestionOfHansen(1), MsgAnswer::Yes);
  // The question is raised and answered inside close(). The document is gone from the application
  // afterwards, so nothing obtained from it is used again.
  frame->close();
  EXPECT_EQ(app->m_pPatientDoc, nullptr);
  EXPECT_EQ(Stored(1), 1);
}

TEST_F(PatientDoc, NewDocumentTypeListOffersFourAndTheListViewDocIsNotThePatient) {
  app->OpenPatient(1);
  CLUMDoc* patient = Doc();
  QStringList offered;
  // The command blocks in a modal dialog, so the driver that answers it must exist beforehand. The
  // four names are identical and only the row tells them apart; row 3, the fourth, is the list
  // view's type.
  const ModalDriver driver(std::type_identity<QDialog>{}, "the new-document type list", [&offered](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    list->setCurrentRow(3);
    dialog->accept();
  });
  app->MainFrame()->ExecuteCommand(ID_FILE_NEW);
  EXPECT_EQ(offered, (QStringList{u"Lumetr"_s, u"Lumetr"_s, u"Lumetr"_s, u"Lumetr"_s}));
  EXPECT_EQ(app->m_pListTemplate->Documents().size(), 1u);
  EXPECT_EQ(Doc(), patient);
  auto* listView = dynamic_cast<CInfoView*>(app->MainFrame()->MDIGetActive()->GetActiveView());
  ASSERT_NE(listView, nullptr);
  EXPECT_EQ(listView->m_leftList->count(), 0);
  listView->GetParentFrame()->close();  // closing it leaves the current patient alone
  EXPECT_EQ(Doc(), patient);
}

TEST_F(PatientDoc, ListViewShowsEntriesAndNone) {
  auto* doc = static_cast<CLUMDoc*>(app->m_pListTemplate->OpenDocumentFile());  // as Ctrl+N makes it
  ASSERT_NE(doc, nullptr);
  ExaminationRecord left = Exam('S', 2011, 3, 5);
  // Single-digit parts show that the list pads times with spaces: " 9: 5: 3".
  left.TestIdfTestTimeHour = 9;
  left.TestIdfTestTimeMinute = 5;
  left.TestIdfTestTimeSecond = 3;
  ExaminationRecord right = Exam('D', 2012, 1, 1);
  ExaminationRecord early = Exam('S', 2010, 1, 1);
  doc->AddExamination(left, -1);
  doc->AddExamination(right, -1);
  doc->AddExamination(early, -1);
  auto* view = dynamic_cast<CInfoView*>(doc->Views().front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_leftList->count(), 0);  // filled when shown and on Refresh only
  view->OnRefresh();
  ASSERT_EQ(view->m_leftList->count(), 3);
  // Rows follow the date, not the order of adding. The 2010 left eye takes row 1, this one row 2
  // as entry 3, and the 2012 right eye row 3 as entry 6, with NONE on its empty left side.
  EXPECT_EQ(view->m_leftList->item(1)->text(), u"SerIndex=3 2011-03-05  9: 5: 3"_s);
  EXPECT_EQ(view->m_leftList->item(2)->text(), u"NONE"_s);
  EXPECT_EQ(view->m_rightList->item(2)->text(), u"SerIndex=6 2012-01-01 10: 0: 0"_s);

  ScriptedResponder responder;
  responder.Expect(u"Skriv et heltall."_s);
  qobject_cast<QLineEdit*>(view->GetDlgItem(IDC_INFO_CURSOR))->setText(u"x"_s);
  view->OnSetCursorIndex();
  // Text that is not a whole number gives the message and leaves the index as it was.
  EXPECT_EQ(view->m_cursorIndex, 0);
}

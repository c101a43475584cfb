#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/charts/chartcontrol.h"
#include "controls/charts/serieschart.h"
#include "controls/wire/wireframe.h"
#include "display/cdatashowview.h"
#include "display/cseriesview.h"
#include "display/updatehint.h"
#include "exam/collectedjournal.h"
#include "exam/examinationrecord.h"
#include "exam/recordtext.h"
#include "platform/system/clipboardformat.h"
#include "res/resource.h"
#include "tests/app/perimeterfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/platform/scriptedresponder.h"

#include <QSerialPort>
#include <QSettings>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// An examination that carries the patient it was taken of, as another program or
// the perimeter wrote it: the name in PatientName and the typed birth date.
ExaminationRecord Carrying(const ExaminationRecord& exam, const char* name, int year, int month, int day) {
  ExaminationRecord r = exam;
  std::strncpy(r.PatientName, name, sizeof r.PatientName - 1);
  r.TestIdfPatDobYear = static_cast<std::int16_t>(year);
  r.TestIdfPatDobMonth = static_cast<std::int16_t>(month);
  r.TestIdfPatDobDay = static_cast<std::int16_t>(day);
  return r;
}

QByteArray Bytes(const ExaminationRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }

ClipboardFormat Format() { return ClipboardFormat(QString::fromLatin1(CMainFrame::kClipboardFormat)); }

}  // namespace

// Whose an examination is: the paste asks, a perimeter's frame joins marked and is
// stored only when the user says so. Patient 1 is OLE HANSEN born 01-03-1950,
// patient 2 LIV BERG with no birth date.
class Identity : public PerimeterFixture {
 protected:
  int Stored(int patient) {
    return Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = ?"_s, {patient}).toInt();
  }
  std::size_t Waiting(int patient) { return CollectedJournal(ClinicId()).Waiting(patient).size(); }
  int Items() { return Doc() ? Doc()->GetController().ItemCount() : -1; }
  CSeriesView* Series() { return dynamic_cast<CSeriesView*>(Doc()->Views().front()); }
  SeriesChart* Strip() { return dynamic_cast<SeriesChart*>(Series()->GetControl(IDC_SERIES)); }
  CDataShowView* AnalysisView() {
    for (CView* v : Doc()->Views())
      if (auto* a = dynamic_cast<CDataShowView*>(v)) return a;
    return nullptr;
  }
  // Patient 1 open, and a frame typed with another birth date taken from the line.
  void TakeFrameOfAnotherBirthDate() {
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(OpenPerimeter());
    app->OpenPatient(1);
    ASSERT_EQ(Send(m_frame), WireFrame::kAck);  // taken as the line needs
    ASSERT_EQ(Items(), 1);
    ASSERT_EQ(Waiting(1), 1u);  // and kept on the disk
  }

  const ExaminationRecord m_frame = PerimeterFixture::FrameOfAnotherBirthDate();
  const QString m_question = IdentityQuestionOfHansen();
  const QString m_notSaved =
      u"Ikke lagret fordi identiteten avviker og ikke ble bekreftet: 1. De er fortsatt innsamlet og tatt vare på på "
      u"denne maskinen."_s;
};

// A paste of patient 1's examination into patient 2 asks, naming both; only Ja
// adds it. Nei, Escape and Return leave the clipboard and the patient as they were,
// and nothing is logged. The patient's own examination joins without a question.
TEST_F(Identity, APasteOfAnotherPatientsExaminationAsksAndOnlyJaAddsIt) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(2);
  const QString question =
      u"Undersøkelsen på utklippstavlen ble tatt av HANSEN, OLE, født 01-03-1950, men den åpne pasienten er BERG, "
      u"LIV.\n\nLegge den til hos BERG, LIV?"_s;
  const ExaminationRecord hansens = Carrying(Exam('S', 2025, 6, 2), "HANSEN, OLE", 1950, 3, 1);
  struct Case {
    const char* what;
    std::function<void(ScriptedResponder&)> answer;
    int items;
  } cases[] = {
      {"Nei", [&](ScriptedResponder& r) { r.Expect(question, MsgAnswer::No); }, 0},
      {"Escape", [&](ScriptedResponder& r) { r.ExpectEscape(question, MsgAnswer::Yes); }, 0},
      {"Return", [&](ScriptedResponder& r) { r.ExpectReturn(question); }, 0},
      {"Ja", [&](ScriptedResponder& r) { r.Expect(question, MsgAnswer::Yes); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Main()->PutOnClipboard(hansens);
    const int logged = Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'limt-inn'"_s).toInt();
    {
      ScriptedResponder responder;
      c.answer(responder);
      Main()->ExecuteCommand(ID_EDIT_PASTE);
    }
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(Format().IsAvailable(), c.items == 0);  // kept unless it was pasted
    EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'limt-inn'"_s).toInt(),
              logged + c.items);
    EXPECT_EQ(Waiting(2), static_cast<std::size_t>(c.items));
  }
  // Confirmed at the paste: it joins with the open patient's stamp and no mark.
  ASSERT_EQ(Items(), 1);
  EXPECT_EQ(RecordText(Doc()->GetController().ItemAt(0).record.PatientName), "BERG, LIV");
  EXPECT_TRUE(Doc()->IdentityMarks().isEmpty());

  // Two at once, one of them Ole Hansen's: one question for the block, naming him.
  QByteArray block = Bytes(Carrying(Exam('D', 2025, 7, 1), "BERG, LIV", 0, 0, 0));
  block += Bytes(Carrying(Exam('S', 2025, 7, 1), "Ole Hansen", 1950, 3, 1));
  Format().Set(block);
  {
    ScriptedResponder responder;
    responder.ExpectEscape(u"1 av 2 undersøkelser på utklippstavlen ble tatt av en annen enn den åpne pasienten, "
                           u"BERG, LIV:\nOle Hansen, født 01-03-1950\n\nLegge alle 2 til hos BERG, LIV?"_s,
                           MsgAnswer::Yes);
    Main()->ExecuteCommand(ID_EDIT_PASTE);
  }
  EXPECT_EQ(Items(), 1);
  EXPECT_EQ(Format().Get(), block);  // left as it was

  // Liv Berg's own examination, in capitals or not: no question.
  Main()->PutOnClipboard(Carrying(Exam('D', 2025, 6, 3), "Berg, Liv", 1990, 1, 1));
  Main()->ExecuteCommand(ID_EDIT_PASTE);
  EXPECT_EQ(Items(), 2);
}

// The birth date alone decides where the names agree; a record with no identity
// of its own joins as before.
TEST_F(Identity, APasteAsksForAnotherBirthDateAndNotForARecordWithoutIdentity) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  {
    ScriptedResponder responder;
    responder.Expect(u"Undersøkelsen på utklippstavlen ble tatt av HANSEN, OLE, født 14-03-1987, men den åpne "
                     u"pasienten er HANSEN, OLE, født 01-03-1950.\n\nLegge den til hos HANSEN, OLE, født 01-03-1950?"_s,
                     MsgAnswer::No);
    Main()->PutOnClipboard(Carrying(Exam('S', 2025, 6, 2), "HANSEN, OLE", 1987, 3, 14));
    Main()->ExecuteCommand(ID_EDIT_PASTE);
  }
  EXPECT_EQ(Items(), 0);
  Main()->PutOnClipboard(Exam('S', 2025, 6, 2));
  Main()->ExecuteCommand(ID_EDIT_PASTE);  // no question: the responder would fail the test
  EXPECT_EQ(Items(), 1);
}

// A frame typed with another birth date is taken (ACK, journal) but marked in the
// strip and on its pages, left out of the trend, and stored only after its own
// question: Return there keeps it collected, Ja stores it under the patient.
TEST_F(Identity, AFrameOfAnotherBirthDateIsMarkedAndStoredOnlyOnJa) {
  ASSERT_NO_FATAL_FAILURE(TakeFrameOfAnotherBirthDate());
  const QString mark = u"Identitet avviker: tatt av HANSEN, OLE, født 14-03-1987"_s;
  // In the strip, the row says so, and the series' page names it.
  ASSERT_NE(Strip(), nullptr);
  EXPECT_EQ(Strip()->Identity().identityMark, u"Identitet avviker: 01-12-2026 tatt av HANSEN, OLE, født 14-03-1987"_s);
  EXPECT_EQ(Strip()->Identity().patientNumber, u"1"_s);
  // Its single analysis carries the mark on its page.
  Strip()->Select(1, SeriesChart::kSingleRequested);
  ASSERT_NE(AnalysisView(), nullptr);
  auto* single = dynamic_cast<ChartControl*>(AnalysisView()->GetControl(IDC_SINGLE));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->PrintIdentity().identityMark, mark);

  for (const bool escape : {false, true}) {  // Lagre: Return, or Escape, on its question keeps it collected
    SCOPED_TRACE(escape ? "Escape" : "Return");
    {
      ScriptedResponder responder;
      if (escape) responder.ExpectEscape(m_question, MsgAnswer::Yes);
      else responder.ExpectReturn(m_question);
      Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
      EXPECT_EQ(responder.Notices().value(0), u"0 undersøkelser ble lagret. "_s + m_notSaved);
    }
    EXPECT_EQ(Stored(1), 0);
    EXPECT_EQ(Items(), 1);
    EXPECT_TRUE(Doc()->GetController().HasUnstored());
    EXPECT_EQ(Waiting(1), 1u);
    EXPECT_EQ(single->PrintIdentity().identityMark, mark);
  }

  {  // Lagre again, Ja: stored under the patient, with the patient's birth date
    ScriptedResponder responder;
    responder.Expect(m_question, MsgAnswer::Yes);
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
    EXPECT_EQ(responder.Notices().value(0), u"1 undersøkelse ble lagret."_s);
  }
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Scalar(u"SELECT PatientBirthYear FROM klinor.perimetriInfo WHERE PASIENTNR1 = 1"_s).toInt(), 1950);
  EXPECT_EQ(Waiting(1), 0u);
  EXPECT_TRUE(Doc()->IdentityMarks().isEmpty());
  EXPECT_TRUE(Strip()->Identity().identityMark.isEmpty());
}

// Closing with Return at each question: Ja on "Lagre innsamlet perimetri ?", then
// Nei on the identity's own. The patient closes, the frame stays on the disk, and
// at the next opening it is offered again with its mark and its question.
TEST_F(Identity, ReturnAtEachQuestionOfTheCloseKeepsTheFrameForLater) {
  ASSERT_NO_FATAL_FAILURE(TakeFrameOfAnotherBirthDate());
  {
    ScriptedResponder responder;
    responder.ExpectReturn(SaveQuestionOfHansen(1));
    responder.ExpectReturn(m_question);
    app->OpenPatient(2);
    EXPECT_EQ(responder.Notices().value(0),
              u"0 undersøkelser ble lagret. "_s + m_notSaved + u" De tilbys igjen når pasienten åpnes."_s);
  }
  ASSERT_EQ(Doc()->Patient().pasientnr1, 2);
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(Waiting(1), 1u);
  ReopenHansenConfirming();
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Waiting(1), 0u);
}

// The trend and PoPLR of the eye leave the unconfirmed examination out.
TEST_F(Identity, TheTrendLeavesOutAnUnconfirmedExamination) {
  ASSERT_NO_FATAL_FAILURE(TakeFrameOfAnotherBirthDate());
  for (int year : {2022, 2023, 2024}) {
    ExaminationRecord r = Exam('D', year, 12, 1);
    ASSERT_TRUE(Doc()->AddExamination(r, -1));
  }
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  ASSERT_EQ(Items(), 4);
  Strip()->Select(1, SeriesChart::kTrendRequested);  // the newest row: the marked frame
  ASSERT_NE(AnalysisView(), nullptr);
  auto* trend = dynamic_cast<ChartControl*>(AnalysisView()->GetControl(IDC_TREND));
  ASSERT_NE(trend, nullptr);
  int fields = 0;
  for (const std::optional<ExaminationRecord>& r : trend->Cells()) {
    if (!r) continue;
    ++fields;
    EXPECT_NE(std::int16_t(r->TestIdfTestDateYear), 2026);
  }
  EXPECT_EQ(fields, 3);
}

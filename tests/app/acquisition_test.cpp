/*
 * Drives the path of an examination from instrument to database through the running program.
 * Frames written to a pseudo-terminal reach the receiver control, the main window passes them to
 * the open patient's document, and the save command stores them. Other tests cover the serial
 * setup dialog and the clipboard commands. They share the fixture's app, its profile and receiver
 * settings, and the clipboard. Settings that a test wants seen at the start have to be written
 * before StartUp, and a patient opened after it.
 */
#include "acquisition/cdatainpdlg.h"
#include "acquisition/cdigperimetriinstoppsett.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "controls/receivers/serialreceiver.h"
#include "controls/wire/wireframe.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "platform/system/clipboardformat.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// Copies the record's memory as it stands. The wire frames and the clipboard both carry this
// image, so the tests can build either from an ExaminationRecord without a separate encoding.
QByteArray Bytes(const ExaminationRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }
const ClipboardFormat kFormat(u"VIDERORU: VISUALFIELD 2.0"_s);
}  // namespace

class Acquisition : public ShellFixture {
 protected:
  // The base goes first, since the profile and patient 1 are put into what it prepares. StartUp is
  // left to each test, so that a test can still change settings before the program reads them.
  void SetUp() override {
    ShellFixture::SetUp();
    WriteProfile(ConnectId());
    AddPatient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
  }
  CMainFrame* Main() { return app->MainFrame(); }
  CLUMDoc* Doc() { return app->m_pPatientDoc; }
  // Refreshes the command states before reading the action, so that the answer follows the present
  // document, entry and clipboard and not those of an earlier refresh.
  bool Enabled(int id) {
    Main()->UpdateCommandStates();
    return Main()->Action(id)->isEnabled();
  }
  // Gives null when the control is missing or of another type; the callers use the result
  // unchecked, so they need a started program.
  SerialReceiver* Hfa() {
    return dynamic_cast<SerialReceiver*>(Main()->m_input.InputDialog()->GetControl(IDC_HFARX));
  }
};

TEST_F(Acquisition, DeliveredFrameJoinsTheOpenPatientAndIsSaved) {
  PtyPair pty(m_profileDir.path());
  ASSERT_TRUE(pty.Start());
  // The receiver finds the device behind COM1 under this key. It is set before StartUp because the
  // port is expected to be open as soon as the program has started.
  QSettings(m_receivers, QSettings::IniFormat).setValue(u"HFA7/COM1"_s, pty.Device());
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(Main()->m_input.IsPortOk());
  app->OpenPatient(1);
  QSerialPort perimeter(pty.Perimeter());
  ASSERT_TRUE(perimeter.open(QIODevice::ReadWrite));

  ExaminationRecord r = Exam('D', 2026, 12, 1);
  // Any value but 0 would do: it makes the later check for 0 show that the flag was cleared on
  // receipt and had not simply arrived that way.
  r.TransferFlag = 7;
  perimeter.write(WireFrame::Encode("HFA7", Bytes(r)));
  // The frame comes in through the event loop, so the test waits, at most 10 seconds, until the
  // document holds it.
  ASSERT_TRUE(WaitFor([this] { return Doc()->GetController().ItemCount() == 1; }, 10000));
  const ExaminationItem& item = Doc()->GetController().ItemAt(0);
  // -1 marks an examination that is not stored yet; saving replaces it with the number of its
  // database row.
  EXPECT_EQ(item.lopenummer, -1);
  EXPECT_EQ(RecordText(item.record.PatientName), "HANSEN, OLE");
  EXPECT_EQ(Hfa()->LastRecord().TransferFlag, 0);  // cleared in the control's buffer
  EXPECT_TRUE(Enabled(ID_INNSAMLING_LAGRE));
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_GE(Doc()->GetController().ItemAt(0).lopenummer, 0);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE PASIENTNR1 = 1"_s).toInt(), 1);

  // With no patient open the delivery is dropped, its flag cleared all the same.
  Doc()->OnCloseDocument();
  // The changed day tells this frame from the first one in the receiver's buffer. The local record
  // still carries flag 7, since only the control's copy was cleared.
  r.TestIdfTestDateDay = 2;
  perimeter.write(WireFrame::Encode("HFA7", Bytes(r)));
  ASSERT_TRUE(WaitFor([this] { return Hfa()->LastRecord().TestIdfTestDateDay == 2; }, 10000));
  EXPECT_EQ(Hfa()->LastRecord().TransferFlag, 0);
  EXPECT_EQ(app->m_pPatientDoc, nullptr);
}

TEST_F(Acquisition, DefaultSetReplacesAnUnusableProfileAndMinusOneIsNeverWritten) {
  // Type 2 exists, but port 0 does not make a usable set, so the start falls back to the whole
  // default set, type included.
  ProfileFile::WriteString(m_profile, u"Perimetri"_s, u"instType"_s, u"2"_s);
  ProfileFile::WriteString(m_profile, u"Perimetri"_s, u"RsPort"_s, u"0"_s);
  ASSERT_TRUE(StartUp());
  int v[9];
  // The order is instrument type, port, then the seven serial values, of which the last reads -1
  // here.
  app->ReadSerialSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  EXPECT_EQ(std::vector<int>(v, v + 9), (std::vector<int>{1, 1, 78, 9600, 69, 1, 1, 0, -1}));
  EXPECT_EQ(Main()->m_input.GetInstType(), 1);
  int s[7];
  Main()->m_input.GetSerialParams(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  EXPECT_EQ(s[6], 0);  // the receiver's own value: -1 was not written
  EXPECT_FALSE(Main()->m_input.IsPortOk());  // COM1 names no device here
}

TEST_F(Acquisition, SetupDialogEnablesLagreOnlyForChangesAndAvbrytRestores) {
  ASSERT_TRUE(StartUp());
  CDIgPerimetriInstOppsett dialog(Main());
  // The dialog works on the main window's own input, not on a copy. Choices take effect there at
  // once, which is why cancelling has to put the earlier settings back.
  dialog.SetInputWrapper(&Main()->m_input);
  dialog.show();
  EXPECT_FALSE(dialog.m_okButton->isEnabled());
  EXPECT_EQ(dialog.m_status, u"PROBLEM: Com port er opptatt eller fins ikke, velg en annen"_s);
  EXPECT_EQ(dialog.m_instTypeCombo->count(), 3);
  EXPECT_EQ(dialog.m_instTypeCombo->currentIndex(), 0);

  dialog.m_instTypeCombo->setCurrentIndex(1);
  dialog.OnSelchangeInstType();
  EXPECT_TRUE(dialog.m_okButton->isEnabled());
  dialog.m_instTypeCombo->setCurrentIndex(0);  // back to the first type, settings carried over
  dialog.OnSelchangeInstType();
  // The button follows a comparison with the settings at the start, not the mere fact that
  // something was touched: 0 to 1 and back to 0 counts as no change.
  EXPECT_FALSE(dialog.m_okButton->isEnabled());

  dialog.m_instTypeCombo->setCurrentIndex(1);
  dialog.OnSelchangeInstType();
  // List positions count from 0, types and ports from 1: index 1 above gives type 2, and index 2
  // here gives port 3.
  dialog.m_comPortCombo->setCurrentIndex(2);
  dialog.OnSelchangeComPort();
  int port = 0, s[7];
  Main()->m_input.GetComPort(port);
  Main()->m_input.GetSerialParams(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  EXPECT_EQ(Main()->m_input.GetInstType(), 2);
  EXPECT_EQ(port, 3);
  EXPECT_EQ(std::vector<int>(s, s + 6), (std::vector<int>{78, 9600, 69, 1, 1, 0}));

  // The input has to return from type 2 and port 3 to type 1 and port 1.
  qobject_cast<QPushButton*>(dialog.GetDlgItem(CDialog::IDCANCEL))->click();
  EXPECT_EQ(Main()->m_input.GetInstType(), 1);
  Main()->m_input.GetComPort(port);
  EXPECT_EQ(port, 1);
  int v[9];
  app->ReadSerialSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  EXPECT_EQ(v[0], 1);  // nothing stored
}

// The device behind a COM port, changed in the receiver's own pages, is a change like any
// other: "Lagre" turns enabled, and Escape (as "Avbryt") puts the stored device back.
TEST_F(Acquisition, SetupDialogTreatsADeviceChangeInThePagesAsAChange) {
  QSettings(m_receivers, QSettings::IniFormat).setValue(u"HFA7/COM1"_s, u"/dev/lumetra-before"_s);
  ASSERT_TRUE(StartUp());
  // The cancelled round has to come first: it puts the old device back, so the second round again
  // starts from "before". The other way round, entering "after" would change nothing.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    CDIgPerimetriInstOppsett dialog(Main());
    dialog.SetInputWrapper(&Main()->m_input);
    dialog.show();
    ASSERT_FALSE(dialog.m_okButton->isEnabled());
    // The click further down opens a modal dialog and returns only when that closes. The timer is
    // therefore set beforehand and fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
      QWidget* pages = QApplication::activeModalWidget();
      ASSERT_NE(pages, nullptr);
      QList<QLineEdit*> devices;  // the five device fields, not the spin box's own editor
      for (QLineEdit* e : pages->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(e->parent())) devices << e;
      ASSERT_EQ(devices.size(), 5);
      devices[0]->setText(u"/dev/lumetra-after"_s);
      pages->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    qobject_cast<QPushButton*>(dialog.GetDlgItem(IDC_OPPSETT_INSTRUMENT))->click();
    // The pages write the device at their own OK, before "Lagre" is pressed, so leaving by Escape
    // must write the old value back.
    EXPECT_EQ(QSettings(m_receivers, QSettings::IniFormat).value(u"HFA7/COM1"_s).toString(), u"/dev/lumetra-after"_s);
    EXPECT_TRUE(dialog.m_okButton->isEnabled());
    if (keep) {
      dialog.m_okButton->click();
    } else {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &escape);
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QSettings(m_receivers, QSettings::IniFormat).value(u"HFA7/COM1"_s).toString(),
              keep ? u"/dev/lumetra-after"_s : u"/dev/lumetra-before"_s);
  }
}

TEST_F(Acquisition, PasteTakesWholeRecordsAndEmptiesTheClipboard) {
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  ExaminationRecord present = Exam('S', 2020, 5, 5);
  Doc()->AddExamination(present, -1);

  kFormat.Set(Bytes(Exam('D', 2020, 1, 1)) + "x");  // one byte too long: refused, left there
  // The command is enabled by the presence of the format alone; the length is checked only when
  // pasting.
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
  Main()->ExecuteCommand(ID_EDIT_PASTE);
  EXPECT_TRUE(kFormat.IsAvailable());
  EXPECT_EQ(Doc()->GetController().ItemCount(), 1);

  ScriptedResponder responder;
  responder.Expect(u"Denne perimetri undersøkelse finnes fra før !!"_s, MsgAnswer::No);
  // The middle record has the same eye and date as the one present, so the question comes for it
  // and is answered with No. The other two join: 1 + 2 = 3.
  kFormat.Set(Bytes(Exam('D', 2021, 1, 1)) + Bytes(Exam('S', 2020, 5, 5)) + Bytes(Exam('D', 2022, 1, 1)));
  Main()->ExecuteCommand(ID_EDIT_PASTE);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 3);
  EXPECT_FALSE(kFormat.IsAvailable());
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));

  kFormat.Set(Bytes(Exam('D', 2023, 1, 1)) + Bytes(Exam('S', 2023, 1, 1, 5)));  // exactly two
  Main()->ExecuteCommand(ID_EDIT_PASTE);
  // Both records are new, so 3 + 2 = 5 with no question asked.
  EXPECT_EQ(Doc()->GetController().ItemCount(), 5);

  Doc()->OnCloseDocument();
  kFormat.Set(Bytes(Exam('D', 2024, 1, 1)));
  Main()->ExecuteCommand(ID_EDIT_PASTE);  // no patient: nothing takes them, the clipboard keeps them
  EXPECT_TRUE(kFormat.IsAvailable());
  ASSERT_EQ(responder.Notices().size(), 1);
  EXPECT_TRUE(responder.Notices()[0].startsWith(u"Ingen pasient er åpen"_s));
}

TEST_F(Acquisition, CopyAndRemoveWorkOnTheCurrentEntry) {
  ExaminationRecord stored = Exam('S', 2019, 4, 4);
  ASSERT_TRUE(StartUp());
  std::int32_t oldNumber = 0;
  // Stored before the patient is opened, so that the document loads it from the database with its
  // number.
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, stored, &oldNumber));
  app->OpenPatient(1);
  CTorvaDataController& c = Doc()->GetController();
  // Each row has a left and a right side, so a single examination gives two entries: 1 holds the
  // left eye, 2 is empty.
  ASSERT_EQ(c.GetEntryCount(), 2);

  EXPECT_FALSE(Enabled(ID_EDIT_COPY));  // no current entry
  EXPECT_FALSE(Enabled(ID_EDIT_CUT));
  // An emptied clipboard makes sure that the check after the copy sees only what the copy itself
  // put there.
  ClipboardFormat::EmptyClipboard();
  c.SetCurrentEntry(2);  // the empty right side
  // Having a current entry is enough to enable the command, even when that entry is empty; copying
  // it then leaves the clipboard alone.
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  Main()->ExecuteCommand(ID_EDIT_COPY);
  EXPECT_FALSE(kFormat.IsAvailable());

  c.SetCurrentEntry(1);
  ScriptedResponder responder;
  responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
  // Cutting puts the record on the clipboard and, after the Yes, removes it from both the document
  // and the database.
  Main()->ExecuteCommand(ID_EDIT_CUT);
  EXPECT_EQ(c.ItemCount(), 0);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE lopenummer = ?"_s, {oldNumber}).toInt(), 0);
  ASSERT_EQ(kFormat.Get().size(), ExaminationRecord::kSize);

  Main()->ExecuteCommand(ID_EDIT_PASTE);  // back, not stored
  ASSERT_EQ(c.ItemCount(), 1);
  EXPECT_EQ(c.ItemAt(0).lopenummer, -1);
  Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  EXPECT_GT(c.ItemAt(0).lopenummer, oldNumber);  // under a new number
}

TEST_F(Acquisition, SetupCommandStoresTheNineKeysAfterLagre) {
  ASSERT_TRUE(StartUp());
  {
    // The driver must exist before the command runs, because the command opens a modal dialog and
    // does not return until the driver has closed it.
    const ModalDriver setup(std::type_identity<CDIgPerimetriInstOppsett>{}, "the setup dialog", [](auto* dialog) {
      dialog->m_instTypeCombo->setCurrentIndex(2);
      dialog->OnSelchangeInstType();
      dialog->m_okButton->click();
    });
    Main()->ExecuteCommand(ID_INSTRUMENTER_OPPSETT);
  }
  int v[9];
  app->ReadSerialSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  // Index 2 is type 3. The port and serial values are carried over, and the last value is now 0,
  // reported by the receiver, where the default set alone reads -1.
  EXPECT_EQ(std::vector<int>(v, v + 9), (std::vector<int>{3, 1, 78, 9600, 69, 1, 1, 0, 0}));
  EXPECT_EQ(Main()->m_input.GetInstType(), 3);
}

TEST_F(Acquisition, WithoutAnActiveReceiverTheSetupStartsFromTheDefaultSet) {
  ProfileFile::WriteString(m_profile, u"Perimetri"_s, u"instType"_s, u"4"_s);  // no such receiver
  ProfileFile::WriteString(m_profile, u"Perimetri"_s, u"RsPort"_s, u"2"_s);
  ASSERT_TRUE(StartUp());
  {
    CDIgPerimetriInstOppsett dialog(Main());
    dialog.SetInputWrapper(&Main()->m_input);
    dialog.show();
    // Type 4 matches no entry in the list, so nothing is selected.
    EXPECT_EQ(dialog.m_instTypeCombo->currentIndex(), -1);
    dialog.m_instTypeCombo->setCurrentIndex(0);
    dialog.OnSelchangeInstType();
    int s[7];
    Main()->m_input.GetSerialParams(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
    // With no active receiver there are no settings to carry over, so choosing a type has to bring
    // in the default set.
    EXPECT_EQ(std::vector<int>(s, s + 6), (std::vector<int>{78, 9600, 69, 1, 1, 0}));  // never zeros
    qobject_cast<QPushButton*>(dialog.GetDlgItem(CDialog::IDCANCEL))->click();
  }
  // A port chosen with no type: "Lagre" stores only what the input can report.
  Main()->m_input.OpenInput(Main(), 4);
  {
    const ModalDriver setup(std::type_identity<CDIgPerimetriInstOppsett>{}, "the setup dialog", [](auto* dialog) {
      dialog->m_comPortCombo->setCurrentIndex(2);
      dialog->OnSelchangeComPort();
      if (dialog->m_okButton->isEnabled()) dialog->m_okButton->click();
      else qobject_cast<QPushButton*>(dialog->GetDlgItem(CDialog::IDCANCEL))->click();
    });
    Main()->ExecuteCommand(ID_INSTRUMENTER_OPPSETT);
  }
  int v[9];
  app->ReadSerialSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  // The type is left out of the comparison. The port is the 2 written to the profile before the
  // start, not the 3 that list index 2 stands for.
  EXPECT_EQ(std::vector<int>(v + 1, v + 9), (std::vector<int>{2, -1, -1, -1, -1, -1, -1, -1}));

  // A second OpenInput without CloseInput: the new type's receiver is the active one.
  Main()->m_input.OpenInput(Main(), 1);
  Main()->m_input.OpenInput(Main(), 2);
  Main()->m_input.SetComPort(3);
  // Read straight from the control of type 2, not through the input, to show which receiver got
  // the port.
  DispVariant port;
  ASSERT_TRUE(Main()->m_input.InputDialog()->GetControl(IDC_OC123RX)->GetProperty(
      ReceiverFamily::Oc123().rsPort, port));
  EXPECT_EQ(DispInt(port), 3);
}

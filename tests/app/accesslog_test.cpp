/*
 * Runs the whole program against a test database and compares the access log with what the user
 * did. AccessDay prepares a profile, one patient and a home directory of its own, and its helpers
 * log in, read the log and count the PDFs written. The first test plays a full day and expects the
 * rows in exact order, then has the log verified. The second makes the database refuse chosen log
 * rows and expects the action itself to be refused. Both rely on a ScriptedResponder to answer the
 * message boxes, which would otherwise wait for a user.
 */
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "db/accesslogaudit.h"
#include "db/cinnlogg.h"
#include "display/cseriesview.h"
#include "display/updatehint.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "platform/system/clipboardformat.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// What the log says of one event: action, user, user number, patient, examination.
using Event = std::tuple<QString, QString, QString, QString, QString>;
}  // namespace

// A clinician's day through the program, on each engine, as the access log tells it.
class AccessDay : public ShellFixture, public ::testing::WithParamInterface<TestEngine> {
 protected:
  TestEngine Engine() const override { return GetParam(); }
  // The base set-up comes first because the profile, the patient and the home directory build on
  // it. HOME points below the profile directory so that Pdfs() counts printouts of this test and
  // not files of the real user.
  void SetUp() override {
    ShellFixture::SetUp();
    WriteProfile(ConnectId());
    AddPatient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
    m_home = m_profileDir.filePath(u"home"_s);
    QDir().mkpath(m_home);
    m_previousHome = qgetenv("HOME");
    qputenv("HOME", m_home.toUtf8());
  }
  void TearDown() override {
    qputenv("HOME", m_previousHome);
    ShellFixture::TearDown();
  }
  bool Server() const { return Engine() == TestEngine::kPostgres; }
  // Logs in through the dialog after one attempt with a wrong password.
  bool StartUpAfterAWrongPassword() {
    // InitInstance blocks in the login dialog, so the typing is queued beforehand and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [] {
      auto* login = qobject_cast<CInnlogg*>(QApplication::activeModalWidget());
      if (!login) return;
      auto type = [login](const QString& user, const QString& password) {
        qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_BRUKERNAVN))->setText(user);
        qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_PASSORD))->setText(password);
        // click() runs the handler before it returns, so the refusal of the first attempt is over
        // when the second one is typed.
        qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDOK))->click();
      };
      type(u"lege"_s, u"feil passord"_s);
      type(u"LEGE"_s, QString::fromUtf8(Password()));
    });
    return app->InitInstance();
  }
  std::vector<AccessLogAudit::Row> Log() {
    std::vector<AccessLogAudit::Row> rows;
    // The false argument takes the connection as it is, without trying to open it.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    EXPECT_TRUE(AccessLogAudit::Read(db, Server(), {}, [&](const AccessLogAudit::Row& r) { rows.push_back(r); }, error))
        << error.toStdString();
    return rows;
  }
  std::vector<Event> Events() {
    std::vector<Event> events;
    // A NULL column becomes an empty string, which is what {} stands for in the expected events;
    // NULL and empty text therefore compare equal here.
    auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (const AccessLogAudit::Row& r : Log())
      events.emplace_back(text(r.handling), text(r.brukernavn), text(r.bruker_no), text(r.pasientnr1),
                          text(r.lopenummer));
    return events;
  }
  int Pdfs() const {
    int n = 0;
    for (QDirIterator it(m_home, {u"*.pdf"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++n;
    return n;
  }
  CLUMDoc* Doc() { return app->m_pPatientDoc; }
  // This relies on the series view being the document's first view; a view of another type there
  // gives null.
  CSeriesView* Series() { return dynamic_cast<CSeriesView*>(Doc()->Views().front()); }

  QString m_home;
  QByteArray m_previousHome;
};

TEST_P(AccessDay, EveryActionOfTheDayIsLoggedWithItsUserPatientAndExamination) {
  ScriptedResponder responder;
  responder.Expect({});  // the wrong password's refusal
  ASSERT_TRUE(StartUpAfterAWrongPassword());
  ExaminationRecord stored = Exam('S', 2019, 4, 4);
  std::int32_t earlier = 0;
  // Saving straight through the session, before the patient is opened, makes the examination part
  // of what OpenPatient loads. Its row therefore comes before the opening in the log.
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, stored, &earlier));  // stored on another day
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  ExaminationRecord delivered = Exam('D', 2026, 12, 18);
  ASSERT_TRUE(Doc()->AddExamination(delivered, -1));
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  app->MainFrame()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  CTorvaDataController& c = Doc()->GetController();
  const std::int32_t today = c.GetLopenummer(4);  // row 2, right eye
  // The two numbers must differ, or the expected rows could not tell which examination an action
  // concerned.
  ASSERT_GT(today, earlier);

  c.SetCurrentEntry(4);
  responder.Expect({});  // where the printout went
  Series()->OnPrintChart();
  // Entries run two to a row, left eye then right: entry 1 is the left eye of row 1, the
  // examination stored earlier, while entry 4 was the delivered one.
  c.SetCurrentEntry(1);
  app->MainFrame()->ExecuteCommand(ID_EDIT_COPY);
  responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
  // Cutting leaves two rows, a copy and a removal, so the log shows two copies in succession: one
  // from ID_EDIT_COPY and one from here.
  app->MainFrame()->ExecuteCommand(ID_EDIT_CUT);
  app->MainFrame()->ExecuteCommand(ID_EDIT_PASTE);
  // The shutdown writes the last expected row, the logout, so the log is read after it.
  app->CloseAllDocuments();
  app->ExitInstance();
  app.reset();
  EXPECT_EQ(responder.Pending(), 0);

  const QString user = u"LEGE"_s, number = u"7"_s, patient = u"1"_s;
  // The printout may end as a PDF or at a printer, depending on the machine, and the logged action
  // has to match. One PDF below HOME means the first.
  const QString pdf = Pdfs() == 1 ? u"pdf"_s : u"skrevet-ut"_s;
  // The refused login carries the account's name and number although "lege" was typed; the typed
  // spelling appears in the detail text. The paste has no examination number because a pasted
  // record is not stored yet.
  const std::vector<Event> expected = {
      {u"innlogging-avvist"_s, user, number, {}, {}},
      {u"innlogging"_s, user, number, {}, {}},
      {u"lagret"_s, user, number, patient, QString::number(earlier)},
      {u"pasient-apnet"_s, user, number, patient, {}},
      {u"lagret"_s, user, number, patient, QString::number(today)},
      {pdf, user, number, patient, QString::number(today)},
      {u"kopiert"_s, user, number, patient, QString::number(earlier)},
      {u"kopiert"_s, user, number, patient, QString::number(earlier)},
      {u"fjernet"_s, user, number, patient, QString::number(earlier)},
      {u"limt-inn"_s, user, number, patient, {}},
      {u"utlogging"_s, user, number, {}, {}},
  };
  EXPECT_EQ(Events(), expected);
  const std::vector<AccessLogAudit::Row> rows = Log();
  ASSERT_FALSE(rows.empty());
  // The refused attempt names the name typed, never the password.
  EXPECT_TRUE(rows[0].detalj.toString().startsWith(u"lege ("_s)) << rows[0].detalj.toString().toStdString();
  for (const AccessLogAudit::Row& r : rows) {
    EXPECT_FALSE(r.detalj.toString().contains(u"feil passord"_s));
    EXPECT_FALSE(r.detalj.toString().contains(QString::fromUtf8(Password())));
    EXPECT_FALSE(r.arbeidsstasjon.toString().isEmpty());
  }
  AccessLogAudit::Verdict verdict;
  QString error;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(AccessLogAudit::Verify(db, Server(), verdict, error)) << error.toStdString();
  EXPECT_TRUE(verdict.intact) << verdict.why.toStdString();
  // The number of checked rows must be all 11, so an intact verdict on a shortened log would still
  // fail.
  EXPECT_EQ(verdict.checked, static_cast<qint64>(expected.size()));
}

// Opening a patient and printing change nothing, but are logged before anything
// is shown or written: without their row they do not happen.
TEST_P(AccessDay, AnOpeningOrAPrintoutWhoseRowCannotBeWrittenIsRefused) {
  ASSERT_TRUE(StartUp());
  ExaminationRecord stored = Exam('S', 2019, 4, 4);
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, stored, &number));

  // The condition limits the refusal to the opening's row, so other log rows can still be written.
  QString refusal = RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'pasient-apnet'"_s, u"the log is full"_s);
  {
    ScriptedResponder responder;
    responder.Expect({});
    app->OpenPatient(1);
    // No document may exist, since the patient counts as opened only with its row in place.
    EXPECT_EQ(Doc(), nullptr);
    EXPECT_TRUE(responder.Texts().value(0).contains(u"the log is full"_s)) << responder.Texts().value(0).toStdString();
  }
  // PostgreSQL will not drop a function that a trigger still uses, so the trigger goes first. Both
  // names must be free again before RefuseInserts is called for the same table below.
  Sql(Server() ? u"DROP TRIGGER refuse ON klinor.tilgangslogg"_s : u"DROP TRIGGER klinor.refuse_tilgangslogg"_s);
  if (Server()) Sql(u"DROP FUNCTION klinor.refuse_tilgangslogg()"_s);
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  Doc()->GetController().SetCurrentEntry(1);

  // Both actions a printout can be logged as are refused, so the test does not depend on whether
  // the machine has a printer.
  refusal = RefuseInserts(u"tilgangslogg"_s, u"NEW.handling IN ('pdf', 'skrevet-ut')"_s, u"the log is full"_s);
  {
    ScriptedResponder responder;
    responder.Expect({});
    Series()->OnPrintChart();
    // This is an ASSERT because the next line reads the first text and needs it to exist.
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_TRUE(responder.Texts()[0].contains(u"the log is full"_s)) << responder.Texts()[0].toStdString();
  }
  EXPECT_EQ(Pdfs(), 0) << "a printout without its row";
}

LUMETRA_ON_EVERY_ENGINE(AccessDay);

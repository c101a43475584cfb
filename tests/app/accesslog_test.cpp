#include "app/cdummydoc.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "db/accesslogaudit.h"
#include "db/logcollector.h"
#include "platform/system/profilefile.h"
#include "db/cinnlogg.h"
#include "display/cdatashowview.h"
#include "controls/charts/serieschart.h"
#include "display/cseriesview.h"
#include "display/updatehint.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "patients/ceditdato.h"
#include "patients/cvelgpas.h"
#include "platform/system/clipboardformat.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/db/pgtestcluster.h"
#include "tests/db/rsyslogcollector.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

// Failures name the texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {
// What the log says of one event: action, user, user number, patient, examination.
using Event = std::tuple<QString, QString, QString, QString, QString>;
}  // namespace

// A clinician's day through the program, on each engine, as the access log tells it.
class AccessDay : public ShellFixture, public ::testing::WithParamInterface<TestEngine> {
 protected:
  TestEngine Engine() const override { return GetParam(); }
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
    QTimer::singleShot(0, [] {
      auto* login = qobject_cast<CInnlogg*>(QApplication::activeModalWidget());
      if (!login) return;
      auto type = [login](const QString& user, const QString& password) {
        qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_BRUKERNAVN))->setText(user);
        qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_PASSORD))->setText(password);
        qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDOK))->click();
      };
      type(u"lege"_s, u"feil passord"_s);
      type(u"LEGE"_s, QString::fromUtf8(Password()));
    });
    return app->InitInstance();
  }
  std::vector<AccessLogAudit::Row> Log() {
    std::vector<AccessLogAudit::Row> rows;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    EXPECT_TRUE(AccessLogAudit::Read(db, Server(), {}, [&](const AccessLogAudit::Row& r) { rows.push_back(r); }, error))
        << error.toStdString();
    return rows;
  }
  std::vector<Event> Events() {
    std::vector<Event> events;
    auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (const AccessLogAudit::Row& r : Log())
      events.emplace_back(text(r.handling), text(r.brukernavn), text(r.bruker_no), text(r.pasientnr1),
                          text(r.lopenummer));
    return events;
  }
  QStringList PdfFiles() const {
    QStringList files;
    for (QDirIterator it(m_home, {u"*.pdf"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    return files;
  }
  int Pdfs() const { return static_cast<int>(PdfFiles().size()); }
  CLUMDoc* Doc() { return app->m_pPatientDoc; }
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
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, stored, &earlier));  // stored on another day
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  ExaminationRecord delivered = Exam('D', 2026, 12, 18);
  ASSERT_TRUE(Doc()->AddExamination(delivered, -1));
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  app->MainFrame()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  CTorvaDataController& c = Doc()->GetController();
  const std::int32_t today = c.GetLopenummer(4);  // row 2, right eye
  ASSERT_GT(today, earlier);

  c.SetCurrentEntry(4);
  responder.Expect({});  // where the printout went
  Series()->OnPrintChart();
  c.SetCurrentEntry(1);
  app->MainFrame()->ExecuteCommand(ID_EDIT_COPY);
  responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
  app->MainFrame()->ExecuteCommand(ID_EDIT_CUT);
  app->MainFrame()->ExecuteCommand(ID_EDIT_PASTE);
  app->CloseAllDocuments();
  app->ExitInstance();
  app.reset();
  EXPECT_EQ(responder.Pending(), 0);

  const QString user = u"LEGE"_s, number = u"7"_s, patient = u"1"_s;
  const QString pdf = Pdfs() == 1 ? u"pdf"_s : u"skrevet-ut"_s;
  // The refusal stands under the name typed, written at the refusal by the embedded
  // database; a clinic server lets nobody in that it refused, and logs it itself.
  std::vector<Event> expected;
  if (!Server()) expected.push_back({u"innlogging-avvist"_s, u"lege"_s, {}, {}, {}});
  expected.insert(expected.end(), {
      {u"innlogging"_s, user, number, {}, {}},
      {u"lagret"_s, user, number, patient, QString::number(earlier)},
      {u"pasient-apnet"_s, user, number, patient, {}},
      {u"lagret"_s, user, number, patient, QString::number(today)},
      {pdf, user, number, patient, QString::number(earlier)},  // the series printout shows both
      {pdf, user, number, patient, QString::number(today)},
      {u"kopiert"_s, user, number, patient, QString::number(earlier)},
      {u"kopiert"_s, user, number, patient, QString::number(earlier)},
      {u"fjernet"_s, user, number, patient, QString::number(earlier)},
      {u"limt-inn"_s, user, number, patient, {}},
      {u"utlogging"_s, user, number, {}, {}},
  });
  EXPECT_EQ(Events(), expected);
  const std::vector<AccessLogAudit::Row> rows = Log();
  ASSERT_FALSE(rows.empty());
  // The paste names the patient and the examination it came from.
  for (const AccessLogAudit::Row& r : rows)
    if (r.handling.toString() == u"limt-inn"_s) {
      EXPECT_EQ(r.detalj.toString(), u"fra pasient 1, lopenummer %1"_s.arg(earlier));
    }
  // The refused attempt names the name typed, never the password.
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

// Each look at patients in the program leaves its row: the searches of the
// selection with their terms and hits (never the names found), the print preview
// and the printout asked for in it (a PDF the user's alone), a trend printout with
// every examination on its page, and a paste with its source.
TEST_P(AccessDay, EveryLookAtAPatientIsLoggedWithTheExaminationsItShows) {
  ASSERT_TRUE(StartUp());
  std::int32_t left2019 = 0, right2019 = 0, left2020 = 0;
  ExaminationRecord a = Exam('S', 2019, 4, 4), b = Exam('D', 2019, 4, 4, 20), c = Exam('S', 2020, 4, 4);
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, a, &left2019));
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, b, &right2019));
  ASSERT_TRUE(SavePerimetri(app->Session(), 1, c, &left2020));
  const std::size_t before = Log().size();

  CVelgPas* selection = nullptr;
  for (CView* v : app->m_pSelectionDoc->Views())
    if (auto* view = dynamic_cast<CVelgPas*>(v)) selection = view;
  ASSERT_NE(selection, nullptr);
  auto type = [&](int id, const QString& text) { qobject_cast<QLineEdit*>(selection->GetDlgItem(id))->setText(text); };
  type(IDC_VELG_ETTERNAVN, u"hansen"_s);
  selection->Search();
  EXPECT_EQ(selection->List()->count(), 1);
  type(IDC_VELG_ETTERNAVN, u"Ærø Ωμέγα Ж"_s);  // no code page of 8 bits holds it
  selection->Search();
  selection->ModeChange(IDC_VELG_FODT);
  selection->DateField()->setText(u"1-3-1950"_s);
  selection->Search();
  EXPECT_EQ(selection->List()->count(), 1);
  selection->ModeChange(IDC_VELG_DAGENS);
  selection->Search();
  selection->ModeChange(IDC_VELG_KONS);
  selection->Search();

  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  ExaminationRecord collected = Exam('S', 2026, 12, 18);
  ASSERT_TRUE(Doc()->AddExamination(collected, -1));
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  CTorvaDataController& series = Doc()->GetController();

  // The series' preview, and "Skriv ut" in it.
  {
    ScriptedResponder responder;
    responder.Expect({});  // where the printout went
    const ModalDriver preview(QDialog::staticMetaObject, "the print preview", [](QWidget* dialog) {
      ASSERT_NE(dialog->findChild<QPrintPreviewWidget*>(), nullptr);
      QAction* print = dialog->findChild<QAction*>(u"print"_s);
      ASSERT_NE(print, nullptr);
      print->trigger();
    });
    Series()->OnPrintPreview();
  }
  const QStringList pdfs = PdfFiles();
  if (QPrinterInfo::defaultPrinter().isNull()) {
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(ModeOf(pdfs[0]), 0600);
  }
  // The trend of the left eye: three examinations on one page, one of them not stored.
  dynamic_cast<SeriesChart*>(Series()->GetControl(IDC_SERIES))->Select(2, SeriesChart::kTrendRequested);  // entry 3
  CDataShowView* trend = nullptr;
  for (CView* v : Doc()->Views())
    if (auto* view = dynamic_cast<CDataShowView*>(v)) trend = view;
  ASSERT_NE(trend, nullptr);
  ASSERT_EQ(trend->m_mode, CDataShowView::ModeTrend);
  {
    ScriptedResponder responder;
    if (QPrinterInfo::defaultPrinter().isNull()) responder.Expect({});
    trend->OnPrintChart();
  }
  // Cut from this patient, pasted back as collected.
  ASSERT_TRUE(series.SetCurrentEntry(2)) << series.FindItem(2);
  {
    ScriptedResponder responder;
    responder.Expect(u"Fjerne innsamlet perimetri ?"_s, MsgAnswer::Yes);
    app->MainFrame()->ExecuteCommand(ID_EDIT_CUT);
  }
  app->MainFrame()->ExecuteCommand(ID_EDIT_PASTE);

  // action|user|patient|examination|detail; %1 %2 %3 the stored examinations, %4 the printout's action.
  const QString printed = QPrinterInfo::defaultPrinter().isNull() ? u"pdf"_s : u"skrevet-ut"_s;
  const QString unstored = u"ikke lagret: 2026-12-18 10:00 S"_s;
  QStringList expected = {
      u"pasientsok|LEGE|||navn HANSEN%, %: 1 treff"_s,
      u"pasientsok|LEGE|||navn ÆRØ ΩΜΈΓΑ Ж%, %: 0 treff"_s,
      u"pasientsok|LEGE|||fodt 01031950: 1 treff"_s,
      u"pasientsok|LEGE|||dagens pasienter: 0 treff"_s,
      u"pasientsok|LEGE|||endre konsultasjon: 0 treff"_s,
      u"pasient-apnet|LEGE|1||"_s,
      u"forhandsvist|LEGE|1|%1|Serie"_s,
      u"forhandsvist|LEGE|1|%2|Serie"_s,
      u"forhandsvist|LEGE|1|%3|Serie"_s,
      u"forhandsvist|LEGE|1||Serie, "_s + unstored,
      u"%4|LEGE|1|%1|Serie"_s,
      u"%4|LEGE|1|%2|Serie"_s,
      u"%4|LEGE|1|%3|Serie"_s,
      u"%4|LEGE|1||Serie, "_s + unstored,
      u"%4|LEGE|1|%1|Trend"_s,
      u"%4|LEGE|1|%3|Trend"_s,
      u"%4|LEGE|1||Trend, "_s + unstored,
      u"kopiert|LEGE|1|%2|klipp ut"_s,
      u"fjernet|LEGE|1|%2|"_s,
      u"limt-inn|LEGE|1||fra pasient 1, lopenummer %2"_s,
  };
  for (QString& row : expected)
    row.replace(u"%1"_s, QString::number(left2019)).replace(u"%2"_s, QString::number(right2019))
        .replace(u"%3"_s, QString::number(left2020)).replace(u"%4"_s, printed);
  QStringList logged;
  auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
  const std::vector<AccessLogAudit::Row> rows = Log();
  for (std::size_t k = before; k < rows.size(); ++k) {
    const AccessLogAudit::Row& r = rows[k];
    logged << QStringList{text(r.handling), text(r.brukernavn), text(r.pasientnr1), text(r.lopenummer),
                          r.handling.toString() == u"fjernet"_s ? QString() : text(r.detalj)}
                  .join(u'|');
  }
  EXPECT_EQ(logged.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  app->CloseAllDocuments();
}

// Refused logins stand under the names typed, each written at its refusal on an
// embedded database, also the four that end the program; a clinic server lets
// nobody in that it refused and writes the refusal into its own log.
TEST_P(AccessDay, RefusedLoginsAreLoggedUnderTheNameTypedEvenWhenTheyEndTheProgram) {
  ScriptedResponder responder;
  for (int k = 0; k < 4; ++k) responder.Expect({});  // each refusal
  responder.Expect(u"LOGIN to ORACLE avsluttes, du har brukt for mange forsøk!!"_s);
  const QStringList typed = {u"lege"_s, u"LEGE"_s, u"Ærlig"_s, u"=cmd"_s};
  QTimer::singleShot(0, [&typed] {
    auto* login = qobject_cast<CInnlogg*>(QApplication::activeModalWidget());
    if (!login) return;
    for (const QString& name : typed) {
      qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_BRUKERNAVN))->setText(name);
      qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_PASSORD))->setText(u"feil passord"_s);
      qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDOK))->click();
    }
  });
  EXPECT_FALSE(app->InitInstance());
  app.reset();
  QStringList names;
  for (const AccessLogAudit::Row& r : Log()) {
    EXPECT_EQ(r.handling.toString(), u"innlogging-avvist"_s);
    EXPECT_TRUE(r.bruker_no.isNull());
    EXPECT_TRUE(r.detalj.isNull());
    names << r.brukernavn.toString();
  }
  if (!Server()) {
    EXPECT_EQ(names, typed);
    return;
  }
  EXPECT_TRUE(names.isEmpty());
  QFile log(Cluster().Folder() + u"/server.log"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  for (const char* role : {"LEGE", "ÆRLIG", "=CMD"})
    EXPECT_TRUE(text.contains(QByteArray("password authentication failed for user \"").append(role).append('"')))
        << role;
}

// The program's rows go to the log collector the profile names as they are
// written, the server's rows of its stores too, and the log agrees with the copy.
TEST_P(AccessDay, TheProgramsRowsReachTheCollectorTheProfileNames) {
  RsyslogCollector collector;
  ASSERT_EQ(collector.Start(), QString());
  ASSERT_TRUE(ProfileFile::WriteStrings(m_profile, u"LOGG"_s,
                                        {{u"Host"_s, u"127.0.0.1"_s}, {u"Port"_s, QString::number(collector.Port())},
                                         {u"Retry"_s, u"0"_s}}));
  ASSERT_TRUE(StartUp());
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  ExaminationRecord delivered = Exam('D', 2026, 12, 18);
  ASSERT_TRUE(Doc()->AddExamination(delivered, -1));
  Doc()->UpdateAllViews(nullptr, HintExaminationsChanged);
  app->MainFrame()->ExecuteCommand(ID_INNSAMLING_LAGRE);
  {
    ScriptedResponder responder;
    if (QPrinterInfo::defaultPrinter().isNull()) responder.Expect({});
    Series()->OnPrintChart();
  }
  app->CloseAllDocuments();
  app->ExitInstance();
  app.reset();
  const std::vector<AccessLogAudit::Row> rows = Log();
  ASSERT_EQ(rows.size(), 5u);  // login, opened, stored, printed, logout
  EXPECT_EQ(collector.Lines(5).size(), 5);
  AccessLogAudit::Comparison comparison;
  QString error;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(AccessLogAudit::Against(db, Server(), {collector.File()}, comparison, error)) << error.toStdString();
  EXPECT_TRUE(comparison.findings.isEmpty()) << comparison.findings.join(u'\n').toStdString();
  EXPECT_EQ(comparison.checked, 5);
  LogCollector::Process().Use({});
}

// The embedded database alone: a clinic server logs refusals in its own log.
class EmbeddedAccessDay : public AccessDay {};

// Beyond a few refusals a minute on one workstation the rest are counted into one row.
TEST_P(EmbeddedAccessDay, RefusalsBeyondTheWorkstationsRowsAMinuteAreCountedInOneRow) {
  for (int run = 0; run < 2; ++run) {
    ScriptedResponder responder;
    for (int k = 0; k < 4; ++k) responder.Expect({});
    responder.Expect(u"LOGIN to ORACLE avsluttes, du har brukt for mange forsøk!!"_s);
    QTimer::singleShot(0, [run] {
      auto* login = qobject_cast<CInnlogg*>(QApplication::activeModalWidget());
      if (!login) return;
      for (int k = 0; k < 4; ++k) {
        qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_BRUKERNAVN))->setText(u"GJETT%1"_s.arg(run * 4 + k));
        qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_PASSORD))->setText(u"feil"_s);
        qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDOK))->click();
      }
    });
    app = std::make_unique<CLUMApp>();
    EXPECT_FALSE(app->InitInstance());
    app.reset();
  }
  QStringList rows;
  for (const AccessLogAudit::Row& r : Log()) rows << r.brukernavn.toString() + u'|' + r.detalj.toString();
  const QStringList expected = {
      u"GJETT0|"_s, u"GJETT1|"_s, u"GJETT2|"_s, u"GJETT3|"_s, u"GJETT4|"_s,
      u"|3 avviste innlogginger til, ikke logget hver for seg: GJETT5, GJETT6, GJETT7"_s,
  };
  EXPECT_EQ(rows, expected);
}

LUMETRA_ON_EVERY_ENGINE(AccessDay);
INSTANTIATE_TEST_SUITE_P(Engines, EmbeddedAccessDay, ::testing::Values(TestEngine::kSqlite), EngineName);

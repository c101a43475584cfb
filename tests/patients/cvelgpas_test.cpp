/*
 * Drives the patient selection view against a real database and checks what it lists, what it
 * counts and what it hands to its host. Each test inserts rows by SQL, picks a search mode, fills
 * the fields and calls Search, then reads the labels and the list as text. A chosen line goes back
 * through the host, which only records the call, so the tests can compare patient numbers with the
 * lines shown. The session must be logged in before the view is created on it, and the view must
 * be gone before the session is.
 */
#include "patients/ceditdato.h"
#include "patients/cvelgpas.h"
#include "patients/patientselectionhost.h"
#include "platform/system/systemclock.h"
#include "res/resource.h"
#include "tests/db/dbfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The application's side of the selection view, on a real session.
class Host final : public PatientSelectionHost {
 public:
  OraSession& Session() override { return session; }
  int UserNumber() const override { return user; }
  void OpenPatient(int n) override { opened.push_back(n); }
  // Recorded apart from opened, so a test can tell a chosen consultation from an opened patient.
  void SelectConsultation(int n, int application, const QString& time) override {
    consultations.push_back({n, application});
    lastTime = time;
  }
  CRect CenterInMainClient(const CRect& r) const override { return r; }

  OraSession session;
  // The schedules and the consultation inserted below carry the same user number, 7.
  int user = 7;
  std::vector<int> opened;
  std::vector<std::pair<int, int>> consultations;
  QString lastTime;
};

}  // namespace

class Selection : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(host.session);
    view = std::make_unique<CVelgPas>(&host);
    view->OnInitialUpdate();
  }
  // The view goes first, while the host it points to and the database are still there. Unpin runs
  // after every test, so a pinned clock cannot leak into the next one even when an assertion ended
  // the test early.
  void TearDown() override {
    view.reset();
    SystemClock::Unpin();
    DbFixture::TearDown();
  }
  // A birth date or address left out is an invalid QVariant, which Qt binds as NULL.
  void Patient(int number, const QString& surname, const QString& first, const QVariant& born = {},
               const QVariant& address = {}) {
    Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato, adresse) VALUES (?,?,?,?,?)"_s,
        {number, surname, first, born, address});
  }
  // Sets the text directly, without key events; the birth date test sends real keys where the
  // typing itself matters.
  void Type(int id, const QString& text) { qobject_cast<QLineEdit*>(view->GetDlgItem(id))->setText(text); }
  // Joins the number label and the text label with a space, so one comparison covers both,
  // singular and plural included.
  QString Count() const {
    return qobject_cast<QLabel*>(view->GetDlgItem(IDC_VELG_ANTALL))->text() + u' ' +
           qobject_cast<QLabel*>(view->GetDlgItem(IDC_VELG_ANTALL_TEKST))->text();
  }
  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < view->List()->count(); ++i) lines << view->List()->item(i)->text();
    return lines;
  }
  // No mouse event is sent: the row is made current and the view's handler is called directly. Row
  // -1 or an empty list would leave no current line.
  void DoubleClick(int line) {
    view->List()->setCurrentRow(line);
    view->SelectRow();
  }
  // Declared before the view, so it is destroyed after it if TearDown has not already released the
  // view.
  Host host;
  std::unique_ptr<CVelgPas> view;
};

TEST_P(Selection, NameSearchInCapitalsWithWildcards) {
  Patient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s, u"STORGATA 1"_s);
  Patient(2, u"HANSEN"_s, u"KARI"_s);
  Patient(3, u"HAUGEN"_s, u"PER"_s);
  Patient(4, u"SØRENSEN"_s, u"ÅSE"_s);
  EXPECT_EQ(view->Mode(), IDC_VELG_NAVN);

  Type(IDC_VELG_ETTERNAVN, u"hansen"_s);  // small letters become capitals
  view->Search();
  EXPECT_EQ(Count(), u"2 pasienter"_s);
  ASSERT_EQ(Lines().size(), 2);
  EXPECT_EQ(Lines()[1], u"HANSEN,OLE           \t01-03-1950 \tSTORGATA 1"_s + QString(20, u' '));

  // The underscore stands for one character, so HANSEN matches and HAUGEN does not. The first name
  // matches from its start: "o" keeps OLE and drops KARI.
  Type(IDC_VELG_ETTERNAVN, u"ha_sen"_s);
  Type(IDC_VELG_FORNAVN, u"o"_s);
  view->Search();
  EXPECT_EQ(Count(), u"1 pasient"_s);

  // The percent sign stands for any run of characters: both HANSENs and SØRENSEN match, HAUGEN
  // does not.
  Type(IDC_VELG_ETTERNAVN, u"%sen"_s);
  Type(IDC_VELG_FORNAVN, {});
  view->Search();
  EXPECT_EQ(Count(), u"3 pasienter"_s);

  Type(IDC_VELG_ETTERNAVN, u"sørensen"_s);
  view->Search();
  ASSERT_EQ(Lines().size(), 1);
  EXPECT_TRUE(Lines()[0].startsWith(u"SØRENSEN,ÅSE"_s));

  // The quote and the SQL after it must be searched for as plain text: nothing is found, and the
  // table still holds its four rows.
  Type(IDC_VELG_ETTERNAVN, u"O'Brien'; drop table klinor.pasient_nr; --"_s);
  view->Search();
  EXPECT_EQ(Count(), u"0 pasienter"_s);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.pasient_nr"_s).toInt(), 4);
}

// With 150 matches the list stops at 100 lines and the label counts those lines. The 151st match
// turns the search into a warning that gives the full number.
TEST_P(Selection, OneHundredFiftyListsAHundredAndOneMoreWarns) {
  for (int i = 0; i < 150; ++i) Patient(100 + i, u"MASSE"_s, u"P%1"_s.arg(i, 3, 10, QChar(u'0')));
  Type(IDC_VELG_ETTERNAVN, u"MASSE"_s);
  view->Search();
  EXPECT_EQ(Count(), u"100 pasienter"_s);
  EXPECT_EQ(Lines().size(), 100);

  Patient(999, u"MASSE"_s, u"Z"_s);
  const QStringList before = Lines();
  view->Search();
  EXPECT_EQ(Count(), u"151 pasienter !!  Velg mer spesifikt , mer enn 150 pas."_s);
  EXPECT_EQ(Lines(), before);  // the list keeps its lines ...
  DoubleClick(99);
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0], 100 + 99);  // ... and each still opens the patient it shows
}

TEST_P(Selection, BirthDateSearchAndTheBadDateMessage) {
  // The first two patients share day and month and lie a century apart, so the name found tells
  // which century was chosen.
  Patient(1, u"HANSEN"_s, u"OLE"_s, u"2055-08-30 00:00:00"_s);
  Patient(2, u"BERG"_s, u"LIV"_s, u"1955-08-30 00:00:00"_s);
  view->ModeChange(IDC_VELG_FODT);
  EXPECT_TRUE(view->DateField()->isVisibleTo(view.get()));
  EXPECT_FALSE(view->GetDlgItem(IDC_VELG_ETTERNAVN)->isVisibleTo(view.get()));
  EXPECT_EQ(qobject_cast<QLabel*>(view->GetDlgItem(IDC_VELG_ETTERNAVN_LABEL))->text(), u"Fødselsdato"_s);

  // Typed as the user types it: a two-digit year that would put the birth in the future is
  // the century before; one that does not stays in this century.
  Patient(3, u"DAHL"_s, u"ÅSE"_s, u"2019-03-20 00:00:00"_s);
  const struct {
    const char* typed;
    const char* found;
  } cases[] = {{"30-8-55", "BERG,LIV"}, {"20-3-19", "DAHL,ÅSE"}, {"30-8-2055", "HANSEN,OLE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    view->DateField()->clear();
    for (const QChar ch : QString::fromUtf8(c.typed)) {  // key by key, as typed
      // The key code is 0, so the field has only the character to go by.
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(view->DateField(), &key);
    }
    view->Search();
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_TRUE(Lines()[0].startsWith(QString::fromUtf8(c.found)));
    EXPECT_EQ(view->DateField()->text(), QString());  // emptied after the search
  }

  ScriptedResponder responder;
  // 31 April does not exist, so the search must show this message, list nothing and empty the
  // field.
  responder.Expect(u"Skriv en dato : f.eks. 30-8-55 eller 30-8-1955 !"_s);
  view->DateField()->setText(u"31-4-2010"_s);
  view->Search();
  EXPECT_EQ(Count(), u"0 pasienter"_s);
  EXPECT_TRUE(Lines().isEmpty());
  EXPECT_EQ(view->DateField()->text(), QString());

  view->Search();  // an empty field: no message, nothing found
  EXPECT_EQ(Count(), u"0 pasienter"_s);
}

TEST_P(Selection, TodaysPatientsFromSeveralSchedulesNeverPassTheTable) {
  SystemClock::Pin(QDateTime(QDate(2026, 12, 18), QTime(7, 0)));
  Sql(u"INSERT INTO klinor.timeplan VALUES (1, 7, '2026-12-18 08:00:00', '2026-12-18 12:00:00')"_s);
  Sql(u"INSERT INTO klinor.timeplan VALUES (2, 7, '2026-12-18 12:00:00', '2026-12-18 16:00:00')"_s);
  // Books a one-minute appointment starting the given number of minutes after 08:00: 300 is 13:00,
  // inside the second schedule, and 400 is 14:40.
  auto book = [this](int plan, int patient, int minute) {
    Sql(u"INSERT INTO klinor.pasienter_i_timeplan (TIMEPLAN_LOPENR, PASIENTNR1, etternavn, fornavn, "
        u"PASIENT_TIME_FRA, PASIENT_TIME_TIL, opptattkode, LOPENR_SOKNAD) VALUES (?,?,?,?,?,?,1,?)"_s,
        {plan, patient, u"P%1"_s.arg(patient), u"X"_s,
         QDateTime(QDate(2026, 12, 18), QTime(8, 0)).addSecs(minute * 60).toString(u"yyyy-MM-dd HH:mm:ss"_s),
         QDateTime(QDate(2026, 12, 18), QTime(8, 0)).addSecs(minute * 60 + 60).toString(u"yyyy-MM-dd HH:mm:ss"_s),
         patient + 1000});
  };
  for (int i = 0; i < 100; ++i) book(1, 1 + i, i);
  for (int i = 0; i < 50; ++i) book(2, 201 + i, 300 + i);
  view->ModeChange(IDC_VELG_DAGENS);
  view->Search();
  EXPECT_EQ(Count(), u"150 pasienter"_s);
  // Unlike the name search, this mode lists all 150 lines. The last booking is 201 + 49, patient
  // 250.
  ASSERT_EQ(Lines().size(), 150);
  EXPECT_TRUE(Lines()[149].startsWith(u"P250,X"_s));
  DoubleClick(149);
  EXPECT_EQ(host.opened.back(), 250);

  // The list is filled again with 150 lines before the extra booking, so there is something for
  // the refused search to leave in place.
  view->ModeChange(IDC_VELG_DAGENS);
  view->Search();
  book(2, 251, 400);  // one more: 151 in all
  const QStringList before = Lines();
  view->Search();
  EXPECT_EQ(Count(), u"151 pasienter !!  Velg mer spesifikt , mer enn 150 pas."_s);
  EXPECT_EQ(Lines(), before);
  DoubleClick(149);
  EXPECT_EQ(host.opened.back(), 250);
}

TEST_P(Selection, ConsultationDoubleClickOpensNothing) {
  Patient(1, u"HANSEN"_s, u"OLE"_s);
  Sql(u"INSERT INTO klinor.konsultasjon (pasientnr1, KONSDATO, BRUKER_NO, soknad_lopenr) VALUES (1, '2026-12-18 09:30:00', 7, 55)"_s);
  view->ModeChange(IDC_VELG_KONS);
  view->Search();
  ASSERT_EQ(Lines().size(), 1);
  EXPECT_TRUE(Lines()[0].endsWith(u"\t18-12-2026 09.30"_s));
  DoubleClick(0);
  EXPECT_TRUE(host.opened.empty());
  ASSERT_EQ(host.consultations.size(), 1u);
  // The pair is the patient number and the row's soknad_lopenr, 55. The time arrives as digits
  // only, day first: 18-12-2026 09.30 becomes 181220260930.
  EXPECT_EQ(host.consultations[0], std::make_pair(1, 55));
  EXPECT_EQ(host.lastTime, u"181220260930"_s);
  EXPECT_TRUE(Lines().isEmpty());  // the view is reset
}

TEST_P(Selection, ModeChangeAndDoubleClickResetButKeepTheDateText) {
  Patient(1, u"HANSEN"_s, u"OLE"_s);
  Type(IDC_VELG_ETTERNAVN, u"HANSEN"_s);
  view->Search();
  // Set directly on the view, so that the reset after the double click has a value it could
  // wrongly clear.
  view->m_dateText = u"01011950"_s;
  DoubleClick(0);
  EXPECT_EQ(host.opened, std::vector<int>{1});
  EXPECT_EQ(qobject_cast<QLineEdit*>(view->GetDlgItem(IDC_VELG_ETTERNAVN))->text(), QString());
  EXPECT_EQ(Count(), u"0 pasienter"_s);
  EXPECT_EQ(view->m_dateText, u"01011950"_s);
  view->List()->setCurrentRow(-1);
  view->SelectRow();  // no line selected: nothing happens
  EXPECT_EQ(host.opened.size(), 1u);
}

LUMETRA_ON_EVERY_ENGINE(Selection);

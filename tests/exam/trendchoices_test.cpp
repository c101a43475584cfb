#include "db/orasession.h"
#include "exam/perimetripersistence.h"
#include "exam/trendchoices.h"
#include "tests/db/dbfixture.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

constexpr std::int32_t kPatient = 42;

}  // namespace

// The clinician's choices of a trend in the clinic database, on every engine.
class TrendChoiceRows : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
    // Four examinations of the right eye, one of the left.
    const ExamSpec specs[] = {{'D', 2019, 3, 1, 10, 0}, {'D', 2020, 3, 1, 10, 0}, {'D', 2021, 3, 1, 10, 0},
                              {'D', 2022, 3, 1, 10, 0}, {'S', 2022, 3, 1, 10, 9}};
    for (const ExamSpec& s : specs) {
      std::int32_t number = 0;
      ASSERT_TRUE(SavePerimetri(session, kPatient, MakeExam(s), &number));
      numbers.push_back(number);
    }
  }
  std::vector<TrendChoice> Read() {
    const auto choices = TrendChoices::Read(session, kPatient);
    EXPECT_TRUE(choices.has_value());
    return choices.value_or(std::vector<TrendChoice>{});
  }
  QStringList Details() {
    QStringList details;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(u"SELECT lopenummer, detalj FROM klinor.tilgangslogg WHERE handling = 'trend-valg' ORDER BY nr"_s);
    while (q.next()) details << q.value(0).toString() + u' ' + q.value(1).toString();
    return details;
  }
  OraSession session;
  std::vector<std::int32_t> numbers;
};

// Left out with a reason and the baseline are stored with the examination, with
// who chose and the day; one baseline an eye; taking one back in removes its
// choice; every change has its row in the access log.
TEST_P(TrendChoiceRows, ChoicesAreKeptWithWhoAndWhenAndEachIsLogged) {
  ASSERT_TRUE(TrendChoices::LeaveOut(session, kPatient, numbers[0], u"Læringseffekt"_s)) << OraErrorText(u"x"_s, session).toStdString();
  ASSERT_TRUE(TrendChoices::LeaveOut(session, kPatient, numbers[2], u"Annet øye målt; feil etikett"_s));
  ASSERT_TRUE(TrendChoices::SetBaseline(session, kPatient, numbers[1], 'D'));
  ASSERT_TRUE(TrendChoices::SetBaseline(session, kPatient, numbers[4], 'S'));
  ASSERT_TRUE(TrendChoices::SetBaseline(session, kPatient, numbers[3], 'D'));  // the eye's one baseline moves
  ASSERT_TRUE(TrendChoices::TakeIn(session, kPatient, numbers[0]));

  std::vector<TrendChoice> choices = Read();
  ASSERT_EQ(choices.size(), 3u);
  const QString today = QDate::currentDate().toString(u"dd-MM-yyyy"_s);
  const QString yesterday = QDate::currentDate().addDays(-1).toString(u"dd-MM-yyyy"_s);  // a run over midnight
  const struct {
    std::int32_t number;
    bool leftOut;
    QString reason;
  } expected[] = {{numbers[2], true, u"Annet øye målt; feil etikett"_s}, {numbers[3], false, {}}, {numbers[4], false, {}}};
  for (std::size_t i = 0; i < choices.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(choices[i].lopenummer, expected[i].number);
    EXPECT_EQ(choices[i].leftOut, expected[i].leftOut);
    EXPECT_EQ(choices[i].reason, expected[i].reason);
    EXPECT_EQ(choices[i].by, u"LEGE"_s);
    EXPECT_TRUE(choices[i].on == today || choices[i].on == yesterday) << choices[i].on.toStdString();
  }
  const QString n = u"%1 "_s;
  EXPECT_EQ(Details(), QStringList({n.arg(numbers[0]) + u"utelatt: Læringseffekt"_s,
                                    n.arg(numbers[2]) + u"utelatt: Annet øye målt; feil etikett"_s,
                                    n.arg(numbers[1]) + u"grunnlinje"_s, n.arg(numbers[4]) + u"grunnlinje"_s,
                                    n.arg(numbers[3]) + u"grunnlinje"_s, n.arg(numbers[0]) + u"tatt med"_s}));

  // An examination removed takes its choice with it.
  ASSERT_TRUE(DeleteSinglePerimetriExamination(session, numbers[2], kPatient));
  choices = Read();
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].lopenummer, numbers[3]);
}

// A change the database refuses is not half made: the choice it replaces and
// the log stay as they were, and the database's reason is in the session.
TEST_P(TrendChoiceRows, ARefusedChangeLeavesTheChoiceAndTheLogAsTheyWere) {
  ASSERT_TRUE(TrendChoices::LeaveOut(session, kPatient, numbers[1], u"Læringseffekt"_s));
  RefuseInserts(u"perimetri_trend"_s, u"NEW.grunn = 'full disk'"_s, u"disk full"_s);
  EXPECT_FALSE(TrendChoices::LeaveOut(session, kPatient, numbers[1], u"full disk"_s));
  EXPECT_TRUE(OraErrorText(u"x"_s, session).contains(u"disk full"_s)) << OraErrorText(u"x"_s, session).toStdString();
  const std::vector<TrendChoice> choices = Read();
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].reason, u"Læringseffekt"_s);
  EXPECT_EQ(Details().size(), 1);
}

// On a clinic server the row names the session's own user, whatever a
// workstation (or psql) writes into it.
TEST_P(TrendChoiceRows, OnAServerTheRowNamesTheSessionsOwnUser) {
  if (Embedded()) return;  // an embedded database's user has the whole file
  Sql(u"INSERT INTO klinor.perimetri_trend (lopenummer, valg, grunn, bruker_no, brukernavn, endret) "
      u"VALUES (?, 'utelatt', 'x', 99, 'ANNEN', '2001-01-01 00:00:00')"_s,
      {numbers[0]});
  EXPECT_EQ(Scalar(u"SELECT brukernavn = session_user FROM klinor.perimetri_trend WHERE lopenummer = ?"_s, {numbers[0]})
                .toBool(),
            true);
  EXPECT_EQ(Scalar(u"SELECT endret > '2001-01-02' FROM klinor.perimetri_trend WHERE lopenummer = ?"_s, {numbers[0]})
                .toBool(),
            true);
}

LUMETRA_ON_EVERY_ENGINE(TrendChoiceRows);

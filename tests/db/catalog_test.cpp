/*
 * Puts rows in a fresh database on each engine and checks what the system's own statement texts
 * return: which rows, in what order, and each column to the last blank. Test rows go in over the
 * fixture's own connection; the logged-in session reads them back, through PatientQueries for a
 * count or through List, which binds, defines and executes one statement into a Rows. One test
 * needs no database and compares the engines' catalogs and the source tree with the list of texts.
 */
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "db/postgrescatalog.h"
#include "db/sqlitecatalog.h"
#include "patients/patientqueries.h"
#include "platform/system/systemclock.h"
#include "tests/db/dbfixture.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <array>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The rows of one list statement, delivered column by column as the selection view does.
struct Rows {
  // The largest capacity List may be given: the arrays hold this many rows, and a larger fetch
  // would write past them.
  static constexpr int kCapacity = 150;
  std::array<std::int32_t, kCapacity> number{};
  // Row r starts at byte r * 40, the width List hands to DefineText; the two must change together.
  // The characters start uninitialized, so only the first nameLength[r] of them mean anything.
  char name[kCapacity][40];
  std::uint16_t nameLength[kCapacity]{};
  char birth[kCapacity][12];
  std::uint16_t birthLength[kCapacity]{};
  char detail[kCapacity][60];
  std::uint16_t detailLength[kCapacity]{};
  char time[kCapacity][15];
  std::uint16_t timeLength[kCapacity]{};
  std::array<std::int32_t, kCapacity> application{};
  int status = 0;
  int count = 0;

  // Built from the length, not up to a terminator, so padding blanks count in a comparison and a
  // length of 0 gives "".
  std::string Name(int r) const { return std::string(name[r], nameLength[r]); }
  std::string Birth(int r) const { return std::string(birth[r], birthLength[r]); }
  std::string Detail(int r) const { return std::string(detail[r], detailLength[r]); }
  std::string Time(int r) const { return std::string(time[r], timeLength[r]); }
};

}  // namespace

class Catalog : public EngineFixture {
 protected:
  // The base comes first: it creates the database and the user that the login needs.
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  void TearDown() override {
    // The pinned time is not part of the fixture and would carry over into the next test.
    SystemClock::Unpin();
    DbFixture::TearDown();
  }
  // A QVariant() in any place stores NULL; the tests use it for a missing name, birth date or
  // address.
  void Patient(int number, const QVariant& surname, const QVariant& first, const QVariant& born,
               const QVariant& address = {}) {
    Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato, adresse) VALUES (?,?,?,?,?)"_s,
        {number, surname, first, born, address});
  }
  // The name search's count, as the patient selection runs it.
  int Count(const QByteArray& surname, const QByteArray& first) {
    return PatientQueries(session, kUserNumber).Count(surname, first);
  }
  // Runs one list statement and returns its rows with the status. The number of strings picks the
  // bind: none binds the integer, one the birth date, two the surname and first name patterns.
  Rows List(const char* text, int capacity, const std::vector<QByteArray>& strings,
            std::int32_t number = 0, bool withTime = false) {
    Rows rows;
    OraStatement s;
    s.Open("list", &session, text, capacity);
    if (strings.empty()) {
      // This compares addresses, not characters, so the caller must pass the OracleText constant
      // itself; a copy of the same text would be bound as :bruker_no.
      s.BindInt(text == OracleText::kSelectDagensPasienter ? ":lopenr" : ":bruker_no", &number);
    } else if (strings.size() == 1) {
      s.BindString(":fodselsdato", strings[0]);
    } else {
      s.BindString(":innetternavn", strings[0]);
      s.BindString(":newinnfornavn", strings[1]);
    }
    s.DefineInt(rows.number.data(), 1);
    s.DefineText(&rows.name[0][0], 2, 40, rows.nameLength);
    s.DefineText(&rows.birth[0][0], 3, 12, rows.birthLength);
    s.DefineText(&rows.detail[0][0], 4, 60, rows.detailLength);
    // The columns after the fourth differ: with a time, 5 is the time and 6 the application
    // number; today's patients have no time and bring the application number as 5.
    if (withTime) {
      s.DefineText(&rows.time[0][0], 5, 15, rows.timeLength);
      s.DefineInt(rows.application.data(), 6);
    } else if (text == OracleText::kSelectDagensPasienter) {
      s.DefineInt(rows.application.data(), 5);
    }
    // One call fetches up to the capacity. The tests below expect status 100 when the rows run out
    // first (2 of 100) and 0 when the capacity is filled (100 of 151).
    s.Execute();
    rows.status = s.Status();
    rows.count = s.RowCount();
    return rows;
  }
  OraSession session;
};

// Equal sizes together with every text being found also rule out a leftover form in a catalog, as
// long as the listed texts differ from each other.
TEST(CatalogTexts, EveryStatementTextOfTheSystemHasAFormOnEveryEngine) {
  for (const DbCatalog* catalog : {&SqliteCatalog(), &PostgresCatalog()}) {
    EXPECT_EQ(catalog->size(), static_cast<qsizetype>(std::size(OracleText::kAll)));
    for (const char* text : OracleText::kAll)
      EXPECT_TRUE(catalog->contains(QString::fromUtf8(text))) << text;
  }

  // The texts file lists every text it declares ...
  QFile texts(QStringLiteral(LUMETRA_SOURCE_DIR "/db/oracletexts.h"));
  // Read as source text: a constant declared but left out of kAll makes the count of declarations
  // one too high.
  ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
  const QString declared = QString::fromUtf8(texts.readAll());
  EXPECT_EQ(declared.count(u"inline constexpr char k"_s), static_cast<qsizetype>(std::size(OracleText::kAll)));

  // ... and no statement text is written anywhere else in the system's code.
  const QRegularExpression literal(uR"re("\s*(select\s[^"]*\sfrom|insert\s+into|delete\s+from|update\s+\S+\s+set)\s)re"_s,
                                   QRegularExpression::CaseInsensitiveOption);
  // Test code is not among these folders, so the INSERTs in this file do not count.
  for (const char* folder : {"app", "db", "exam", "patients", "acquisition", "display"}) {
    QDirIterator it(QStringLiteral(LUMETRA_SOURCE_DIR "/") + QString::fromLatin1(folder),
                    {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      // The texts themselves, the embedded engine's forms of them and the schema
      // the administrator's tool creates are the engine's own SQL.
      if (path.endsWith(u"/db/oracletexts.h"_s) || path.endsWith(u"/db/sqlitecatalog.cpp"_s) ||
          path.endsWith(u"/db/postgrescatalog.cpp"_s) ||
          path.endsWith(u"/db/perimetricatalog.cpp"_s) || path.endsWith(u"/db/klinorschema.cpp"_s) ||
          path.endsWith(u"/db/klinorserverschema.cpp"_s) || path.endsWith(u"/db/klinorschemasteps.cpp"_s) ||
          path.endsWith(u"/db/accesslogschema.cpp"_s))
        continue;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      // The pattern wants the keyword right after an opening quote, blanks aside, and a select's
      // from within the same literal.
      EXPECT_FALSE(literal.match(QString::fromUtf8(file.readAll())).hasMatch())
          << path.toStdString() << " holds a statement text of its own";
    }
  }
}

// Seven patients, of which six can match at all: the seventh has a NULL first name, and NULL LIKE
// '%' is not true.
TEST_P(Catalog, NameSearchMatchesPrefixesWildcardsAndCapitalsOnly) {
  Patient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s, u"STORGATA 1"_s);
  Patient(2, u"HANSEN"_s, u"KARI"_s, {}, {});
  Patient(3, u"HAUGEN"_s, u"PER"_s, u"1961-07-30 00:00:00"_s);
  Patient(4, u"SØRENSEN"_s, u"ÅSE"_s, u"1944-12-24 00:00:00"_s);
  Patient(5, u"KRISTIANSEN-JOHANNESSEN"_s, u"ANNE-LISE"_s, u"1970-01-01 00:00:00"_s);
  Patient(6, u"Hansen"_s, u"Ole"_s, {});
  Patient(7, u"HANSEN"_s, {}, {});  // no first name: never matches a pattern

  EXPECT_EQ(Count("HANSEN%", "%"), 2);
  // The underscore stands for exactly one character: HANSEN fits, HAUGEN does not, as its fourth
  // letter is G.
  EXPECT_EQ(Count("HA_SEN%", "%"), 2);
  // Patients 1, 2, 4 and 5; "Hansen" has its "sen" in small letters.
  EXPECT_EQ(Count("%SEN%", "%"), 4);
  EXPECT_EQ(Count("hansen%", "%"), 0);  // LIKE is case-sensitive: the view sends capitals
  EXPECT_EQ(Count("%", "%"), 6);
  // Quote, semicolon and all must be taken as pattern text: nothing matches, and the table still
  // has its seven rows.
  EXPECT_EQ(Count("O'Brien'; drop table klinor.pasient_nr; --%", "%"), 0);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.pasient_nr"_s).toInt(), 7);

  const Rows rows = List(OracleText::kSelectPasienterMedNavn, 100, {"HANSEN%", "%"});
  EXPECT_EQ(rows.status, 100);
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(rows.number[0], 2);  // KARI before OLE
  // Surname, comma and first name, padded to 20 characters: 11 of text and 9 blanks.
  EXPECT_EQ(rows.Name(0), "HANSEN,KARI         ");
  EXPECT_EQ(rows.Birth(0), "");
  EXPECT_EQ(rows.Detail(0), "");  // RPAD of a NULL address stays NULL
  EXPECT_EQ(rows.Name(1), "HANSEN,OLE          ");
  // Day, month, year without separators: 1950-03-01 becomes 01031950.
  EXPECT_EQ(rows.Birth(1), "01031950");
  EXPECT_EQ(rows.Detail(1), "STORGATA 1" + std::string(20, ' '));

  const Rows nordic = List(OracleText::kSelectPasienterMedNavn, 100, {"%", "%"});
  ASSERT_EQ(nordic.count, 6);
  EXPECT_EQ(nordic.Name(4), "KRISTIANSEN-JOHANNES");  // cut at 20 characters
  // A hex escape takes in every hex digit that follows; these end in time because R and S are
  // none. A name with A to F or a digit after the escape would need its literal split.
  EXPECT_EQ(nordic.Name(5), "S\xD8RENSEN,\xC5SE        ");  // 20 characters, one byte each
}

// The first names run from NR000 to NR150, zero-padded to three digits, so NR1% finds NR100 to
// NR150, which is 51.
TEST_P(Catalog, MoreMatchesThanTheCapacityAreCountedButNotFetched) {
  for (int i = 0; i < 151; ++i) Patient(100 + i, u"MASSE"_s, u"NR%1"_s.arg(i, 3, 10, QChar(u'0')), {});
  EXPECT_EQ(Count("MASSE%", "%"), 151);
  EXPECT_EQ(Count("MASSE%", "NR1%"), 51);
  const Rows rows = List(OracleText::kSelectPasienterMedNavn, 100, {"MASSE%", "%"});
  EXPECT_EQ(rows.status, 0);
  EXPECT_EQ(rows.count, 100);
}

// Patient 3 has day and month swapped, 3 January against 1 March, and would turn up if 01031950
// were read month first. The two hits come by surname, BERG before HANSEN.
TEST_P(Catalog, BirthDateSearch) {
  Patient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
  Patient(2, u"BERG"_s, u"LIV"_s, u"1950-03-01 00:00:00"_s);
  Patient(3, u"DAHL"_s, u"PER"_s, u"1950-01-03 00:00:00"_s);
  const Rows rows = List(OracleText::kSelectPasientFodt, 100, {"01031950"});
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(rows.number[0], 2);
  EXPECT_EQ(rows.number[1], 1);
  EXPECT_EQ(List(OracleText::kSelectPasientFodt, 100, {"30081955"}).count, 0);
}

TEST_P(Catalog, BirthDateSearchListsRowsWithoutANameLast) {
  // Ascending order puts NULLs last in the Oracle text's database.
  Patient(1, QVariant(), u"OLE"_s, u"1950-03-01 00:00:00"_s);
  // SQLite by itself sorts NULLs first, so its form of the text has to ask for them last. Here
  // that applies twice: LIV before the missing first name within BERG, and the missing surname
  // after them all.
  Patient(2, u"BERG"_s, QVariant(), u"1950-03-01 00:00:00"_s);
  Patient(3, u"BERG"_s, u"LIV"_s, u"1950-03-01 00:00:00"_s);
  Patient(4, u"AAS"_s, u"KARI"_s, u"1950-03-01 00:00:00"_s);
  const Rows rows = List(OracleText::kSelectPasientFodt, 100, {"01031950"});
  ASSERT_EQ(rows.count, 4);
  EXPECT_EQ(std::vector<int>(rows.number.begin(), rows.number.begin() + 4), (std::vector<int>{4, 3, 2, 1}));
}

TEST_P(Catalog, TodaysSchedulesOfTheUserIncludingOneThatEndsAtMidnight) {
  // Fixes today, so that the dated plans below keep their meaning whenever the test runs; TearDown
  // unpins it.
  SystemClock::Pin(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
  const QVariantList plans[] = {
      {1, kUserNumber, u"2026-12-18 08:00:00"_s, u"2026-12-18 15:30:00"_s},
      {2, kUserNumber, u"2026-12-18 22:00:00"_s, u"2026-12-19 02:00:00"_s},  // runs past midnight
      {3, kUserNumber, u"2026-12-17 08:00:00"_s, u"2026-12-17 15:00:00"_s},
      {4, kUserNumber + 1, u"2026-12-18 08:00:00"_s, u"2026-12-18 15:00:00"_s},
      {5, kUserNumber, u"2026-12-18 00:00:00"_s, u"2026-12-19 00:00:00"_s},
  };
  // No column list, so each plan must follow the table's own column order: number, user, start,
  // end.
  for (const QVariantList& p : plans) Sql(u"INSERT INTO klinor.timeplan VALUES (?,?,?,?)"_s, p);
  std::array<std::int32_t, 10> numbers{};
  std::int32_t user = kUserNumber;
  OraStatement s;
  s.Open("SelectTimeplanno", &session, OracleText::kSelectTimeplanno, 10);
  s.BindInt(":bruker_no", &user);
  s.DefineInt(numbers.data(), 1);
  s.Execute();
  EXPECT_EQ(s.Status(), 100);
  // Plan 2 ends at 02:00 the next day and is left out, plan 5 ends exactly at midnight and stays.
  // Plan 3 is yesterday's, plan 4 another user's. Plan 5 starts earlier than plan 1 and comes
  // first.
  ASSERT_EQ(s.RowCount(), 2);
  EXPECT_EQ(numbers[0], 5);
  EXPECT_EQ(numbers[1], 1);
}

// No patient is stored here: names and birth dates come from the booking rows themselves.
TEST_P(Catalog, TodaysPatientsWithAndWithoutTreatmentGroup) {
  Sql(u"INSERT INTO klinor.beh_gruppe VALUES (1, 'Glaukomkontroll')"_s);
  const char* insert =
      "INSERT INTO klinor.pasienter_i_timeplan (TIMEPLAN_LOPENR, PASIENTNR1, etternavn, fornavn, "
      "fodselsdato, PASIENT_TIME_FRA, PASIENT_TIME_TIL, opptattkode, BEHANDLINGSKODE, LOPENR_SOKNAD) "
      "VALUES (?,?,?,?,?,?,?,?,?,?)";
  const QVariantList bookings[] = {
      {1, 11, u"BERG"_s, u"LIV"_s, u"1950-03-01 00:00:00"_s, u"2026-12-18 09:00:00"_s,
       u"2026-12-18 09:25:00"_s, 1, 1, 501},
      {1, 12, u"DAHL"_s, u"PER"_s, {}, u"2026-12-18 08:30:00"_s, u"2026-12-18 08:55:00"_s, 1, {}, 502},
      {1, 13, u"LUND"_s, u"GRO"_s, {}, u"2026-12-18 10:00:00"_s, u"2026-12-18 10:25:00"_s, 0, 1, 503},
      {1, 0, u"MOEN"_s, u"ÅGE"_s, {}, u"2026-12-18 11:00:00"_s, u"2026-12-18 11:25:00"_s, 1, 1, 504},
      {2, 14, u"LØKEN"_s, u"TONE"_s, {}, u"2026-12-18 07:00:00"_s, u"2026-12-18 07:25:00"_s, 1, 1, 505},
  };
  for (const QVariantList& b : bookings) Sql(QString::fromUtf8(insert), b);
  // Schedule 1 has four bookings and two are listed: 503 drops out for its opptattkode 0, 504 for
  // its patient number 0. Booking 505 belongs to schedule 2.
  const Rows rows = List(OracleText::kSelectDagensPasienter, 150, {}, 1);
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(rows.number[0], 12);
  EXPECT_EQ(rows.Name(0), "DAHL,PER            ");
  // A booking without a treatment code is kept, its group left blank after the times.
  EXPECT_EQ(rows.Detail(0), "08.30 - 08.55  ");
  EXPECT_EQ(rows.application[0], 502);
  EXPECT_EQ(rows.number[1], 11);
  EXPECT_EQ(rows.Birth(1), "01031950");
  EXPECT_EQ(rows.Detail(1), "09.00 - 09.25  Glaukomkontroll");
}

TEST_P(Catalog, RecentConsultationsOfTheUser) {
  Patient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
  Patient(2, u"BERG"_s, u"LIV"_s, {});
  const QVariantList consultations[] = {
      {1, u"2026-12-17 10:00:00"_s, kUserNumber, 71}, {2, u"2026-12-17 08:00:00"_s, kUserNumber, 72},
      {2, u"2026-12-18 09:00:00"_s, kUserNumber, 73}, {1, u"2026-12-18 08:00:00"_s, kUserNumber + 1, 74}};
  for (const QVariantList& c : consultations)
    Sql(u"INSERT INTO klinor.konsultasjon (pasientnr1, KONSDATO, BRUKER_NO, soknad_lopenr) VALUES (?,?,?,?)"_s, c);
  const Rows rows = List(OracleText::kSelectKonsKanEndres, 100, {}, kUserNumber, true);
  // Three consultations of this user give two rows, one for each patient. Number 74 is another
  // user's: patient 1 keeps 71 although 74 is later.
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(rows.number[0], 1);
  EXPECT_EQ(rows.Detail(0), "17-12-2026 10.00");
  // The same moment as the detail, without separators: day, month, year, hour, minute.
  EXPECT_EQ(rows.Time(0), "171220261000");
  EXPECT_EQ(rows.application[0], 71);
  EXPECT_EQ(rows.number[1], 2);
  EXPECT_EQ(rows.Birth(1), "");
}

// The first number is 1 because each test has a new database; every round opens a statement of its
// own, so the count is kept by the database.
TEST_P(Catalog, SequenceHandsOutAscendingNumbers) {
  for (int expected : {1, 2, 3}) {
    std::int32_t number = 0;
    OraStatement s;
    s.Open("SavePerimetri", &session, OracleText::kNextPerimetriNumber, 1);
    s.DefineInt(&number, 1);
    // One row fills the capacity of 1, so the status is 0 and not 100.
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_EQ(number, expected);
  }
}

LUMETRA_ON_EVERY_ENGINE(Catalog);

/*
 * Checks how a worklist query from a perimeter is read, matched against bookings, answered and
 * logged. The first tests need no database: they build a DICOM identifier in memory, read it into
 * a query and hold it against one made-up booking. The later ones put schedules and bookings into
 * a database on each engine, pin the clock to a fixed morning and ask the service through a
 * logged-in session, then look at the answers and the access log. The small builders at the top
 * serve both halves, so a change to the sample booking moves the expected numbers in several
 * tests.
 */
#include "exam/dicom/worklistquery.h"
#include "exam/dicom/worklistservice.h"
#include "platform/system/systemclock.h"
#include "tests/db/dbfixture.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Keys = std::vector<std::pair<DcmTagKey, const char*>>;

// A C-FIND identifier as a perimeter sends it: top-level keys, then the keys of
// the Scheduled Procedure Step's item (an empty item when none are given).
DcmDataset Identifier(const Keys& top, const Keys& step = {}) {
  // Item number -2 tells DCMTK to append a new item, so the sequence is present even when no step
  // keys are given. The item belongs to the dataset and is used only before the dataset is
  // returned.
  DcmDataset ds;
  for (const auto& [tag, value] : top) ds.putAndInsertString(tag, value);
  DcmItem* item = nullptr;
  ds.findOrCreateSequenceItem(DCM_ScheduledProcedureStepSequence, item, -2);
  for (const auto& [tag, value] : step) item->putAndInsertString(tag, value);
  return ds;
}

// An ASSERT cannot be used in a function that returns a value, so a query that cannot be read is
// recorded as a failure and replaced by the query of an empty identifier. That fallback relies on
// an empty identifier being readable.
WorklistQuery Query(const Keys& top, const Keys& step = {}) {
  std::optional<WorklistQuery> q = WorklistQuery::Read(Identifier(top, step));
  EXPECT_TRUE(q.has_value());
  return q ? *q : *WorklistQuery::Read(DcmDataset());
}

// The numbers come back in hexadecimal in the accession number: 17 is 11 and 1042 is 412, giving
// 00000011 followed by 00000412.
WorklistEntry Hansen() {
  WorklistEntry e;
  e.booking = 17;
  e.schedule = 3;
  e.resource = 7;
  e.patient = 1042;
  e.family = u"HANSEN"_s;
  e.given = u"OLE"_s;
  e.born = QDate(1950, 3, 1);
  e.sex = u"M"_s;
  e.start = QDateTime(QDate(2027, 1, 4), QTime(9, 30));
  return e;
}

// The marker keeps a key that is missing apart from one that is present but empty; an empty string
// alone could mean either.
std::string Value(DcmItem& item, const DcmTagKey& tag) {
  OFString v;
  return item.findAndGetOFStringArray(tag, v).good() ? std::string(v.c_str()) : std::string("<absent>");
}

}  // namespace

// Matching of the keys a perimeter sends, each case worked out from the rules of
// C-FIND matching (universal, single value, wildcard, range) for the booking of
// HANSEN^OLE, patient 1042, row 17, on 4 January 2027 at 09:30, asked by PERIMETER.
TEST(WorklistQuery, MatchesTheKeysAPerimeterSends) {
  // Keys are split by where they stand in the identifier: patient and accession number at the top,
  // modality, station, date and time inside the step item.
  struct Case {
    const char* what;
    Keys top, step;
    bool matches;
  };
  // A value without wildcards must fit as a whole: 104 does not find 1042, but 10* does. A time
  // limit given in part covers the rest of its unit: -09 still takes in 09:30, while -0929 ends
  // before it. 0930 fits the booking's 09:30:00 and 093001 misses it by a second. In the last case
  // each key fits by itself, and all of them have to.
  const Case cases[] = {
      {"no keys: universal", {}, {}, true},
      {"empty keys: universal", {{DCM_PatientID, ""}, {DCM_PatientName, ""}}, {{DCM_Modality, ""}}, true},
      {"patient id", {{DCM_PatientID, "1042"}}, {}, true},
      {"another patient id", {{DCM_PatientID, "104"}}, {}, false},
      {"patient id with *", {{DCM_PatientID, "10*"}}, {}, true},
      {"patient id with ?", {{DCM_PatientID, "1?42"}}, {}, true},
      {"name", {{DCM_PatientName, "HANSEN^OLE"}}, {}, true},
      {"name in other case", {{DCM_PatientName, "hansen^Ole"}}, {}, true},
      {"name prefix", {{DCM_PatientName, "HANS*"}}, {}, true},
      {"given name only", {{DCM_PatientName, "*^OLE"}}, {}, true},
      {"family name alone is a single value", {{DCM_PatientName, "HANSEN"}}, {}, false},
      {"another name", {{DCM_PatientName, "BERG*"}}, {}, false},
      {"accession number", {{DCM_AccessionNumber, "0000001100000412"}}, {}, true},
      {"another accession number", {{DCM_AccessionNumber, "0000001200000412"}}, {}, false},
      {"modality OPV", {}, {{DCM_Modality, "OPV"}}, true},
      {"modality with ?", {}, {{DCM_Modality, "OP?"}}, true},
      {"another modality", {}, {{DCM_Modality, "CT"}}, false},
      {"the caller's AE title", {}, {{DCM_ScheduledStationAETitle, "PERIMETER"}}, true},
      {"another station", {}, {{DCM_ScheduledStationAETitle, "ROOM2"}}, false},
      {"the date", {}, {{DCM_ScheduledProcedureStepStartDate, "20270104"}}, true},
      {"another date", {}, {{DCM_ScheduledProcedureStepStartDate, "20270103"}}, false},
      {"date range", {}, {{DCM_ScheduledProcedureStepStartDate, "20270101-20270131"}}, true},
      {"date range of one day", {}, {{DCM_ScheduledProcedureStepStartDate, "20270104-20270104"}}, true},
      {"date range after", {}, {{DCM_ScheduledProcedureStepStartDate, "20270105-"}}, false},
      {"date range up to", {}, {{DCM_ScheduledProcedureStepStartDate, "-20270104"}}, true},
      {"time to the minute", {}, {{DCM_ScheduledProcedureStepStartTime, "0930"}}, true},
      {"time to the second, another", {}, {{DCM_ScheduledProcedureStepStartTime, "093001"}}, false},
      {"time range", {}, {{DCM_ScheduledProcedureStepStartTime, "0900-1000"}}, true},
      {"time range from", {}, {{DCM_ScheduledProcedureStepStartTime, "1000-"}}, false},
      {"time range up to the minute before", {}, {{DCM_ScheduledProcedureStepStartTime, "-0929"}}, false},
      {"time range up to the hour", {}, {{DCM_ScheduledProcedureStepStartTime, "-09"}}, true},
      {"every key at once",
       {{DCM_PatientID, "1042"}, {DCM_PatientName, "H*"}},
       {{DCM_Modality, "OPV"}, {DCM_ScheduledStationAETitle, "PERIMETER"},
        {DCM_ScheduledProcedureStepStartDate, "20270104"}, {DCM_ScheduledProcedureStepStartTime, "0800-1200"}},
       true},
  };
  // The description is printed with a failure, since the line number is the same for every case.
  for (const Case& c : cases)
    EXPECT_EQ(Query(c.top, c.step).Matches(Hansen(), u"PERIMETER"_s), c.matches) << c.what;
}

// The booking's names are Unicode, while the key arrives as bytes whose meaning depends on the
// character set sent with it. Case is ignored for letters outside ASCII too: sørensen^å* finds
// SØRENSEN^ÅSE.
TEST(WorklistQuery, NamesMatchInUtf8WhateverTheQuerysCharacterSet) {
  WorklistEntry e = Hansen();
  e.family = u"SØRENSEN"_s;
  e.given = u"ÅSE"_s;
  EXPECT_TRUE(Query({{DCM_SpecificCharacterSet, "ISO_IR 192"}, {DCM_PatientName, "sørensen^å*"}})
                  .Matches(e, u"PERIMETER"_s));
  // Latin-1: Ø is 0xD8.
  EXPECT_TRUE(Query({{DCM_SpecificCharacterSet, "ISO_IR 100"}, {DCM_PatientName, "S\xD8R*"}}).Matches(e, u"P"_s));
  // Ø is a letter of its own and is not folded to O.
  EXPECT_FALSE(Query({{DCM_SpecificCharacterSet, "ISO_IR 100"}, {DCM_PatientName, "SOR*"}}).Matches(e, u"P"_s));
}

// The range limits how much of the schedule is read. Without a date it is today alone, and a range
// open at one end is closed 31 days from the end that was given, not from today: 1 January gives 1
// February, and up to 10 January starts on 10 December.
TEST(WorklistQuery, DaysOfTheScheduleAQueryNeeds) {
  const QDate today(2027, 1, 4);
  struct Case {
    const char* date;
    QDate from, to;
  };
  // The null pointer stands for a key that is not sent at all and the empty string for one sent
  // without a value; both mean today.
  const Case cases[] = {
      {nullptr, today, today},
      {"", today, today},
      {"20270110", QDate(2027, 1, 10), QDate(2027, 1, 10)},
      {"20270101-20270110", QDate(2027, 1, 1), QDate(2027, 1, 10)},
      {"20270101-", QDate(2027, 1, 1), QDate(2027, 2, 1)},
      {"-20270110", QDate(2026, 12, 10), QDate(2027, 1, 10)},
  };
  for (const Case& c : cases) {
    const WorklistQuery q =
        c.date ? Query({}, {{DCM_ScheduledProcedureStepStartDate, c.date}}) : Query({});
    EXPECT_EQ(q.From(today), c.from) << (c.date ? c.date : "none");
    EXPECT_EQ(q.To(today), c.to) << (c.date ? c.date : "none");
  }
}

TEST(WorklistQuery, AnswersTheKeysAskedForFromTheBooking) {
  // An empty key restricts nothing but asks for its value in the answer. Modality is the one key
  // here that does both.
  const WorklistQuery q = Query(
      {{DCM_PatientID, ""}, {DCM_PatientName, ""}, {DCM_PatientBirthDate, ""}, {DCM_PatientSex, ""},
       {DCM_AccessionNumber, ""}, {DCM_RequestedProcedureID, ""}, {DCM_StudyInstanceUID, ""},
       {DCM_ReferringPhysicianName, ""}},
      {{DCM_Modality, "OPV"}, {DCM_ScheduledStationAETitle, ""}, {DCM_ScheduledProcedureStepStartDate, ""},
       {DCM_ScheduledProcedureStepStartTime, ""}, {DCM_ScheduledProcedureStepID, ""}});
  WorklistEntry e = Hansen();
  e.family = u"SØRENSEN"_s;
  const std::unique_ptr<DcmDataset> a = q.Answer(e, u"PERIMETER"_s, u"1.2.826.0.1.3680043.9.7777"_s, u"ab"_s);
  EXPECT_EQ(Value(*a, DCM_SpecificCharacterSet), "ISO_IR 192");
  EXPECT_EQ(Value(*a, DCM_PatientID), "1042");
  // Ø is the two bytes C3 98 in UTF-8. The escape ends at R because R is no hexadecimal digit;
  // before a letter from A to F the literal would have to be split.
  EXPECT_EQ(Value(*a, DCM_PatientName), "S\xC3\x98RENSEN^OLE");
  EXPECT_EQ(Value(*a, DCM_PatientBirthDate), "19500301");
  EXPECT_EQ(Value(*a, DCM_PatientSex), "M");
  // Row 17 and patient 1042 in eight hexadecimal digits each.
  EXPECT_EQ(Value(*a, DCM_AccessionNumber), "0000001100000412");
  // The requested procedure, the step and the accession number all carry the same sixteen digits,
  // so any of them leads back to the booking and the patient.
  EXPECT_EQ(Value(*a, DCM_RequestedProcedureID), "0000001100000412");
  EXPECT_EQ(Value(*a, DCM_ReferringPhysicianName), "");  // asked, not known: empty
  EXPECT_EQ(Value(*a, DCM_RequestedProcedureDescription), "<absent>");  // not asked
  const std::string study = Value(*a, DCM_StudyInstanceUID);
  // Searching backwards from position 0 can only find the prefix at the very start, so this is a
  // test for how the UID begins.
  EXPECT_EQ(study.rfind("1.2.826.0.1.3680043.9.7777.1.", 0), 0u) << study;
  DcmItem* step = nullptr;
  // Must stop the test on failure, as the pointer is used below. The item is owned by the answer.
  ASSERT_TRUE(a->findAndGetSequenceItem(DCM_ScheduledProcedureStepSequence, step, 0).good());
  EXPECT_EQ(Value(*step, DCM_Modality), "OPV");
  // The station was asked for with an empty key and is answered with the caller's own title.
  EXPECT_EQ(Value(*step, DCM_ScheduledStationAETitle), "PERIMETER");
  EXPECT_EQ(Value(*step, DCM_ScheduledProcedureStepStartDate), "20270104");
  EXPECT_EQ(Value(*step, DCM_ScheduledProcedureStepStartTime), "093000");
  EXPECT_EQ(Value(*step, DCM_ScheduledProcedureStepID), "0000001100000412");

  // A booking moved to another day keeps its numbers and study; another clinic's
  // database with the same numbers has another study.
  WorklistEntry moved = e;
  // Only the start changes, so equal numbers below show that neither the accession number nor the
  // study UID depends on the time.
  moved.start = QDateTime(QDate(2027, 1, 9), QTime(14, 0));
  EXPECT_EQ(WorklistQuery::AccessionNumber(moved), u"0000001100000412"_s);
  EXPECT_EQ(WorklistQuery::StudyUid(moved, u"1.2.826.0.1.3680043.9.7777"_s, u"ab"_s), study);
  // The last argument tells databases apart: with the same root and the same booking, cd must give
  // another UID than ab.
  EXPECT_NE(WorklistQuery::StudyUid(moved, u"1.2.826.0.1.3680043.9.7777"_s, u"cd"_s), study);
  // The largest numbers still fit the 16 characters.
  moved.booking = 0x7FFFFFFF;
  // The largest signed 32-bit number takes eight hexadecimal digits, and two of them fill the
  // sixteen exactly.
  moved.patient = 0x7FFFFFFF;
  EXPECT_EQ(WorklistQuery::AccessionNumber(moved), u"7FFFFFFF7FFFFFFF"_s);
}

// The patient number is written out, but a name key is only noted as given.
TEST(WorklistQuery, TheLogNamesTheKeysButNeverAName) {
  const WorklistQuery q = Query({{DCM_PatientID, "1042"}, {DCM_PatientName, "HANSEN^OLE"}},
                                {{DCM_Modality, "OPV"}, {DCM_ScheduledProcedureStepStartDate, "20270104"}});
  EXPECT_EQ(WorklistService::LogDetail(q, u"PERIMETER"_s, 1),
            u"arbeidsliste til PERIMETER: pasient-ID 1042, navn (oppgitt), modalitet OPV, dato 20270104: 1 treff"_s);
  // A lone * restricts nothing, so the query is logged as one for all, just like a query without
  // keys.
  EXPECT_EQ(WorklistService::LogDetail(Query({{DCM_PatientName, "*"}}), u"P"_s, 0),
            u"arbeidsliste til P: alle: 0 treff"_s);
}

// The schedule as the worklist reads it, on every engine: the day's bookings of
// "Dagens pasienter" only, the profile's resources, the names in UTF-8, and the
// query logged as a search.
class WorklistSchedule : public EngineFixture {
 protected:
  // The pin is not tied to the fixture object and would carry over into later tests. GoogleTest
  // runs this also after a failed ASSERT.
  void TearDown() override {
    SystemClock::Unpin();
    EngineFixture::TearDown();
  }
  // The plan is the number of the schedule row that gives the booking its resource. The start
  // serves as end time too, and the given name is the same for everyone. A default QVariant for
  // the birth date is stored as NULL.
  void Booking(int plan, int patient, const QString& family, const QVariant& born, const QString& start, int booked) {
    Sql(u"INSERT INTO klinor.pasienter_i_timeplan (TIMEPLAN_LOPENR, PASIENTNR1, etternavn, fornavn, fodselsdato, "
        u"PASIENT_TIME_FRA, PASIENT_TIME_TIL, opptattkode) VALUES (?,?,?,?,?,?,?,?)"_s,
        {plan, patient, family, u"ÅSE"_s, born, start, start, booked});
  }
  // Each answer becomes one line of number, name, birth date and sex with single spaces between.
  // Unknown values stay empty, so a booking without birth date and sex ends in two spaces. Every
  // call logs in with a session of its own.
  std::vector<std::string> Answered(const QList<int>& resources, const Keys& step = {}) {
    OraSession session;
    Login(session);
    DicomSettings settings;
    settings.worklistResources = resources;
    QString failure;
    const std::optional<DicomReceiver::Answers> answers =
        WorklistService::Answer(session, settings, Query({{DCM_PatientID, ""}, {DCM_PatientName, ""},
                                                          {DCM_PatientSex, ""}, {DCM_PatientBirthDate, ""}},
                                                         step),
                                u"PERIMETER"_s, failure);
    EXPECT_TRUE(answers.has_value()) << failure.toStdString();
    std::vector<std::string> rows;
    for (const auto& a : answers.value_or(DicomReceiver::Answers{}))
      rows.push_back(Value(*a, DCM_PatientID) + ' ' + Value(*a, DCM_PatientName) + ' ' +
                     Value(*a, DCM_PatientBirthDate) + ' ' + Value(*a, DCM_PatientSex));
    return rows;
  }
};

TEST_P(WorklistSchedule, TheDaysBookedPatientsOfTheResourcesNamed) {
  // The first queries send no date, so the pinned day is what selects the bookings of 4 January.
  SystemClock::Pin(QDateTime(QDate(2027, 1, 4), QTime(7, 0)));
  // The values are schedule number, resource, start and end. Schedules 1 and 3 belong to resource
  // 7 on two different days, schedule 2 to resource 8.
  Sql(u"INSERT INTO klinor.timeplan VALUES (1, 7, '2027-01-04 08:00:00', '2027-01-04 15:00:00')"_s);
  Sql(u"INSERT INTO klinor.timeplan VALUES (2, 8, '2027-01-04 08:00:00', '2027-01-04 15:00:00')"_s);
  Sql(u"INSERT INTO klinor.timeplan VALUES (3, 7, '2027-01-05 08:00:00', '2027-01-05 15:00:00')"_s);
  // Only patient 11 is in the register; the 2 stored as sex comes back as F.
  Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, kjonn) VALUES (11, 'SØRENSEN', 'ÅSE', 2)"_s);
  Booking(1, 11, u"SØRENSEN"_s, u"1944-12-24 00:00:00"_s, u"2027-01-04 10:00:00"_s, 1);
  Booking(1, 12, u"DAHL"_s, {}, u"2027-01-04 08:30:00"_s, 1);  // not in the register: no sex
  Booking(1, 13, u"LUND"_s, {}, u"2027-01-04 09:00:00"_s, 0);  // cancelled
  Booking(1, 0, u"MOEN"_s, {}, u"2027-01-04 09:30:00"_s, 1);   // no patient number
  Booking(2, 14, u"LØKEN"_s, {}, u"2027-01-04 11:00:00"_s, 1);
  Booking(3, 15, u"BERG"_s, {}, u"2027-01-05 08:00:00"_s, 1);  // tomorrow

  // An empty resource list means every resource. The order is by time, 08:30, 10:00 and 11:00, not
  // by the order of insertion.
  EXPECT_EQ(Answered({}), (std::vector<std::string>{"12 DAHL^\xC3\x85SE  ", "11 S\xC3\x98RENSEN^\xC3\x85SE 19441224 F",
                                                   "14 L\xC3\x98KEN^\xC3\x85SE  "}));
  EXPECT_EQ(Answered({8}), (std::vector<std::string>{"14 L\xC3\x98KEN^\xC3\x85SE  "}));
  // Two days of resource 7 bring in patient 15 of the next day and leave out patient 14, who is
  // booked on resource 8.
  EXPECT_EQ(Answered({7}, {{DCM_ScheduledProcedureStepStartDate, "20270104-20270105"}}),
            (std::vector<std::string>{"12 DAHL^\xC3\x85SE  ", "11 S\xC3\x98RENSEN^\xC3\x85SE 19441224 F",
                                      "15 BERG^\xC3\x85SE  "}));
  // From 10:00 on, the 08:30 booking falls away and patients 11 and 14 remain.
  EXPECT_EQ(Answered({}, {{DCM_ScheduledProcedureStepStartTime, "1000-"}}).size(), 2u);

  // Every query is a search of the log, with no name in it.
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE handling = 'pasientsok'"_s).toInt(), 4);
  // The oldest row belongs to the first call, which had only empty keys and found three patients.
  EXPECT_EQ(Scalar(u"SELECT detalj FROM klinor.tilgangslogg WHERE handling = 'pasientsok' ORDER BY nr LIMIT 1"_s)
                .toString(),
            u"arbeidsliste til PERIMETER: alle: 3 treff"_s);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.tilgangslogg WHERE detalj LIKE '%SØRENSEN%' OR detalj LIKE '%DAHL%'"_s)
                .toInt(),
            0);
}

// GoogleTest joins a suite's tests with its parameters at start-up and not in source order, so the
// test below is run as well.
LUMETRA_ON_EVERY_ENGINE(WorklistSchedule);

// A worklist hands out names only with its log row written: a log that refuses the
// row, or a schedule that cannot be read, gives no answers and the reason.
TEST_P(WorklistSchedule, NoAnswersWithoutTheLogsRow) {
  SystemClock::Pin(QDateTime(QDate(2027, 1, 4), QTime(7, 0)));
  Sql(u"INSERT INTO klinor.timeplan VALUES (1, 7, '2027-01-04 08:00:00', '2027-01-04 15:00:00')"_s);
  Booking(1, 11, u"SØRENSEN"_s, {}, u"2027-01-04 10:00:00"_s, 1);
  // The condition names the search rows only. The returned text is what the failure must contain
  // later.
  const QString refusal = RefuseInserts(u"tilgangslogg"_s, u"NEW.handling = 'pasientsok'"_s, u"the log is full"_s);
  OraSession session;
  Login(session);
  QString failure;
  EXPECT_FALSE(WorklistService::Answer(session, DicomSettings{}, Query({{DCM_PatientName, ""}}), u"PERIMETER"_s, failure)
                   .has_value());
  // Contains rather than equals, since a database may put words of its own around the reason.
  EXPECT_TRUE(failure.contains(refusal)) << failure.toStdString();

  // Without this the last check would pass on the text left from the first refusal.
  failure.clear();
  Sql(u"DROP TABLE klinor.pasienter_i_timeplan"_s);
  EXPECT_FALSE(WorklistService::Answer(session, DicomSettings{}, Query({{DCM_PatientName, ""}}), u"PERIMETER"_s, failure)
                   .has_value());
  // Only some text is required, as SQLite and PostgreSQL word a missing table differently.
  EXPECT_FALSE(failure.isEmpty());
}

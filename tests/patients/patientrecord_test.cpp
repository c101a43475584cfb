/*
 * Reads single patient rows into a PatientRecord and checks the copied columns, the values derived
 * from them and the defaults for NULL. Each test sets pasientnr1 first, because Read looks the
 * patient up by it. Read returns false on success and true on failure, and the birth fields are
 * worked out from the date text even when no row is found.
 */
#include "patients/patientrecord.h"
#include "tests/db/dbfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <cstring>

using namespace Qt::StringLiterals;

class PatientRead : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Login(session);
  }
  OraSession session;
};

TEST_P(PatientRead, ReadsEveryColumnAndDerivesTheBirthFields) {
  Sql(u"INSERT INTO klinor.pasient_nr VALUES (17, 'SØRENSEN', 'ÅSE MARIE', '1950-03-01 00:00:00', "
      u"12345, 2, 'ØVRE SLOTTSGATE 3', '91234567', 1, 4, '0157', 'OSLO', 'OSLO', 'VARDEX AS', "
      u"'POSTBOKS 9', '22000000', 105, 1, 'Allergi')"_s);
  PatientRecord p;
  p.pasientnr1 = 17;
  EXPECT_FALSE(p.Read(session));
  // The record holds one byte per letter in the Windows Latin code page: Ø is D8 and Å is C5.
  EXPECT_STREQ(p.etternavn, "S\xD8RENSEN");
  EXPECT_STREQ(p.fornavn, "\xC5SE MARIE");
  EXPECT_STREQ(p.fodselsdato, "01031950");
  EXPECT_EQ(p.fodselsdag, 1);
  EXPECT_EQ(p.fodselsmaaned, 3);
  EXPECT_EQ(p.fodselsaar, 1950);
  EXPECT_EQ(p.personnummer, 12345);
  EXPECT_EQ(p.kjonn, 2);
  EXPECT_STREQ(p.adresse, "\xD8VRE SLOTTSGATE 3");
  EXPECT_STREQ(p.telefon, "91234567");
  EXPECT_EQ(p.sivilstatus, 1);
  EXPECT_EQ(p.stillingskategori, 4);
  EXPECT_STREQ(p.postnummer, "0157");
  EXPECT_STREQ(p.sted, "OSLO");
  EXPECT_STREQ(p.arbeidsgiver_adresse, "POSTBOKS 9");
  EXPECT_EQ(p.fast_lege, 105);
  EXPECT_EQ(p.frikort, 1);
  EXPECT_STREQ(p.cave, "Allergi");
  EXPECT_EQ(p.NameStamp(), QByteArray("S\xD8RENSEN, \xC5SE MARIE"));
}

TEST_P(PatientRead, NullsGiveTheirDefaults) {
  Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn) VALUES (18, ?, ?)"_s,
      {QString(30, u'E'), QString(30, u'F')});
  PatientRecord p;
  p.pasientnr1 = 18;
  EXPECT_FALSE(p.Read(session));
  EXPECT_STREQ(p.fodselsdato, "");
  EXPECT_EQ(p.fodselsdag, 0);
  EXPECT_EQ(p.fodselsmaaned, 0);
  EXPECT_EQ(p.fodselsaar, 0);
  EXPECT_EQ(p.personnummer, 0);
  // The one default here that is not zero or empty.
  EXPECT_EQ(p.fast_lege, -1);
  // 30 characters of surname, a comma and a blank, and 30 of first name: nothing is cut.
  EXPECT_EQ(p.NameStamp().size(), 62);
}

TEST_P(PatientRead, MissingPatientReportsAndKeepsTheTexts) {
  ScriptedResponder responder;
  responder.Expect(u"ORA-01403: no data found"_s);
  PatientRecord p;
  p.pasientnr1 = 99;
  // Old contents that a failed read must leave in place; the year 1944 below comes from this date
  // text.
  std::strcpy(p.etternavn, "FORRIGE");
  std::strcpy(p.fodselsdato, "24121944");
  EXPECT_TRUE(p.Read(session));
  EXPECT_STREQ(p.etternavn, "FORRIGE");
  EXPECT_EQ(p.fodselsaar, 1944);
}

LUMETRA_ON_EVERY_ENGINE(PatientRead);

#include "exam/examinationrecord.h"
#include "exam/identitycomparison.h"
#include "tests/exam/examfixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct NameCase {
  const char* what;
  const char16_t* family;   // the register's
  const char16_t* given;
  const char16_t* delivered;
  bool cut;
  bool agrees;
};

// The name rule, case by case: the register's patient, the name an examination carried.
const NameCase kNames[] = {
    {"same spelling", u"Hansen", u"Ola", u"Hansen, Ola", false, true},
    {"capitals", u"Hansen", u"Ola", u"HANSEN, OLA", false, true},
    {"æøå in capitals", u"Bjørnstad", u"Åse Kjærsti", u"BJØRNSTAD, ÅSE KJÆRSTI", false, true},
    {"ø written o", u"Møller", u"Kari", u"Moller, Kari", false, false},
    {"å written aa", u"Åsen", u"Per", u"Aasen, Per", false, false},
    {"ø written ö", u"Bjørn", u"Eli", u"Björn, Eli", false, false},
    {"another family name", u"Hansen", u"Ola", u"Olsen, Ola", false, false},
    {"another given name", u"Hansen", u"Ola", u"Hansen, Per", false, false},
    {"given and family swapped with a comma", u"Hansen", u"Ola", u"Ola, Hansen", false, false},
    {"given name first, no separator", u"Hansen", u"Ola", u"Ola Hansen", false, true},
    {"family name first, no separator", u"Hansen", u"Ola", u"Hansen Ola", false, true},
    {"family name alone, no separator", u"Hansen", u"Ola", u"HANSEN", false, true},
    {"given name alone, no separator", u"Hansen", u"Ola", u"Ola", false, false},
    {"given name missing", u"Hansen", u"Ola", u"Hansen,", false, true},
    {"given name missing in the register", u"Hansen", u"", u"Hansen, Ola", false, true},
    {"family name missing", u"Hansen", u"Ola", u", Ola", false, true},
    {"middle name left out", u"Hansen", u"Ola Martin", u"Hansen, Ola", false, true},
    {"middle name added", u"Hansen", u"Ola", u"Hansen, Ola Martin", false, true},
    {"second given name alone", u"Hansen", u"Ola Martin", u"Hansen, Martin", false, true},
    {"given initial", u"Hansen", u"Ola Martin", u"Hansen, O. M.", false, true},
    {"wrong initial", u"Hansen", u"Ola", u"Hansen, P.", false, false},
    {"hyphen as a blank", u"Hansen-Berg", u"Anne-Lise", u"HANSEN BERG, ANNE LISE", false, true},
    {"hyphenated given name one half", u"Hansen", u"Anne-Lise", u"Hansen, Anne", false, true},
    {"double family name one half", u"Hansen-Berg", u"Anne", u"Berg, Anne", false, false},
    {"double family name, given first", u"Hansen Berg", u"Anne", u"Anne Hansen Berg", false, true},
    {"double family names swapped", u"Hansen-Berg", u"Anne", u"Berg-Hansen, Anne", false, false},
    {"extra blanks", u"Hansen", u"Ola", u"  Hansen ,   Ola  ", false, true},
    {"question mark for a letter", u"Bjørnstad", u"Åse", u"Bj?rnstad, ?se", false, true},
    {"question mark, another length", u"Bjørnstad", u"Åse", u"Bj?nstad, Åse", false, false},
    {"cut at the field's end", u"Kristoffersen", u"Marie Antoinette", u"Kristoffersen, Marie Anto", true, true},
    {"cut but not the field's end", u"Kristoffersen", u"Marie Antoinette", u"Kristoffersen, Marie Anto", false, false},
    {"cut and wrong", u"Kristoffersen", u"Marie Antoinette", u"Kristoffersen, Marie Anne", true, false},
    {"DICOM components", u"Hansen", u"Ola Martin", u"HANSEN^OLA^MARTIN", false, true},
    {"DICOM family only", u"Hansen", u"Ola", u"HANSEN", false, true},
    {"DICOM another person", u"Hansen", u"Ola", u"OLSEN^KARI", false, false},
    {"nothing delivered", u"Hansen", u"Ola", u"", false, true},
    {"nothing in the register", u"", u"", u"Hansen, Ola", false, true},
};

PatientIdentity Register(const char16_t* family, const char16_t* given, QDate born = {}, QString sex = {}) {
  return IdentityComparison::OfRegister(QString::fromUtf16(family), QString::fromUtf16(given), born, sex);
}

}  // namespace

TEST(IdentityComparison, NameRule) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    PatientIdentity delivered = PatientIdentity::FromName(QString::fromUtf16(c.delivered));
    delivered.cut = c.cut;
    const IdentityComparison::Verdict v = IdentityComparison::Compare(delivered, Register(c.family, c.given));
    EXPECT_EQ(!v.nameDiffers, c.agrees);
    EXPECT_EQ(v.Differs(), !c.agrees);
  }
}

TEST(IdentityComparison, BirthDateAndSexDecideOnlyWhereBothSidesKnowThem) {
  const QDate born(1987, 3, 14);
  struct Case {
    const char* what;
    QDate deliveredBorn, registerBorn;
    QString deliveredSex, registerSex;
    bool born, sex;
  } cases[] = {
      {"same date", born, born, {}, {}, false, false},
      {"another year", QDate(1993, 3, 14), born, {}, {}, true, false},
      {"another day", QDate(1987, 3, 15), born, {}, {}, true, false},
      {"none delivered", {}, born, {}, {}, false, false},
      {"none in the register", born, {}, {}, {}, false, false},
      {"same sex", born, born, u"F"_s, u"F"_s, false, false},
      {"another sex", born, born, u"M"_s, u"F"_s, false, true},
      {"sex O decides nothing", born, born, u"O"_s, u"F"_s, false, false},
      {"sex unknown in the register", born, born, u"M"_s, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatientIdentity delivered = PatientIdentity::FromName(u"Hansen, Ola"_s);
    delivered.born = c.deliveredBorn;
    delivered.sex = c.deliveredSex;
    const auto v = IdentityComparison::Compare(delivered, Register(u"Hansen", u"Ola", c.registerBorn, c.registerSex));
    EXPECT_EQ(v.bornDiffers, c.born);
    EXPECT_EQ(v.sexDiffers, c.sex);
    EXPECT_FALSE(v.nameDiffers);
  }
}

TEST(IdentityComparison, RecordCarriesItsIdentityAtItsOffsets) {
  struct Case {
    const char* what;
    int nameAt;              // 56 PatientName, 312 TestIdfPatientName, -1 none
    const char* nameBytes;   // Windows-1252
    int bornAt;              // 120 PatientBirth*, 344 TestIdfPatDob*, -1 none
    bool delivered, cut;
    const char16_t* family;
    const char16_t* given;
  } cases[] = {
      {"patient fields", 56, "BJ\xD8RNSTAD, \xC5SE", 120, true, false, u"BJØRNSTAD", u"ÅSE"},
      {"test identification fields", 312, "Hansen, Ola", 344, true, false, u"Hansen", u"Ola"},
      {"a 31-letter test name is cut", 312, "Kristoffersen, Marie Antoinette", -1, true, true, u"Kristoffersen",
       u"Marie Antoinette"},
      {"no identity", -1, "", -1, false, false, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExaminationRecord r{};
    unsigned char* b = BytesOf(r);
    if (c.nameAt >= 0) std::memcpy(b + c.nameAt, c.nameBytes, std::strlen(c.nameBytes));
    if (c.bornAt >= 0) {
      // 14 03 1993, little-endian 16-bit values in 4-byte slots
      const unsigned char date[12] = {0x0E, 0, 0, 0, 0x03, 0, 0, 0, 0xC9, 0x07, 0, 0};
      std::memcpy(b + c.bornAt, date, sizeof date);
    }
    const PatientIdentity id = IdentityComparison::OfRecord(r);
    EXPECT_EQ(!id.IsEmpty(), c.delivered);
    EXPECT_EQ(id.cut, c.cut);
    EXPECT_EQ(id.family, QString::fromUtf16(c.family));
    EXPECT_EQ(id.given, QString::fromUtf16(c.given));
    EXPECT_EQ(id.born, c.bornAt >= 0 ? QDate(1993, 3, 14) : QDate());
    const auto v = IdentityComparison::Compare(id, Register(u"Bjørnstad", u"Åse", QDate(1993, 3, 14)));
    EXPECT_EQ(v.delivered, c.delivered);
  }
}

TEST(IdentityComparison, RecordOwnPatientFieldsComeBeforeTheTestIdentification) {
  ExaminationRecord r{};
  std::memcpy(r.PatientName, "Olsen, Kari", 11);
  std::memcpy(r.TestIdfPatientName, "Hansen, Ola", 11);
  r.PatientBirthDay = 2;
  r.PatientBirthMonth = 5;
  r.PatientBirthYear = 1990;
  r.TestIdfPatDobDay = 14;
  r.TestIdfPatDobMonth = 3;
  r.TestIdfPatDobYear = 1987;
  const PatientIdentity id = IdentityComparison::OfRecord(r);
  EXPECT_EQ(id.family, u"Olsen"_s);
  EXPECT_EQ(id.born, QDate(1990, 5, 2));
  EXPECT_EQ(IdentityComparison::Describe(id), u"Olsen, Kari, født 02-05-1990"_s);
}

/*
 * Loads one patient's row into fixed text buffers and number fields, then derives the day, month
 * and year of birth. The caller sets pasientnr1 first. Find does the work and tells a missing row
 * from a failure, while Read reports both as an error. Texts keep their earlier contents when no
 * row arrives, so they belong to pasientnr1 only after kFound.
 */
#include "patients/patientrecord.h"

#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "platform/database/dbtypes.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A decimal number from the leading digits of text[from, from + count): leading
// blanks skipped, stops at the first non-digit; 0 when there is none.
std::int32_t Piece(const char* text, int from, int count) {
  const int length = static_cast<int>(std::strlen(text));
  int i = from;
  // Clipping to the text's length makes a piece beyond its end 0, as with an empty date.
  const int end = std::min(from + count, length);
  while (i < end && text[i] == ' ') ++i;
  std::int32_t value = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

bool PatientRecord::Read(OraSession& session) {
  if (Find(session) == Lookup::kFound) return false;
  ReportOciError(u"OraSelectPasientData"_s, session);
  return true;
}

PatientRecord::Lookup PatientRecord::Find(OraSession& session) {
  struct Text {
    char* field;
    int size;  // characters, without the terminator
    int position;
  };
  // Each size is one less than its array, which leaves room for the terminator. The positions not
  // listed here (4, 5, 8, 9, 16 and 17) are the numbers defined further down.
  const std::array<Text, 12> texts = {{{etternavn, 30, 1},
                                       {fornavn, 30, 2},
                                       {fodselsdato, 10, 3},
                                       {adresse, 60, 6},
                                       {telefon, 12, 7},
                                       {postnummer, 4, 10},
                                       {sted, 40, 11},
                                       {kommune, 30, 12},
                                       {arbeidsgiver, 80, 13},
                                       {arbeidsgiver_adresse, 80, 14},
                                       {telefon_arbeidsgiver, 20, 15},
                                       {cave, 255, 18}}};
  // A text keeps its contents when no row arrives, so its length starts as it is now.
  std::array<std::uint16_t, 12> lengths{};
  for (std::size_t k = 0; k < texts.size(); ++k)
    lengths[k] = static_cast<std::uint16_t>(strnlen(texts[k].field, static_cast<std::size_t>(texts[k].size)));

  OraStatement read;
  read.Open("OraSelectPasientData", &session, OracleText::kSelectPasientData, 1);
  read.BindInt(":aPasientnr", &pasientnr1);
  for (std::size_t k = 0; k < texts.size(); ++k)
    read.DefineText(texts[k].field, texts[k].position, texts[k].size, &lengths[k]);
  read.DefineInt(&personnummer, 4);
  read.DefineShort(&kjonn, 5);
  read.DefineShort(&sivilstatus, 8);
  read.DefineShort(&stillingskategori, 9);
  read.DefineInt(&fast_lege, 16);
  read.DefineShort(&frikort, 17);
  read.Execute();
  // Must come before Piece, which relies on the terminator. A full cave of 255 characters gets it
  // at cave[255], the last of its 256.
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k].field[lengths[k]] = '\0';

  const int status = read.Status();

  // "02051990" gives 2, 5 and 1990; an empty date gives three zeros.
  fodselsdag = Piece(fodselsdato, 0, 2);
  fodselsmaaned = Piece(fodselsdato, 2, 2);
  fodselsaar = Piece(fodselsdato, 4, 4);
  read.Close();
  // Any status other than 0 and kDbNoData counts as failed, positive ones included.
  return status == 0 ? Lookup::kFound : status == kDbNoData ? Lookup::kMissing : Lookup::kFailed;
}

// The bytes stay in the record's 8-bit encoding. With both names empty the stamp is still ", ".
QByteArray PatientRecord::NameStamp() const {
  return QByteArray(etternavn) + ", " + QByteArray(fornavn);
}

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct OraSession;

// The patient's details, read from klinor.pasient_nr. Texts are 8-bit
// (Windows-1252) with room for their terminator.
struct PatientRecord {
  std::int32_t pasientnr1 = 0;
  char etternavn[31] = {};
  char fornavn[31] = {};
  char fodselsdato[11] = {};  // DDMMYYYY; empty when unknown
  std::int32_t personnummer = 0;
  char adresse[61] = {};
  char postnummer[5] = {};
  char sted[41] = {};
  char kommune[31] = {};
  char telefon[13] = {};
  char arbeidsgiver[81] = {};
  char arbeidsgiver_adresse[81] = {};
  char telefon_arbeidsgiver[21] = {};
  std::int32_t fast_lege = -1;
  std::int16_t kjonn = 0;
  std::int16_t stillingskategori = 0;
  std::int16_t sivilstatus = 0;
  char cave[256] = {};
  std::int16_t frikort = 0;
  std::int32_t fodselsdag = 0;
  std::int32_t fodselsmaaned = 0;
  std::int32_t fodselsaar = 0;

  // Reads the row of pasientnr1. Returns true when the read failed (its error
  // has been shown); the derived birth fields are set either way.
  bool Read(OraSession& session);
  // The same without a word: whether the register has the row; on kFailed the
  // session's error record holds the database's reason.
  enum class Lookup { kFound, kMissing, kFailed };
  Lookup Find(OraSession& session);

  // "etternavn, fornavn": what is stamped into every examination of the patient.
  QByteArray NameStamp() const;
};

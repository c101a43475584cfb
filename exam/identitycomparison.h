#pragma once

#include "exam/patientidentity.h"

#include <QString>

struct ExaminationRecord;

// Whether an examination's own patient identity, as delivered, is the register
// patient's. Birth date and name decide (and the sex where both sides give M or F);
// a value missing on either side decides nothing. The record's patient number is a
// perimeter's own and is not compared.
//
// Names are compared word by word after folding case (æ, ø, å with Æ, Ø, Å);
// a hyphen separates words as a blank does and dots are dropped. The family names
// agree word for word; of the given names, those of the shorter list are all among
// those of the longer (a middle name left out), a single letter standing for a word
// it begins. A '?' in a delivered name (a letter the sender's code page lacked)
// stands for any one letter, and the last word of a name that filled its field may
// be cut short. A name delivered without a separator agrees when its words are the
// family names followed or preceded by given names; a single word is a family name.
// Letters are not folded beyond case: "Moller" is not "Møller".
class IdentityComparison {
 public:
  struct Verdict {
    bool delivered = false;  // the source gave something to compare
    bool nameDiffers = false;
    bool bornDiffers = false;
    bool sexDiffers = false;
    bool Differs() const { return nameDiffers || bornDiffers || sexDiffers; }
  };

  static Verdict Compare(const PatientIdentity& delivered, const PatientIdentity& patient);
  // The name part alone: true when the names agree or one of them is missing.
  static bool NamesAgree(const PatientIdentity& delivered, const PatientIdentity& patient);

  // The identity an examination record carries before the open patient's stamp:
  // its patient name (PatientName, else TestIdfPatientName) and birth date
  // (PatientBirth*, else TestIdfPatDob*). The record has no sex.
  static PatientIdentity OfRecord(const ExaminationRecord& record);
  // The register's patient.
  static PatientIdentity OfRegister(const QString& family, const QString& given, const QDate& born,
                                    const QString& sex = {});

  // "HANSEN, OLA, født 01-02-1993" for a question or a mark; parts not known are left out.
  static QString Describe(const PatientIdentity& identity);
};

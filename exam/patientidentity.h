#pragma once

#include <QDate>
#include <QString>

// Who a person is, as far as one source tells it: the register's patient, or the
// patient an examination carried as it was delivered (a perimeter's typing, a
// record copied from another patient, a DICOM instance). Each part may be unknown.
struct PatientIdentity {
  // The family and given names. Where the source does not say which is which (a
  // name typed "Ola Hansen"), the whole name is in given and unordered is set.
  QString family;
  QString given;
  bool unordered = false;
  // The name filled its field to the last byte: its last word may be cut short.
  bool cut = false;
  QDate born;   // invalid: not known
  QString sex;  // "M", "F"; empty: not known

  bool HasName() const { return !family.trimmed().isEmpty() || !given.trimmed().isEmpty(); }
  bool IsEmpty() const { return !HasName() && !born.isValid() && sex.isEmpty(); }

  // A name as a text names it: "Family, Given", DICOM's "FAMILY^GIVEN^MIDDLE", or
  // without a separator the words in an order nobody knows.
  static PatientIdentity FromName(const QString& text);
};

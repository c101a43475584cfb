#pragma once

#include "exam/examinationorigin.h"

#include <QString>

#include <cstdint>

struct OraSession;

// The booking an instance's Accession Number names when the worklist served it
// (WorklistQuery::AccessionNumber: the booking's row and the patient number, 8
// hex digits each), checked against the register: the booking must be there
// and be the patient's the number names, and the instance's Patient ID must name
// that patient too.
class WorklistBooking {
 public:
  enum class Found {
    kNone,      // not a number the worklist derives, or no such booking: no worklist instance
    kBooking,   // the booking and its patient agree with the instance
    kRefused,   // the register's booking or the instance names another patient
    kFailed,    // the register could not be read
  };
  struct Result {
    Found found = Found::kNone;
    std::int32_t booking = 0;
    std::int32_t patient = 0;
    QString why;  // kRefused, kFailed: why not, with the database's reason
  };

  // The booking's row and patient number of a text the worklist derives exactly.
  static bool Decode(const QString& accession, std::int32_t* booking, std::int32_t* patient);
  static Result Find(OraSession& session, const QString& accession, const QString& patientId);
  // What the worklist served for the booking found: its Accession Number and the
  // Study Instance UID derived under the clinic's UID root and identity.
  static ExaminationOrigin Served(const Result& found, const QString& uidRoot, const QString& clinicId);
};

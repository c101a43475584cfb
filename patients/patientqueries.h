#pragma once

#include <QByteArray>

#include <cstdint>

struct OraSession;
struct PatientListTable;

// The patient selection's statements on the clinic database, without widgets:
// each fills a table with the rows one execution delivers and returns how many
// the database has (0 after an error, which is reported).
class PatientQueries {
 public:
  PatientQueries(OraSession& session, std::int32_t userNumber) : m_session(session), m_user(userNumber) {}

  // Today's bookings of the user's schedules, at most 150 rows kept.
  int ListToday(PatientListTable& rows);
  // The consultations the user may still change.
  int ListConsultations(PatientListTable& rows);
  int ListByBirth(PatientListTable& rows, const QByteArray& ddmmyyyy);
  // The patients whose names match the LIKE patterns (in capitals).
  int ListByName(PatientListTable& rows, const QByteArray& surname, const QByteArray& firstName);
  int Count(const QByteArray& surname, const QByteArray& firstName);

 private:
  OraSession& m_session;
  std::int32_t m_user;
};

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

// One booking of the schedule as the worklist hands it out: the booking's row,
// its schedule and resource, the patient as booked and the start of the booking.
struct WorklistEntry {
  std::int32_t booking = 0;   // the booking's row number
  std::int32_t schedule = 0;  // the schedule it belongs to
  std::int32_t resource = 0;  // the schedule's resource
  std::int32_t patient = 0;   // the patient number
  QString family;
  QString given;
  QDate born;
  QString sex;  // "M", "F" or empty
  QDateTime start;
};

#pragma once

#include "exam/dicom/worklistentry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

struct OraSession;

// The bookings the worklist answers from: those of "Dagens pasienter" (booked,
// with a patient number) that start on the days from..to, of the resources
// named (every resource when none), in order of their start.
class WorklistSchedule {
 public:
  // The most bookings one read delivers.
  static constexpr int kCapacity = 1000;

  // False with the database's reason.
  static bool Read(OraSession& session, const QDate& from, const QDate& to, const QList<int>& resources,
                   std::vector<WorklistEntry>& entries, QString& failure);
};

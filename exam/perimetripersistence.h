#pragma once

#include "exam/examinationitem.h"
#include "exam/examinationorigin.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

struct ExaminationRecord;
struct OraSession;

// Examinations in the database: a header row in klinor.perimetriInfo and one row
// per test point in klinor.perimetriData, keyed by lopenummer.

// Stores the record for the patient in one transaction. The drawn number is
// written to newNumber before the inserts; the examination is stored only when
// the result is true. An examination stored already (the same patient, eye, test
// date and time) is not stored again: newNumber is then its number. A failure
// shows the database's reason, or with failure given puts it there and shows
// nothing (a caller that tells of a whole batch). The origin's rows (its worklist
// booking) are written in the same transaction: stored with it, or not at all.
bool SavePerimetri(OraSession& session, std::int32_t patientNumber, const ExaminationRecord& record,
                   std::int32_t* newNumber, QString* failure = nullptr, const ExaminationOrigin& origin = {});
// The number of the patient's stored examination of the record's eye, test date
// and time, or 0 when there is none (or the database cannot tell).
std::int32_t FindStoredPerimetri(OraSession& session, std::int32_t patientNumber, const ExaminationRecord& record);
// The numbers of the patient's stored examinations, at most capacity of them;
// -1 when the database did not deliver them (its reason in the session's error record).
int ReadPerimetriIndexes(OraSession& session, std::int32_t patientNumber, std::int32_t* numbers,
                         int capacity);
// Fill a zeroed record from the header row and from the point rows.
bool ReadPerimetriInfo(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record);
bool ReadPerimetriData(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record);
// Both reads into a zeroed record; true only when the header row and every one of
// its point rows were delivered. Otherwise the session's error record holds the
// database's reason when there is one.
bool ReadPerimetriWhole(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record);
// A patient's stored examinations, read whole in the order of their numbers (at
// most capacity of them, all by default), each with its number: what opening the
// patient shows. A series the database did not deliver is failed, never a patient
// without examinations: items is then empty and failure names the database's reason.
struct PerimetriSeries {
  std::vector<ExaminationItem> items;
  std::vector<std::int32_t> unreadable;  // delivered only in part: not in items
  QString reason;                        // the database's first reason for one of those
  QString failure;                       // not empty: the series was not read
  bool Failed() const { return !failure.isEmpty(); }
};
inline constexpr int kEveryExamination = std::numeric_limits<int>::max();
PerimetriSeries ReadPerimetriSeries(OraSession& session, std::int32_t patientNumber,
                                    int capacity = kEveryExamination);
// Removes header and points with the log row telling of it (patientNumber: the
// patient it belonged to, -1 when not known), in one transaction.
bool DeleteSinglePerimetriExamination(OraSession& session, std::int32_t lopenummer,
                                      std::int32_t patientNumber = -1);

/*
 * Answers a worklist query in three steps: it reads the bookings of the days the query needs,
 * fills in an answer for each one that matches, and writes the access log. The answers leave only
 * after the log row is written, so that order must stay.
 */
#include "exam/dicom/worklistservice.h"

#include "db/accesslog.h"
#include "db/orasession.h"
#include "exam/dicom/worklistschedule.h"
#include "platform/system/systemclock.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

using namespace Qt::StringLiterals;

QString WorklistService::LogDetail(const WorklistQuery& query, const QString& caller, int answers) {
  return u"arbeidsliste til %1: %2: %3 treff"_s.arg(caller.left(16), query.Describe()).arg(answers);
}

std::optional<DicomReceiver::Answers> WorklistService::Answer(OraSession& session, const DicomSettings& settings,
                                                              const WorklistQuery& query, const QString& caller,
                                                              QString& failure) {
  // Read once, so that both ends of the span rest on the same day even when midnight passes.
  const QDate today = SystemClock::Today();
  std::vector<WorklistEntry> entries;
  if (!WorklistSchedule::Read(session, query.From(today), query.To(today), settings.worklistResources, entries,
                              failure))
    return std::nullopt;
  DicomReceiver::Answers answers;
  const QString clinic = session.ClinicId();
  for (const WorklistEntry& e : entries)
    if (query.Matches(e, caller)) answers.push_back(query.Answer(e, caller, settings.uidRoot, clinic));
  // A query without matches is logged too, with 0 answers. A failed write discards the answers
  // already built.
  if (!AccessLog::Write(session, AccessAction::kSearched, -1, -1,
                        LogDetail(query, caller, static_cast<int>(answers.size())))) {
    failure = OraErrorText(u"Tilgangslogg"_s, session);
    return std::nullopt;
  }
  return answers;
}

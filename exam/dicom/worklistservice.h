#pragma once

#include "exam/dicom/dicomreceiver.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/dicom/worklistquery.h"

#include <QString>

#include <optional>

struct OraSession;

// The worklist the receiver serves: a query answered from the session's schedule
// (the profile's resources), each query logged as a search with the caller, the
// keys (a name's value never) and how many answers. Nothing is handed out when
// the schedule cannot be read or the log's row cannot be written.
class WorklistService {
 public:
  static std::optional<DicomReceiver::Answers> Answer(OraSession& session, const DicomSettings& settings,
                                                      const WorklistQuery& query, const QString& caller,
                                                      QString& failure);
  // The log's detail of a query.
  static QString LogDetail(const WorklistQuery& query, const QString& caller, int answers);
};

#pragma once

#include "exam/dicom/worklistentry.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <memory>
#include <string>
#include <optional>

class DcmDataset;

// A Modality Worklist C-FIND: the matching keys it holds and the answer for a
// booking. Matching follows the standard's rules for the keys a perimeter sends:
// an absent or empty key matches everything; Patient ID, Accession Number,
// Modality, Scheduled Station AE Title and Patient's Name take * and ? (the name
// regardless of case); the Scheduled Procedure Step's start date and time take a
// single value or a range (A-B, A-, -B), each on its own. Other keys are only
// returned, empty where the schedule has no value.
class WorklistQuery {
 public:
  // The keys of a request identifier, its texts read in UTF-8 (converted from
  // the request's character set). nullopt: the identifier cannot be read so.
  static std::optional<WorklistQuery> Read(const DcmDataset& identifier);

  bool Matches(const WorklistEntry& entry, const QString& caller) const;

  // The days of the schedule a query needs: the single date or the range it
  // names, an open range at most 31 days beyond its bound, today without a date.
  QDate From(const QDate& today) const;
  QDate To(const QDate& today) const;

  // The request's keys filled in for the booking (UTF-8, ISO_IR 192): the
  // patient, the Accession Number and Requested Procedure ID, the Study Instance
  // UID and one Scheduled Procedure Step (Modality OPV, the caller's AE title,
  // the booking's start).
  std::unique_ptr<DcmDataset> Answer(const WorklistEntry& entry, const QString& caller, const QString& uidRoot,
                                     const QString& clinicId) const;

  // The keys for the access log: key names and values, a name's value never.
  QString Describe() const;

  // At most 16 characters, from the booking's row and patient numbers alone, so
  // every workstation derives the same and a booking moved in time keeps it.
  static QString AccessionNumber(const WorklistEntry& entry);
  static std::string StudyUid(const WorklistEntry& entry, const QString& uidRoot, const QString& clinicId);

 private:
  WorklistQuery() = default;
  std::shared_ptr<const DcmDataset> m_keys;  // the identifier as it came, in UTF-8
  QString m_patientId, m_accession, m_name, m_modality, m_station, m_date, m_time;
};

#pragma once

#include "exam/dicom/dicompatient.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/examinationorigin.h"

#include <QByteArray>
#include <QString>

#include <memory>

class DcmFileFormat;
struct ExaminationRecord;

// A printout as an Encapsulated PDF instance in the study of the examination it
// shows (the latest one for an analysis of several): the booking's study where
// that examination was made for a worklist booking.
class PdfInstance {
 public:
  static constexpr const char* kSopClass = "1.2.840.10008.5.1.4.1.1.104.1";

  // analysis names the printout ("single", "odos", "trend"); title is its document title.
  static std::unique_ptr<DcmFileFormat> Make(const QByteArray& pdf, const ExaminationRecord& record,
                                             const DicomPatient& patient, const DicomSettings& settings,
                                             const QString& analysis, const QString& title,
                                             const ExaminationOrigin::Booking* booking = nullptr);
};

#pragma once

#include "exam/dicom/patientinstances.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct ExaminationRecord;

// The program's printouts of a patient's examinations as PDF, rendered offscreen
// by the charts that show them (a QApplication must exist): the single field of
// each examination, both eyes of each day that has both, and the trend of each
// eye. Each joins the instances as Encapsulated PDF in its examination's study.
class PrintoutPdf {
 public:
  // The PDF of one chart's printout: analysis "single", "odos" or "trend" over the
  // records (stamped with the patient); empty when it cannot be rendered.
  // A trend honours the clinician's choices (TrendSelection::Text by the records'
  // EntryNumber).
  static QByteArray Render(const QString& analysis, const std::vector<const ExaminationRecord*>& records,
                           const QString& clinic, const QString& user, const QString& patientNumber = {},
                           const QString& trendChoices = {});
  // Adds the printouts of the built instances' examinations.
  static void AddTo(PatientInstances& instances, const DicomSettings& settings, const QString& user);
};

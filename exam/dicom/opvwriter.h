#pragma once

#include "exam/dicom/dicompatient.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/examinationorigin.h"

#include <memory>

class DcmFileFormat;
struct ExaminationRecord;

// One examination as an Ophthalmic Visual Field Static Perimetry Measurements
// instance: the points with their sensitivities, the test parameters converted
// to DICOM's units and codes, the reliability counts, and the normative analysis
// (TD and PD per point, MD and PSD with their probabilities, the visual field
// index) where the shipped model applies; where it does not, the normals flags say NO.
// An examination of a worklist booking is in the booking's study, with its
// Accession Number. An imported one names the device it came from, with that
// device's own visual field index (none where it gave none).
class OpvWriter {
 public:
  static constexpr const char* kSopClass = "1.2.840.10008.5.1.4.1.1.80.1";
  // The concept of the visual field index among the global indices (DCM).
  static constexpr const char* kVfiCode = "111852";

  static std::unique_ptr<DcmFileFormat> Make(const ExaminationRecord& record, const DicomPatient& patient,
                                             const DicomSettings& settings,
                                             const ExaminationOrigin::Booking* booking = nullptr,
                                             const SourceDevice* device = nullptr);

  // Record units to DICOM units and back.
  static double CandelaFromApostilb(double asb);
  static double ApostilbFromCandela(double cd);
  // The area in square degrees of a Goldmann stimulus size (0 to V); −1 for none.
  static double GoldmannArea(int size);
  // The Goldmann size nearest to an area in square degrees.
  static int GoldmannSize(double area);
};

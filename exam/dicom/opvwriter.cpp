/*
 * Builds a DICOM visual field instance in memory from an examination record, the patient, the
 * profile's settings and, where given, a booking and a source device. Make derives the UIDs,
 * computes the normative analysis once and hands the dataset to one helper per group of
 * attributes. The helpers keep a common rule: a flag says whether a value is known, and the value
 * follows only when the flag is YES. Record units are converted on the way out, and OpvReader
 * converts them back.
 */
#include "exam/dicom/opvwriter.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/normativemodel.h"
#include "controls/analysis/recordfacts.h"
#include "controls/analysis/visualfieldindex.h"
#include "exam/dicom/dicomitems.h"
#include "exam/dicom/opvuids.h"
#include "exam/examinationrecord.h"
#include "exam/recordtext.h"
#include "platform/system/cp1252.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace DicomItems;

namespace {

constexpr double kGoldmannIIIDiameter = 0.43;  // degrees; each size doubles the diameter

// Trimming makes a field of nothing but spaces count as empty, so callers leave the attribute out.
QString Cp(std::string_view text) {
  return FromCp1252(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

const char* YesNo(bool yes) { return yes ? "YES" : "NO"; }

float Probability(ProbabilityLevel level) { return static_cast<float>(LevelPercent(level)); }

// Date parts of zero give an invalid QDate, not an error.
QDate TestDate(const ExaminationRecord& r) {
  return QDate(std::int16_t(r.TestIdfTestDateYear), std::int16_t(r.TestIdfTestDateMonth),
               std::int16_t(r.TestIdfTestDateDay));
}

QTime TestTime(const ExaminationRecord& r) {
  return QTime(std::int16_t(r.TestIdfTestTimeHour), std::int16_t(r.TestIdfTestTimeMinute),
               std::int16_t(r.TestIdfTestTimeSecond));
}

// The test pattern of the programme's name, as DICOM codes it; null when none fits.
const char* const* PatternCode(const QString& programme) {
  // The columns are the text looked for in the programme's name, the code and the code's meaning.
  // The text may stand anywhere in the name, and the first row that fits wins.
  static const char* const kPatterns[][3] = {
      {"24-2", "111800", "Visual Field 24-2 Test Pattern"},
      {"10-2", "111801", "Visual Field 10-2 Test Pattern"},
      {"30-2", "111802", "Visual Field 30-2 Test Pattern"},
      {"60-4", "111803", "Visual Field 60-4 Test Pattern"},
  };
  for (const auto& p : kPatterns)
    if (programme.contains(QLatin1StringView(p[0]))) return p;
  return nullptr;
}

void PutSeries(DcmDataset& ds, const OpvUids& uids) {
  ds.putAndInsertString(DCM_Modality, "OPV");
  ds.putAndInsertString(DCM_SeriesInstanceUID, uids.measurementSeries.c_str());
  ds.putAndInsertString(DCM_SeriesNumber, "1");
}

// The perimeter: the source device an imported examination named, else the
// profile's. The profile's serial number is this clinic's perimeter's, never
// another device's: an imported examination's is not known.
void PutEquipment(DcmDataset& ds, const ExaminationRecord& r, const DicomSettings& s, const SourceDevice* device) {
  // The fallback is for an empty text, not for a missing device. A source device without a
  // manufacturer therefore gives "Unknown", and the profile's manufacturer is not lent to it.
  auto or_ = [](const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; };
  PutText(ds, DCM_Manufacturer, or_(device ? device->manufacturer : s.manufacturer, u"Unknown"_s));
  if (!s.institution.isEmpty()) PutText(ds, DCM_InstitutionName, s.institution);
  PutText(ds, DCM_ManufacturerModelName,
          or_(device ? device->modelName : s.modelName, u"Perimeter type %1"_s.arg(std::int16_t(r.TestIdfDevice))));
  PutText(ds, DCM_DeviceSerialNumber, or_(device ? QString() : s.serialNumber, u"Unknown"_s));
  PutText(ds, DCM_SoftwareVersions,
          or_(device ? device->softwareVersions : s.softwareVersions, u"Record layout %1"_s.arg(r.MemoryVersion)));
}

void PutTestParameters(DcmDataset& ds, const ExaminationRecord& r, const DicomSettings& s) {
  // The count comes from the record and serves as an array bound, so it is clamped to the slots
  // that exist. The same clamp stands in PutMeasurements and the two must agree.
  const int points = std::clamp<int>(std::int16_t(r.PtNrMax), 0, ExaminationRecord::kPointSlots);
  int maxX = 0, maxY = 0;
  for (int i = 0; i < points; ++i) {
    maxX = std::max(maxX, std::abs(int(std::int16_t(r.PointCoordinates[i].PointCoordinateX))));
    maxY = std::max(maxY, std::abs(int(std::int16_t(r.PointCoordinates[i].PointCoordinateY))));
  }
  // The extent is twice the largest distance from fixation along the axis: points out to 27
  // degrees on either side give 54. Without points both extents are 0.
  ds.putAndInsertFloat32(DCM_VisualFieldHorizontalExtent, static_cast<float>(2 * maxX));
  ds.putAndInsertFloat32(DCM_VisualFieldVerticalExtent, static_cast<float>(2 * maxY));
  ds.putAndInsertString(DCM_VisualFieldShape, maxX == maxY ? "CIRCLE" : "ELLIPSE");
  // The default of 10000 apostilb comes out as about 3183 cd/m².
  ds.putAndInsertFloat32(DCM_MaximumStimulusLuminance,
                         static_cast<float>(OpvWriter::CandelaFromApostilb(s.maxStimulusAsb)));
  ds.putAndInsertFloat32(DCM_BackgroundLuminance,
                         static_cast<float>(OpvWriter::CandelaFromApostilb(r.TMBackgrdIntensity)));
  PutCode(Append(ds, DCM_StimulusColorCodeSequence), "371251000", "SCT", "White");
  PutCode(Append(ds, DCM_BackgroundIlluminationColorCodeSequence), "371251000", "SCT", "White");
  // A size outside 0 to 5 has the area -1, which is written as 0. OpvReader ignores an area of 0,
  // so an unknown size does not come back as a real one.
  const double area = OpvWriter::GoldmannArea(std::int16_t(r.TMStimulusSize));
  ds.putAndInsertFloat32(DCM_StimulusArea, static_cast<float>(std::max(area, 0.0)));
  // The record's seconds become milliseconds: 0.2 gives 200.
  ds.putAndInsertFloat32(DCM_StimulusPresentationTime, static_cast<float>(r.TMStimulusDuration * 1000.0));
  const QString programme = Cp(RecordText(r.TestIdfProgrammName));
  if (!programme.isEmpty()) PutText(ds, DCM_ProtocolName, programme);
  // The programme's name is written as it stands even when no pattern fits; only the coded
  // protocol is then left out.
  if (const char* const* code = PatternCode(programme)) {
    DcmItem& protocol = Append(ds, DCM_PerformedProtocolCodeSequence);
    PutCode(protocol, code[1], "DCM", code[2]);
  }
  const QString strategy = Cp(RecordText(r.TMStrategieName));
  if (!strategy.isEmpty()) PutText(ds, DCM_PerformedProcedureStepDescription, strategy);
}

void PutReliability(DcmDataset& ds, const ExaminationRecord& r) {
  const auto fixation = RecordFacts::FixationLosses(r);
  DcmItem& fix = Append(ds, DCM_FixationSequence);
  // Known fixation checks are taken as blind spot monitoring. Without them the examiner's
  // observation is given as the method, and the quantities below are left out.
  if (fixation.Known())
    PutCode(Append(fix, DCM_FixationMonitoringCodeSequence), "111844", "DCM", "Blind Spot Monitoring");
  else
    PutCode(Append(fix, DCM_FixationMonitoringCodeSequence), "111846", "DCM", "Observation by Examiner");
  if (fixation.Known()) {
    fix.putAndInsertUint16(DCM_FixationCheckedQuantity, static_cast<Uint16>(fixation.total));
    // Hits below zero are raised to 0 before the cast, since -1 as an unsigned 16-bit number would
    // read as 65535.
    fix.putAndInsertUint16(DCM_PatientNotProperlyFixatedQuantity, static_cast<Uint16>(std::max(fixation.hits, 0)));
  }
  // The first flag says whether losses were judged at all, the second what the judgement was; the
  // second must not appear when the first is NO.
  fix.putAndInsertString(DCM_ExcessiveFixationLossesDataFlag, YesNo(fixation.Known()));
  if (fixation.Known()) fix.putAndInsertString(DCM_ExcessiveFixationLosses, YesNo(fixation.over));

  const auto positives = RecordFacts::FalsePositives(r);
  const auto negatives = RecordFacts::FalseNegatives(r);
  DcmItem& catchTrials = Append(ds, DCM_VisualFieldCatchTrialSequence);
  // One known kind of trial is enough for all four quantities to be written; the flags further
  // down tell which of the two kinds was judged.
  const bool trials = positives.Known() || negatives.Known();
  catchTrials.putAndInsertString(DCM_CatchTrialsDataFlag, YesNo(trials));
  if (trials) {
    catchTrials.putAndInsertUint16(DCM_NegativeCatchTrialsQuantity, static_cast<Uint16>(negatives.total));
    catchTrials.putAndInsertUint16(DCM_FalseNegativesQuantity, static_cast<Uint16>(std::max(negatives.hits, 0)));
    catchTrials.putAndInsertUint16(DCM_PositiveCatchTrialsQuantity, static_cast<Uint16>(positives.total));
    catchTrials.putAndInsertUint16(DCM_FalsePositivesQuantity, static_cast<Uint16>(std::max(positives.hits, 0)));
  }
  // Whether each rate was judged is said whatever the trials: NO where there were none.
  catchTrials.putAndInsertString(DCM_ExcessiveFalseNegativesDataFlag, YesNo(negatives.Known()));
  if (negatives.Known()) catchTrials.putAndInsertString(DCM_ExcessiveFalseNegatives, YesNo(negatives.over));
  catchTrials.putAndInsertString(DCM_ExcessiveFalsePositivesDataFlag, YesNo(positives.Known()));
  if (positives.Known()) catchTrials.putAndInsertString(DCM_ExcessiveFalsePositives, YesNo(positives.over));
  // The export gives counts of catch trials and no estimated rates, so both flags are fixed at NO.
  catchTrials.putAndInsertString(DCM_FalseNegativesEstimateFlag, "NO");
  catchTrials.putAndInsertString(DCM_FalsePositivesEstimateFlag, "NO");
}

// The algorithm behind the TD (age corrected) or PD (corrected for a general
// reduction) values.
void PutAlgorithm(DcmItem& item, const char* family, const char* meaning) {
  PutCode(Append(item, DCM_AlgorithmFamilyCodeSequence), family, "DCM", meaning);
  item.putAndInsertString(DCM_AlgorithmName, "Lumetra normative analysis");
  item.putAndInsertString(DCM_AlgorithmVersion, "1.0");
  item.putAndInsertString(DCM_AlgorithmSource, "Lumetra");
}

// The normative data set behind the TD and PD values.
void PutDataSet(DcmItem& item) {
  item.putAndInsertString(DCM_DataSetName, "sunyiu_24d2");
  item.putAndInsertString(DCM_DataSetVersion, "visualFields 1.0.7");
  item.putAndInsertString(DCM_DataSetSource, "R package visualFields 1.0.7 (Apache-2.0)");
  item.putAndInsertString(DCM_DataSetDescription, "Normative values of the 24-2 grid, SUNY-IU healthy eyes");
}

void PutMeasurements(DcmDataset& ds, const ExaminationRecord& r, const NormativeAnalysis& normative) {
  // Any eye code other than 'S' is written as the right eye.
  ds.putAndInsertString(DCM_MeasurementLaterality, std::int16_t(r.TestIdfEye) == 'S' ? "L" : "R");
  const int questions = std::int16_t(r.TRQuestions);
  ds.putAndInsertString(DCM_PresentedVisualStimuliDataFlag, YesNo(questions > 0));
  if (questions > 0) ds.putAndInsertUint16(DCM_NumberOfVisualStimuli, static_cast<Uint16>(questions));
  // The parts are summed into seconds, so 1 hour, 2 minutes and 5 seconds give 3725, which
  // OpvReader splits again. A negative sum is written as 0.
  const int seconds = 3600 * std::int16_t(r.TRDurationHour) + 60 * std::int16_t(r.TRDurationMinute) +
                      std::int16_t(r.TRDurationSecond);
  ds.putAndInsertFloat32(DCM_VisualFieldTestDuration, static_cast<float>(std::max(seconds, 0)));
  ds.putAndInsertString(DCM_FovealSensitivityMeasured, "NO");
  ds.putAndInsertString(DCM_FovealPointNormativeDataFlag, "NO");
  ds.putAndInsertString(DCM_ScreeningBaselineMeasured, "NO");
  const int markX = std::int16_t(r.TRBlindSpotX), markY = std::int16_t(r.TRBlindSpotY);
  // An X of 0 means that the blind spot was not localized. That is unambiguous, as a real one lies
  // about 15 degrees to the side of fixation, while Y can well be 0 and is no test.
  ds.putAndInsertString(DCM_BlindSpotLocalized, YesNo(markX != 0));
  if (markX != 0) {
    ds.putAndInsertFloat32(DCM_BlindSpotXCoordinate, static_cast<float>(markX));
    ds.putAndInsertFloat32(DCM_BlindSpotYCoordinate, static_cast<float>(markY));
  }
  ds.putAndInsertFloat32(DCM_MinimumSensitivityValue, 0.0f);
  // Every point is exported, so that the field is whole wherever it is read. The
  // per-point normals (TD and PD, each required for every point when the flag says
  // YES) need a normal for every point: the field lies on the model's grid and has
  // no point on the model's blind-spot locations, which have none. A field that
  // tests them says NO rather than give them invented deviations; its MD and PSD
  // keep their probabilities.
  const bool normals =
      normative.valid && normative.uncovered == 0 &&
      std::none_of(normative.points.begin(), normative.points.end(),
                   [](const NormativeAnalysis::Point& p) { return p.blindSpot; });
  // The flag, the data set and algorithm sequences and the per-point normals all hang on this one
  // condition, so they appear together or not at all.
  ds.putAndInsertString(DCM_TestPointNormalsDataFlag, YesNo(normals));
  if (normals) {
    DcmItem& source = Append(ds, DCM_TestPointNormalsSequence);
    PutDataSet(source);
    PutAlgorithm(Append(ds, DCM_AgeCorrectedSensitivityDeviationAlgorithmSequence), "111838", "Age corrected");
    PutAlgorithm(Append(ds, DCM_GeneralizedDefectSensitivityDeviationAlgorithmSequence), "111850",
                 "General reduction in sensitivity");
  }

  const int points = std::clamp<int>(std::int16_t(r.PtNrMax), 0, ExaminationRecord::kPointSlots);
  // Inserted empty first, so that the attribute is present even when the record has no points and
  // the loop adds nothing.
  ds.insertEmptyElement(DCM_VisualFieldTestPointSequence);
  for (int i = 0; i < points; ++i) {
    const NormativeAnalysis::Point* normal = nullptr;
    if (normals) {
      // The analysis points carry the record slot they came from. They are matched by slot,
      // because their position in the analysis need not equal i.
      const auto it = std::find_if(normative.points.begin(), normative.points.end(),
                                   [i](const NormativeAnalysis::Point& p) { return p.slot == i; });
      if (it != normative.points.end()) normal = &*it;
    }
    DcmItem& point = Append(ds, DCM_VisualFieldTestPointSequence);
    point.putAndInsertFloat32(DCM_VisualFieldTestPointXCoordinate,
                              static_cast<float>(std::int16_t(r.PointCoordinates[i].PointCoordinateX)));
    point.putAndInsertFloat32(DCM_VisualFieldTestPointYCoordinate,
                              static_cast<float>(std::int16_t(r.PointCoordinates[i].PointCoordinateY)));
    const int value = std::int16_t(r.PointValues[i].PointBasedB1);
    // A negative value is a point that was not seen and is written with sensitivity 0. A reader
    // has to go by the result and not by the sensitivity: a point seen at 0 dB has the same
    // number.
    point.putAndInsertString(DCM_StimulusResults, value >= 0 ? "SEEN" : "NOT SEEN");
    point.putAndInsertFloat32(DCM_SensitivityValue, static_cast<float>(std::max(value, 0)));
    // Without normals the point ends here, with its coordinates, result and sensitivity in place.
    if (!normal) continue;
    DcmItem& n = Append(point, DCM_VisualFieldTestPointNormalsSequence);
    // The total deviation goes into the age corrected attributes and the pattern deviation into
    // the generalized defect ones, each with its own probability level.
    n.putAndInsertFloat32(DCM_AgeCorrectedSensitivityDeviationValue, static_cast<float>(normal->td));
    n.putAndInsertFloat32(DCM_AgeCorrectedSensitivityDeviationProbabilityValue, Probability(normal->tdLevel));
    n.putAndInsertString(DCM_GeneralizedDefectCorrectedSensitivityDeviationFlag, "YES");
    n.putAndInsertFloat32(DCM_GeneralizedDefectCorrectedSensitivityDeviationValue, static_cast<float>(normal->pd));
    n.putAndInsertFloat32(DCM_GeneralizedDefectCorrectedSensitivityDeviationProbabilityValue,
                          Probability(normal->pdLevel));
  }
}

// The visual field index as a global index of its own: a numeric content item
// coded DCM 111852, in percent; no normative probability goes with it.
void PutVfi(DcmDataset& ds, double percent) {
  DcmItem& index = Append(ds, DCM_VisualFieldGlobalResultsIndexSequence);
  DcmItem& observation = Append(index, DCM_DataObservationSequence);
  observation.putAndInsertString(DCM_ValueType, "NUMERIC");
  PutCode(Append(observation, DCM_ConceptNameCodeSequence), OpvWriter::kVfiCode, "DCM", "Visual Field Index");
  char value[32];
  // Four significant digits fit easily: 97.25 stays "97.25", 100 becomes "100" and 98.764 becomes
  // "98.76".
  std::snprintf(value, sizeof value, "%.4g", percent);  // DS: at most 16 characters
  observation.putAndInsertString(DCM_NumericValue, value);
  PutCode(Append(observation, DCM_MeasurementUnitsCodeSequence), "%", "UCUM", "%");
  index.putAndInsertString(DCM_IndexNormalsFlag, "NO");
}

void PutResults(DcmDataset& ds, const ExaminationRecord& r, const NormativeAnalysis& normative,
                const SourceDevice* device) {
  // The mean sensitivity comes from the field itself and needs no normative model, so it is
  // written even when the analysis is not valid.
  const FieldAnalysis field = FieldAnalysis::Of(r);
  ds.putAndInsertFloat32(DCM_VisualFieldMeanSensitivity, static_cast<float>(field.ms));
  ds.putAndInsertString(DCM_VisualFieldTestNormalsFlag, YesNo(normative.valid));
  if (normative.valid) {
    DcmItem& results = Append(ds, DCM_ResultsNormalsSequence);
    results.putAndInsertFloat32(DCM_GlobalDeviationFromNormal, static_cast<float>(normative.md));
    results.putAndInsertFloat32(DCM_LocalizedDeviationFromNormal, static_cast<float>(normative.psd));
    // MD and PSD are given for any valid analysis, but their probabilities only for a complete
    // one. Otherwise both flags say NO and the probability sequences are left out.
    const bool limits = normative.complete;
    results.putAndInsertString(DCM_GlobalDeviationProbabilityNormalsFlag, YesNo(limits));
    if (limits) {
      DcmItem& md = Append(results, DCM_GlobalDeviationProbabilitySequence);
      md.putAndInsertFloat32(DCM_GlobalDeviationProbability, Probability(normative.mdLevel));
      PutAlgorithm(md, "111838", "Age corrected");
    }
    results.putAndInsertString(DCM_LocalDeviationProbabilityNormalsFlag, YesNo(limits));
    if (limits) {
      DcmItem& psd = Append(results, DCM_LocalizedDeviationProbabilitySequence);
      psd.putAndInsertFloat32(DCM_LocalizedDeviationProbability, Probability(normative.psdLevel));
      PutAlgorithm(psd, "111838", "Age corrected");
    }
    PutDataSet(results);
  }
  // An instance that names another device gives that device's own index, or
  // none where it gave none: this program's would read as the device's. Else the
  // program's, where the model applies.
  const VisualFieldIndex vfi = VisualFieldIndex::Of(normative, NormativeModel::Builtin24d2());
  // The condition and the value choose the same source, so the device's optional is dereferenced
  // only after has_value() was true. A device without an index gives none, even when the program's
  // own is valid.
  if (device ? device->vfi.has_value() : vfi.valid) PutVfi(ds, device ? *device->vfi : vfi.percent);
  ds.putAndInsertString(DCM_ShortTermFluctuationCalculated, "NO");
  ds.putAndInsertString(DCM_ShortTermFluctuationProbabilityCalculated, "NO");
  ds.putAndInsertString(DCM_CorrectedLocalizedDeviationFromNormalCalculated, "NO");
  ds.putAndInsertString(DCM_CorrectedLocalizedDeviationFromNormalProbabilityCalculated, "NO");
}

// The eye's clinical details: the record keeps acuity, refraction and pupil as free
// texts, which DICOM's numeric attributes cannot take, so they stay empty.
void PutClinicalInformation(DcmDataset& ds, const ExaminationRecord& r) {
  // Only the tested eye gets a sequence; any code other than 'S' counts as the right eye, as in
  // PutMeasurements.
  DcmItem& eye = Append(ds, std::int16_t(r.TestIdfEye) == 'S' ? DCM_OphthalmicPatientClinicalInformationLeftEyeSequence
                                                            : DCM_OphthalmicPatientClinicalInformationRightEyeSequence);
  eye.insertEmptyElement(DCM_RefractiveParametersUsedOnPatientSequence);
  eye.insertEmptyElement(DCM_PupilSize);
  eye.insertEmptyElement(DCM_PupilDilated);
}

}  // namespace

// One apostilb is 1/π cd/m², so a background of 31.5 apostilb is about 10.03 cd/m².
double OpvWriter::CandelaFromApostilb(double asb) { return asb / std::numbers::pi; }
double OpvWriter::ApostilbFromCandela(double cd) { return cd * std::numbers::pi; }

double OpvWriter::GoldmannArea(int size) {
  if (size < 0 || size > 5) return -1;
  const double diameter = kGoldmannIIIDiameter * std::pow(2.0, size - 3);
  return std::numbers::pi / 4 * diameter * diameter;
}

// Finds the size whose area is nearest by ratio, since each step multiplies the area by four. An
// area of 0.3 is 2.07 times size 3 (0.145), but size 4 (0.581) is only 1.94 times as large as it,
// so 4 is chosen; by plain difference it would have been 3.
int OpvWriter::GoldmannSize(double area) {
  int best = 3;
  double bestDistance = 1e300;
  for (int size = 0; size <= 5; ++size) {
    // The lower bound keeps the logarithm finite for an area of zero or less, which then comes out
    // as size 0.
    const double distance = std::abs(std::log(std::max(area, 1e-9) / GoldmannArea(size)));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = size;
    }
  }
  return best;
}

// The caller owns the returned file. The booking and the device may both be null: the study is
// then the one of the test day, and the equipment comes from the profile.
std::unique_ptr<DcmFileFormat> OpvWriter::Make(const ExaminationRecord& r, const DicomPatient& patient,
                                               const DicomSettings& settings,
                                               const ExaminationOrigin::Booking* booking,
                                               const SourceDevice* device) {
  auto file = std::make_unique<DcmFileFormat>();
  DcmDataset& ds = *file->getDataset();
  const OpvUids uids = OpvUids::Of(settings.uidRoot, patient.number, r, booking);
  // Declares UTF-8 as the encoding of the instance's texts.
  ds.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
  ds.putAndInsertString(DCM_SOPClassUID, kSopClass);
  ds.putAndInsertString(DCM_SOPInstanceUID, uids.instance.c_str());
  // A record without a date of birth holds zeros, which make this QDate invalid; PatientOf is
  // given it as it is.
  const QDate birth(std::int16_t(r.TestIdfPatDobYear), std::int16_t(r.TestIdfPatDobMonth),
                    std::int16_t(r.TestIdfPatDobDay));
  PutPatientAndStudy(ds, PatientOf(patient, birth), uids.study, TestDate(r), TestTime(r), uids.accessionNumber);
  PutSeries(ds, uids);
  // The series carries the test moment, and OpvReader looks here first, so an exported examination
  // read back keeps its date and time.
  ds.putAndInsertString(DCM_SeriesDate, Date(TestDate(r)).c_str());
  ds.putAndInsertString(DCM_SeriesTime, Time(TestTime(r)).c_str());
  // Both eyes of a day share a study, and the number tells them apart there: 1 for the right eye
  // and 2 for the left.
  ds.putAndInsertString(DCM_InstanceNumber, std::int16_t(r.TestIdfEye) == 'S' ? "2" : "1");
  PutEquipment(ds, r, settings, device);
  // Computed once and passed to both helpers, so that the deviations of the points and the global
  // indices rest on the same analysis.
  const NormativeAnalysis normative = NormativeAnalysis::Of(r, NormativeModel::Builtin24d2());
  PutTestParameters(ds, r, settings);
  PutReliability(ds, r);
  PutMeasurements(ds, r, normative);
  PutResults(ds, r, normative, device);
  PutClinicalInformation(ds, r);
  return file;
}

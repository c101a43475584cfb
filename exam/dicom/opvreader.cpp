/*
 * Turns a visual field instance into an ExaminationRecord, starting from a path, from bytes or
 * from a parsed dataset. Control runs from ReadFile through ReadBytes to Read, and a refusal at
 * any stage returns a Result with ok false and the reason set. Read settles the class, the eye,
 * the test moment and the points first, as these can refuse the instance; the test parameters
 * after them are optional. The unit conversions and the value -1 for an unseen point mirror
 * OpvWriter, so the two have to change together.
 */
#include "exam/dicom/opvreader.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/dicomscan.h"
#include "exam/dicom/opvwriter.h"
#include "exam/recordtext.h"
#include "platform/system/cp1252.h"
#include "platform/system/uitext.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using namespace Qt::StringLiterals;
using namespace DicomItems;

namespace {

// Gives the first value of the attribute. An absent attribute and an empty one both come back as
// an empty string, so callers cannot tell them apart.
std::string Str(DcmItem& item, const DcmTagKey& tag) {
  OFString value;
  if (item.findAndGetOFString(tag, value).bad()) return {};
  return value.c_str();
}

// On false the value is left untouched, so a caller that tests the result keeps what the record
// already holds.
bool Float(DcmItem& item, const DcmTagKey& tag, double& value) {
  Float32 f = 0;
  if (item.findAndGetFloat32(tag, f).bad() || !std::isfinite(f)) return false;
  value = f;
  return true;
}

// The value as it stands, NaN and infinities included; false when absent.
bool AnyFloat(DcmItem& item, const DcmTagKey& tag, double& value) {
  Float32 f = 0;
  if (item.findAndGetFloat32(tag, f).bad()) return false;
  value = f;
  return true;
}

QString Number(double v) { return std::isfinite(v) ? QString::number(v, 'g', 6) : QString::number(v); }

bool Count(DcmItem& item, const DcmTagKey& tag, int& value) {
  Uint16 n = 0;
  if (item.findAndGetUint16(tag, n).bad()) return false;
  value = n;
  return true;
}

// Rounds halves away from zero and then clamps, so 27.5 becomes 28 and a count of 40000 becomes
// 32767 rather than wrapping to a negative number.
std::int16_t S16(double value) {
  return static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

// The field is taken as a reference to an array, so its length N is still part of its type when it
// is handed on.
template <std::size_t N>
void SetText(char (&field)[N], const QString& text) {
  const QByteArray bytes = ToCp1252(text);
  SetRecordText(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Null stands for a sequence that is absent as well as for one without items.
DcmItem* FirstItem(DcmItem& item, const DcmTagKey& sequence) {
  DcmItem* first = nullptr;
  return item.findAndGetSequenceItem(sequence, first, 0).good() ? first : nullptr;
}

// The test moment: the series' date and time (one series per examination), else
// the acquisition or content moment.
bool Moment(DcmDataset& ds, QDate& date, QTime& time) {
  // Date and time must both be valid at a stage; a series date without a time falls through to the
  // next source rather than being paired with another attribute's time.
  date = DateOf(Str(ds, DCM_SeriesDate));
  time = TimeOf(Str(ds, DCM_SeriesTime));
  if (date.isValid() && time.isValid()) return true;
  const std::string dt = Str(ds, DCM_AcquisitionDateTime);
  // Twelve characters reach as far as the minutes. "20240131093000" splits into the date
  // "20240131" and the time "093000".
  if (dt.size() >= 12) {
    date = DateOf(dt.substr(0, 8));
    time = TimeOf(dt.substr(8));
    if (date.isValid() && time.isValid()) return true;
  }
  date = DateOf(Str(ds, DCM_ContentDate));
  time = TimeOf(Str(ds, DCM_ContentTime));
  return date.isValid() && time.isValid();
}

// The visual field index among the global indices: a numeric observation coded
// DCM 111852 in percent, within 0–100; none otherwise.
std::optional<double> DeviceVfi(DcmItem& ds) {
  DcmSequenceOfItems* indices = nullptr;
  if (ds.findAndGetSequence(DCM_VisualFieldGlobalResultsIndexSequence, indices).bad() || !indices) return {};
  // An index that does not match is passed over rather than ending the search, since other global
  // indices may stand before this one.
  for (unsigned long i = 0; i < indices->card(); ++i) {
    DcmItem* observation = FirstItem(*indices->getItem(i), DCM_DataObservationSequence);
    if (!observation || Str(*observation, DCM_ValueType) != "NUMERIC") continue;
    DcmItem* code = FirstItem(*observation, DCM_ConceptNameCodeSequence);
    if (!code || Str(*code, DCM_CodeValue) != OpvWriter::kVfiCode || Str(*code, DCM_CodingSchemeDesignator) != "DCM")
      continue;
    DcmItem* units = FirstItem(*observation, DCM_MeasurementUnitsCodeSequence);
    if (!units || Str(*units, DCM_CodeValue) != "%") continue;
    bool ok = false;
    const double value = QString::fromStdString(Str(*observation, DCM_NumericValue)).trimmed().toDouble(&ok);
    if (ok && std::isfinite(value) && value >= 0 && value <= 100) return value;
  }
  return {};
}

}  // namespace

// The identity fields are filled before the eye, the moment and the points are checked, so a
// Result refused for one of those still tells whose instance it was. Callers must go by ok, not by
// whether the fields are filled.
OpvReader::Result OpvReader::Read(DcmDataset& ds) {
  Result out;
  // This has to precede the reading of texts: the patient ID below is decoded as UTF-8, whatever
  // character set the instance came in.
  ds.convertToUTF8();
  if (Str(ds, DCM_SOPClassUID) != OpvWriter::kSopClass) {
    out.reason = UI_TR("Lumetra", "ikke en synsfeltmåling (OPV)");
    return out;
  }
  ExaminationRecord& r = out.record;
  out.sopInstanceUid = Str(ds, DCM_SOPInstanceUID);
  out.device = {Text(ds, DCM_Manufacturer), Text(ds, DCM_ManufacturerModelName), Text(ds, DCM_SoftwareVersions), std::nullopt};
  OFString id;  // only the padding goes: the identity check wants the rest as it came
  if (ds.findAndGetOFStringArray(DCM_PatientID, id).good())
    out.patientId = QString::fromUtf8(id.c_str(), static_cast<qsizetype>(id.size()));
  out.patientName = Text(ds, DCM_PatientName);
  out.accessionNumber = Text(ds, DCM_AccessionNumber);
  out.sex = Text(ds, DCM_PatientSex);
  out.born = DateOf(Str(ds, DCM_PatientBirthDate));
  const std::string laterality = Str(ds, DCM_MeasurementLaterality);
  // The record holds one eye, so an instance that covers both ("B") is refused along with one that
  // names none.
  if (laterality != "R" && laterality != "L") {
    out.reason = UI_TR("Lumetra", "øyet er ikke oppgitt");
    return out;
  }
  QDate date;
  QTime time;
  if (!Moment(ds, date, time) || date.year() < 1000 || date.year() > 9999) {
    out.reason = UI_TR("Lumetra", "testdato og -tid mangler");
    return out;
  }
  r.MemoryVersion = kImportedMemoryVersion;
  // The record's eye is a letter code: 'D' for right and 'S' for left, as OpvWriter and OpvUids
  // expect.
  r.TestIdfEye = static_cast<std::int16_t>(laterality == "R" ? 'D' : 'S');
  r.TestIdfTestDateDay = static_cast<std::int16_t>(date.day());
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(date.month());
  r.TestIdfTestDateYear = static_cast<std::int16_t>(date.year());
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(time.hour());
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(time.minute());
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(time.second());
  if (out.born.isValid()) {
    r.TestIdfPatDobDay = static_cast<std::int16_t>(out.born.day());
    r.TestIdfPatDobMonth = static_cast<std::int16_t>(out.born.month());
    r.TestIdfPatDobYear = static_cast<std::int16_t>(out.born.year());
  }

  DcmSequenceOfItems* points = nullptr;
  // An absent sequence counts as zero points and ends in the refusal below. Too many points are
  // refused rather than cut off, because the loop writes to the record's arrays by index.
  const unsigned long n =
      ds.findAndGetSequence(DCM_VisualFieldTestPointSequence, points).good() && points ? points->card() : 0;
  if (n > static_cast<unsigned long>(ExaminationRecord::kPointSlots)) {
    out.reason = UI_TR("Lumetra", "flere enn 400 testpunkter");
    return out;
  }
  if (n == 0) {
    out.reason = UI_TR("Lumetra", "ingen testpunkter");
    return out;
  }
  // Locations are compared after rounding to whole degrees, because that is what the record
  // stores. Points at x 2.9 and 3.2 with the same y would both land on 3, so the second is
  // refused.
  std::set<std::pair<long, long>> locations;
  for (unsigned long i = 0; i < n; ++i) {
    DcmItem& p = *points->getItem(i);
    double x = 0, y = 0, sensitivity = 0;
    const QString point = UI_TR("Lumetra", "testpunkt %1").arg(i + 1);
    // AnyFloat lets NaN and infinity through, so that such a coordinate is refused below with its
    // value shown instead of being reported as missing.
    if (!AnyFloat(p, DCM_VisualFieldTestPointXCoordinate, x) || !AnyFloat(p, DCM_VisualFieldTestPointYCoordinate, y)) {
      out.reason = UI_TR("Lumetra", "%1 mangler sine koordinater").arg(point);
      return out;
    }
    const QString where = QStringLiteral("%1 (%2°, %3°)").arg(point, Number(x), Number(y));
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kMaxEccentricity || std::abs(y) > kMaxEccentricity) {
      out.reason = UI_TR("Lumetra", "%1 ligger utenfor ±90°").arg(where);
      return out;
    }
    if (!locations.emplace(std::lround(x), std::lround(y)).second) {
      out.reason = UI_TR("Lumetra", "%1: stedet er gitt to ganger").arg(where);
      return out;
    }
    const std::string result = Str(p, DCM_StimulusResults);
    // -1 marks a point that was not seen. It must stay distinct from 0, which is a stimulus seen
    // at 0 dB.
    std::int16_t value = -1;
    if (result == "SEEN") {
      if (!AnyFloat(p, DCM_SensitivityValue, sensitivity) || !std::isfinite(sensitivity) || sensitivity < 0 ||
          sensitivity > kMaxSensitivityDb) {
        out.reason = UI_TR("Lumetra", "%1: sensitiviteten %2 dB er ikke mellom 0 og %3 dB")
                         .arg(where, Number(sensitivity))
                         .arg(kMaxSensitivityDb);
        return out;
      }
      value = S16(sensitivity);
    } else if (result != "NOT SEEN") {
      out.reason = UI_TR("Lumetra", "%1: stimulusresultatet «%2» er ukjent").arg(where, QString::fromStdString(result));
      return out;
    }
    // Coordinates and value share the index i, so slot i describes one point and the instance's
    // order is kept.
    r.PointCoordinates[i].PointCoordinateX = S16(x);
    r.PointCoordinates[i].PointCoordinateY = S16(y);
    r.PointValues[i].PointBasedB1 = value;
  }
  r.PtNrMax = static_cast<std::int16_t>(n);

  // From here on nothing refuses the instance. An attribute that is absent leaves its record field
  // at the zero it was initialised with.
  double value = 0;
  if (Float(ds, DCM_BackgroundLuminance, value))
    r.TMBackgrdIntensity = static_cast<float>(OpvWriter::ApostilbFromCandela(value));
  // The area must be above zero: GoldmannSize picks the nearest size for whatever it is given, so
  // an area of 0 would otherwise pass for a real stimulus.
  if (Float(ds, DCM_StimulusArea, value) && value > 0) r.TMStimulusSize = static_cast<std::int16_t>(OpvWriter::GoldmannSize(value));
  // DICOM gives milliseconds and the record keeps seconds: 200 becomes 0.2.
  if (Float(ds, DCM_StimulusPresentationTime, value)) r.TMStimulusDuration = static_cast<float>(value / 1000.0);
  if (Float(ds, DCM_VisualFieldTestDuration, value) && value >= 0) {
    // Rounded before it is split, so that the parts carry correctly: 3725 seconds gives 1 hour, 2
    // minutes and 5 seconds.
    const long seconds = std::lround(value);
    r.TRDurationHour = S16(static_cast<double>(seconds / 3600));
    r.TRDurationMinute = S16(static_cast<double>(seconds / 60 % 60));
    r.TRDurationSecond = S16(static_cast<double>(seconds % 60));
  }
  int count = 0;
  if (Count(ds, DCM_NumberOfVisualStimuli, count)) r.TRQuestions = S16(count);
  // The Y coordinate is taken only along with an X, since OpvWriter reads an X of 0 as a blind
  // spot that was not localized.
  if (Str(ds, DCM_BlindSpotLocalized) == "YES" && Float(ds, DCM_BlindSpotXCoordinate, value)) {
    r.TRBlindSpotX = S16(value);
    if (Float(ds, DCM_BlindSpotYCoordinate, value)) r.TRBlindSpotY = S16(value);
  }
  if (DcmItem* fixation = FirstItem(ds, DCM_FixationSequence)) {
    if (Count(*fixation, DCM_FixationCheckedQuantity, count)) r.TRFixLostTotal = S16(count);
    if (Count(*fixation, DCM_PatientNotProperlyFixatedQuantity, count)) r.TRFixLostHits = S16(count);
  }
  if (DcmItem* trials = FirstItem(ds, DCM_VisualFieldCatchTrialSequence)) {
    if (Count(*trials, DCM_PositiveCatchTrialsQuantity, count)) r.TRPosCatchTrialsTotal = S16(count);
    if (Count(*trials, DCM_FalsePositivesQuantity, count)) r.TRPosCatchTrialsHits = S16(count);
    if (Count(*trials, DCM_NegativeCatchTrialsQuantity, count)) r.TRNegCatchTrialsTotal = S16(count);
    if (Count(*trials, DCM_FalseNegativesQuantity, count)) r.TRNegCatchTrialsHits = S16(count);
  }
  QString programme = Text(ds, DCM_ProtocolName);
  if (programme.isEmpty())
    if (DcmItem* protocol = FirstItem(ds, DCM_PerformedProtocolCodeSequence)) {
      // The third word of the code's meaning is the pattern, here "24-2", which is also what
      // OpvWriter looks for in a programme name.
      const QString meaning = Text(*protocol, DCM_CodeMeaning);
      programme = meaning.section(u' ', 2, 2);  // "Visual Field 24-2 Test Pattern"
    }
  SetText(r.TestIdfProgrammName, programme);
  // The strategy travels in the step description, the attribute OpvWriter puts it in.
  SetText(r.TMStrategieName, Text(ds, DCM_PerformedProcedureStepDescription));
  // The index is kept with the device and not in the record, so a later export can give it as the
  // device's own value.
  out.device.vfi = DeviceVfi(ds);
  out.ok = true;
  return out;
}

// An empty reason from the scan means that the bytes passed; DCMTK sees them only then.
OpvReader::Result OpvReader::ReadBytes(const QByteArray& bytes) {
  Result out;
  out.reason = DicomScan::File(bytes);
  if (!out.reason.isEmpty()) return out;
  DcmInputBufferStream stream;
  // The stream reads from the caller's buffer without copying it, so bytes must live until the
  // read is over. setEos tells DCMTK that no more data will come, which makes a truncated file an
  // error instead of a wait for more.
  stream.setBuffer(bytes.constData(), static_cast<offile_off_t>(bytes.size()));
  stream.setEos();
  DcmFileFormat file;
  file.transferInit();
  const OFCondition read = file.read(stream, EXS_Unknown);
  file.transferEnd();
  if (read.bad()) {
    out.reason = UI_TR("Lumetra", "ikke en DICOM-fil");
    return out;
  }
  // The dataset dies with the local file object; the Result holds its own copies and no pointers
  // into it.
  return Read(*file.getDataset());
}

OpvReader::Result OpvReader::ReadFile(const QString& path) {
  Result out;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    out.reason = UI_TR("Lumetra", "ikke en DICOM-fil");
    return out;
  }
  const std::int64_t limit = DicomScan::Limits{}.instance;
  if (file.size() > limit) {
    out.reason = UI_TR("Lumetra", "filen er større enn %1 byte").arg(limit);
    return out;
  }
  // The read is bounded as well, so a file that grows after the size check brings in at most one
  // byte over the limit.
  return ReadBytes(file.read(limit + 1));
}

#include "demo/demofield.h"

#include "controls/analysis/normativemodel.h"
#include "exam/recordtext.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The arcuate area of a right eye (model orientation): the nasal superior field
// between 8 and 26 degrees, the commonest early glaucomatous loss, with a third
// of its depth over the rest of the superior field.
double ArcuateShare(const NormativeModel::Location& l) {
  if (l.y <= 0 || l.blindSpot) return 0;
  const double eccentricity = std::hypot(l.x, l.y);
  return l.x < 0 && eccentricity > 8 && eccentricity < 26 ? 1.0 : 0.3;
}

}  // namespace

double DemoField::DefectRateForMd(double mdRate) {
  double all = 0, arcuate = 0;
  for (const NormativeModel::Location& l : NormativeModel::Builtin24d2().Locations()) {
    if (l.blindSpot) continue;
    all += 1 / (l.sdTd * l.sdTd);
    arcuate += ArcuateShare(l) / (l.sdTd * l.sdTd);
  }
  return mdRate * all / arcuate;
}

ExaminationRecord DemoField::Make(int patientNumber, const QDate& born, char eye, const QDateTime& when,
                                  double defectRate, int testNumber, std::mt19937& rng) {
  Course course;
  course.defectRate = defectRate;
  return Make(patientNumber, born, eye, when, course, testNumber, rng);
}

ExaminationRecord DemoField::Make(int patientNumber, const QDate& born, char eye, const QDateTime& when,
                                  const Course& course, int testNumber, std::mt19937& rng) {
  ExaminationRecord r{};
  r.MemoryVersion = 2;
  r.Type = 1;
  r.PatientNummer = patientNumber;
  r.TestIdfNumber = testNumber;
  r.TestIdfPatDobDay = static_cast<std::int16_t>(born.day());
  r.TestIdfPatDobMonth = static_cast<std::int16_t>(born.month());
  r.TestIdfPatDobYear = static_cast<std::int16_t>(born.year());
  const double age = born.daysTo(when.date()) / 365.25;
  r.TestIdfPatientenAge = static_cast<float>(age);
  r.TestIdfEye = eye;
  r.TestIdfTestDateDay = static_cast<std::int16_t>(when.date().day());
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(when.date().month());
  r.TestIdfTestDateYear = static_cast<std::int16_t>(when.date().year());
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(when.time().hour());
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(when.time().minute());
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(when.time().second());
  r.TestIdfDevice = 1;
  r.TestIdfProgrammNumber = 242;
  r.TestIdfProgrammType = 1;
  SetRecordText(r.TestIdfProgrammName, "24-2");
  SetRecordText(r.PatientIdent, QByteArray::number(patientNumber).toStdString());
  SetRecordText(r.PatientDiagnosis, course.defectDepth > 0 || course.defectRate > 0 ? "Glaukom" : "Kontroll");
  SetRecordText(r.PatientActAcuity, "1.0");
  SetRecordText(r.PatientActSphere, "-1.25");
  SetRecordText(r.PatientActCylinder, "-0.50");
  SetRecordText(r.PatientActAxis, "90");
  SetRecordText(r.PatientActPupil, "4 mm");
  r.TMBackgrdIntensity = 31.5f;
  r.TMStimulusSize = 3;
  r.TMStimulusDuration = 0.2f;
  r.TMTestType = 1;
  r.TMStrategieNumber = 1;
  r.TMStrategieType = 1;
  SetRecordText(r.TMStrategieName, "Standard");
  r.TMBlindSpotMark = 1;
  r.TMFixationMark = 1;
  r.TMNormalsAvailable = 1;

  // Healthy eyes scatter about the normal as the model's cut-offs say: part of it
  // the eye's level (course.eyeLevel, drawn once per eye), the rest from visit to visit.
  std::normal_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> few(0, 2);
  const double years = std::max(0.0, course.from.daysTo(when.date()) / 365.25);
  const double loss = course.defectDepth + course.defectRate * years;
  const NormativeModel& model = NormativeModel::Builtin24d2();
  double sumThreshold = 0, sumTd = 0;
  int counted = 0, i = 0;
  for (const NormativeModel::Location& l : model.Locations()) {
    const int x = eye == 'S' ? -l.x : l.x;  // a left eye in true orientation
    const double normal = l.intercept + l.slopePerYear * age;
    // The spread that puts 5 % of healthy values below the model's 5 % cut-off,
    // less the eye's level (SD 1 dB) and the rounding to whole dB.
    const double spread = std::max(1.2, -l.tdCutoff[3] / 1.645);
    const double scatter = std::sqrt(std::max(0.4, spread * spread - 1.0 - 1.0 / 12));
    double measured = normal + course.eyeLevel + scatter * unit(rng) - ArcuateShare(l) * loss;
    measured = std::clamp(measured, 0.0, 40.0);
    const auto value = static_cast<std::int16_t>(l.blindSpot ? -1 : std::lround(measured));
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(l.y);
    r.PointValues[i].PointBasedB1 = value;
    r.PointValues[i].PointBasePres = 1;
    r.PointValues[i].PointBaseNorm = static_cast<float>(std::round(normal * 10) / 10);
    if (!l.blindSpot) {
      sumThreshold += std::max<int>(value, 0);
      sumTd += std::max<int>(value, 0) - normal;
      ++counted;
    }
    ++i;
  }
  r.PtNrMax = static_cast<std::int16_t>(i);
  r.IndexBase[0] = static_cast<std::int16_t>(std::lround(10 * sumThreshold / counted));  // MS x 10
  r.IndexBase[1] = static_cast<std::int16_t>(std::lround(10 * sumTd / counted));         // MTD x 10
  r.TRDurationMinute = static_cast<std::int16_t>(5 + few(rng));
  r.TRDurationSecond = static_cast<std::int16_t>(rng() % 60);
  r.TRQuestions = static_cast<std::int16_t>(280 + rng() % 120);
  r.TRBlindSpotX = eye == 'D' ? 15 : -15;
  r.TRBlindSpotY = -3;
  // Within the limits: at most 2 of 16 fixation losses, 1 of 12 false positives,
  // 2 of 12 false negatives; an unreliable field passes one of them.
  r.TRFixLostHits = static_cast<std::int16_t>(few(rng));
  r.TRFixLostTotal = 16;
  r.TRPosCatchTrialsHits = static_cast<std::int16_t>(few(rng) / 2);
  r.TRPosCatchTrialsTotal = 12;
  r.TRNegCatchTrialsHits = static_cast<std::int16_t>(few(rng));
  r.TRNegCatchTrialsTotal = 12;
  if (std::uniform_real_distribution<double>(0, 1)(rng) < course.unreliableShare) {
    switch (rng() % 3) {
      case 0: r.TRFixLostHits = static_cast<std::int16_t>(4 + rng() % 5); break;
      case 1: r.TRPosCatchTrialsHits = static_cast<std::int16_t>(2 + rng() % 3); break;
      default: r.TRNegCatchTrialsHits = static_cast<std::int16_t>(4 + rng() % 4); break;
    }
  }
  return r;
}


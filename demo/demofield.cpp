#include "demo/demofield.h"

#include "exam/recordtext.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Patient {
  int number;
  QDate born;
};

// The 54 test locations of a 24-2 grid, in degrees, right-eye orientation.
std::vector<std::pair<int, int>> Grid242() {
  std::vector<std::pair<int, int>> points;
  for (int y : {21, 15, 9, 3, -3, -9, -15, -21}) {
    const int ay = std::abs(y);
    const int reach = ay == 21 ? 9 : ay == 15 ? 15 : ay == 9 ? 21 : 27;
    for (int x = -reach; x <= reach; x += 6) {
      if (ay == 3 && x == 27) continue;  // the nasal step point lies on the other side only
      points.emplace_back(x, y);
    }
  }
  return points;
}

// One examination of one eye: thresholds from an age-corrected hill of vision,
// a defect that deepens with the years, and test-retest noise.
}  // namespace

ExaminationRecord DemoField::Make(int patientNumber, const QDate& born, char eye, const QDateTime& when,
                                  double defectRate, int testNumber, std::mt19937& rng) {
  const Patient p{patientNumber, born};
  ExaminationRecord r{};
  r.MemoryVersion = 2;
  r.Type = 1;
  r.PatientNummer = p.number;
  r.TestIdfNumber = testNumber;
  r.TestIdfPatDobDay = static_cast<std::int16_t>(p.born.day());
  r.TestIdfPatDobMonth = static_cast<std::int16_t>(p.born.month());
  r.TestIdfPatDobYear = static_cast<std::int16_t>(p.born.year());
  const double age = p.born.daysTo(when.date()) / 365.25;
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
  SetRecordText(r.PatientIdent, QByteArray::number(p.number).toStdString());
  SetRecordText(r.PatientDiagnosis, defectRate > 0 ? "Glaukom" : "Kontroll");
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

  std::normal_distribution<double> noise(0.0, 1.3);
  std::uniform_int_distribution<int> few(0, 2);
  const auto grid = Grid242();
  const double years = std::max(0.0, (when.date().year() - 2010) + when.date().dayOfYear() / 365.0);
  double sumThreshold = 0, sumTd = 0;
  int counted = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const int x = eye == 'S' ? -grid[i].first : grid[i].first;  // left eye mirrored
    const int y = grid[i].second;
    const double eccentricity = std::hypot(x, y);
    const double normal = 33.0 - 0.1 * eccentricity - 0.07 * std::max(0.0, age - 20.0);
    const bool blindSpot = std::abs(x) == 15 && std::abs(y) == 3 && (x > 0) == (eye == 'D');
    // Superior arcuate loss, the commonest early glaucomatous defect.
    const bool arcuate = y > 0 && eccentricity > 8 && eccentricity < 26 && (x < 0) == (eye == 'D');
    double measured = normal + noise(rng) - (arcuate ? defectRate * years : 0.0);
    measured = std::clamp(measured, 0.0, 40.0);
    const auto value = static_cast<std::int16_t>(blindSpot ? -1 : std::lround(measured));
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(y);
    r.PointValues[i].PointBasedB1 = value;
    r.PointValues[i].PointBasePres = 1;
    r.PointValues[i].PointBaseNorm = static_cast<float>(std::round(normal * 10) / 10);
    if (!blindSpot) {
      sumThreshold += std::max<int>(value, 0);
      sumTd += std::max<int>(value, 0) - normal;
      ++counted;
    }
  }
  r.PtNrMax = static_cast<std::int16_t>(grid.size());
  r.IndexBase[0] = static_cast<std::int16_t>(std::lround(10 * sumThreshold / counted));  // MS x 10
  r.IndexBase[1] = static_cast<std::int16_t>(std::lround(10 * sumTd / counted));         // MTD x 10
  r.TRDurationMinute = static_cast<std::int16_t>(5 + few(rng));
  r.TRDurationSecond = static_cast<std::int16_t>(rng() % 60);
  r.TRQuestions = static_cast<std::int16_t>(280 + rng() % 120);
  r.TRBlindSpotX = eye == 'D' ? 15 : -15;
  r.TRBlindSpotY = -3;
  r.TRFixLostHits = static_cast<std::int16_t>(few(rng));
  r.TRFixLostTotal = 16;
  r.TRPosCatchTrialsHits = static_cast<std::int16_t>(few(rng));
  r.TRPosCatchTrialsTotal = 12;
  r.TRNegCatchTrialsHits = static_cast<std::int16_t>(few(rng));
  r.TRNegCatchTrialsTotal = 12;
  return r;
}


/*
 * Builds synthetic examination records and the pointer blocks a chart reads them from. BothEyes
 * calls Field twice for each day and returns the records by value; Block then takes addresses of
 * records that its caller holds. A vector of records must be complete before its addresses go into
 * a block, since growing it can move them.
 */
#include "tests/controls/chartrecords.h"

#include "exam/recordtext.h"

#include <cmath>
#include <cstdlib>

ExaminationRecord ChartRecords::Field(char eye, int year, int month, int day, double loss, int hour, int minute) {
  ExaminationRecord r{};
  SetRecordText(r.PatientName, "BR\xC5TEN, \xC5SE MARIE");
  SetRecordText(r.TestIdfPatientName, "BR\xC5TEN, \xC5SE MARIE");
  r.PatientNummer = 10009;
  SetRecordText(r.PatientIdent, "10009");
  r.PatientBirthDay = 14;
  r.PatientBirthMonth = 2;
  r.PatientBirthYear = 1952;
  r.TestIdfPatDobDay = 14;
  r.TestIdfPatDobMonth = 2;
  r.TestIdfPatDobYear = 1952;
  SetRecordText(r.PatientActAcuity, "0,8");
  SetRecordText(r.PatientActSphere, "+1,25");
  SetRecordText(r.PatientActCylinder, "-0,50");
  SetRecordText(r.PatientActAxis, "90");
  SetRecordText(r.PatientActPupil, "4 mm");
  r.TestIdfEye = static_cast<std::int16_t>(eye);
  r.TestIdfTestDateYear = static_cast<std::int16_t>(year);
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(month);
  r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(hour);
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(minute);
  r.TestIdfDevice = 1;
  r.TestIdfProgrammNumber = 24;
  SetRecordText(r.TestIdfProgrammName, "Sentral 24-2");
  SetRecordText(r.TMStrategieName, "SITA Standard");
  r.TMStimulusSize = 3;
  r.TMStimulusDuration = 0.2f;
  r.TMNormalsAvailable = 1;
  r.TRDurationMinute = 6;
  r.TRDurationSecond = 12;
  r.TRBlindSpotX = static_cast<std::int16_t>(eye == 'S' ? -15 : 15);
  r.TRBlindSpotY = -3;
  r.TRFixLostHits = 1;
  r.TRFixLostTotal = 16;
  r.TRPosCatchTrialsHits = 1;
  r.TRPosCatchTrialsTotal = 12;
  r.TRNegCatchTrialsHits = 0;
  r.TRNegCatchTrialsTotal = 12;
  int i = 0;
  for (int y = 21; y >= -21; y -= 6)
    for (int x = -27; x <= 27; x += 6) {
      const int ay = std::abs(y), ax = std::abs(x);
      // The widest |x| kept in a row gives 4, 6, 8 and 10 points from the outer rows inwards; the
      // rows at y = 3 and -3 then lose one each, which leaves 54.
      const int reach = ay == 21 ? 9 : ay == 15 ? 15 : ay == 9 ? 21 : 27;
      if (ax > reach || (ay == 3 && ax == 27 && (x > 0) == (eye == 'D'))) continue;  // the nasal step: nasal only
      const int tx = x;
      const double normal = 33.0 - 0.1 * std::hypot(tx, y);
      // This point gets -1 whatever the loss: x = 15 for 'D' and -15 for 'S', the same side as
      // TRBlindSpotX.
      const bool blind = std::abs(tx) == 15 && ay == 3 && (tx > 0) == (eye == 'D');
      r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(tx);
      r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(y);
      // Above and left of the centre, for either eye, the loss counts three times: with loss 2,
      // (-3, 3) has normal 32.58 and gets 27, while (3, 3) gets 31.
      r.PointValues[i].PointBasedB1 =
          static_cast<std::int16_t>(blind ? -1 : std::lround(normal - loss - (y > 0 && tx < 0 ? 2 * loss : 0)));
      r.PointValues[i].PointBaseNorm = static_cast<float>(normal);
      ++i;
    }
  r.PtNrMax = static_cast<std::int16_t>(i);
  return r;
}

// Two cells with the second null give {2, address, 0}; no cells give {0}. The block owns nothing,
// so the records must outlive it.
std::vector<std::intptr_t> ChartRecords::Block(const std::vector<const ExaminationRecord*>& cells) {
  std::vector<std::intptr_t> block = {static_cast<std::intptr_t>(cells.size())};
  for (const ExaminationRecord* r : cells) block.push_back(reinterpret_cast<std::intptr_t>(r));
  return block;
}

std::vector<ExaminationRecord> ChartRecords::BothEyes(int days, int firstYear) {
  std::vector<ExaminationRecord> records;
  for (int d = 0; d < days; ++d) {
    // Two examination days fall in each year, so dates keep rising, and the day stays within 1 to
    // 27, valid in every month. For d = 3: firstYear + 1, month 9, day 4.
    const int year = firstYear + d / 2, month = d % 2 == 0 ? 3 : 9, day = 1 + d % 27;
    records.push_back(Field('S', year, month, day, 0.4 * d, 10, 0));
    records.push_back(Field('D', year, month, day, 0.2 * d, 10, 20));
  }
  return records;
}

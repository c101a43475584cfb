// A child for the crash-consistency test: logs in to the clinic database given
// on the command line (the password comes on standard input), then stores
// 400-point examinations one after another and prints each stored number once
// SavePerimetri has returned true, until it is killed.
#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  std::string password;
  std::getline(std::cin, password);
  OraSession session;
  if (OraLogin(session, QString::fromUtf8(argv[1]), QStringLiteral("LEGE"), QString::fromStdString(password)).kind !=
      OraLoginResult::kOpen)
    return 1;
  const int patient = std::atoi(argv[2]);
  std::printf("ready\n");
  std::fflush(stdout);
  for (int k = 0;; ++k) {
    ExaminationRecord r{};
    r.TestIdfEye = k % 2 ? 'S' : 'D';
    r.TestIdfTestDateYear = 2000;
    r.TestIdfTestDateMonth = 1;
    r.TestIdfTestDateDay = static_cast<std::int16_t>(1 + k / 86400 % 28);
    r.TestIdfTestTimeHour = static_cast<std::int16_t>(k / 3600 % 24);
    r.TestIdfTestTimeMinute = static_cast<std::int16_t>(k / 60 % 60);
    r.TestIdfTestTimeSecond = static_cast<std::int16_t>(k % 60);
    r.PtNrMax = ExaminationRecord::kPointSlots;
    for (int i = 0; i < ExaminationRecord::kPointSlots; ++i) {
      r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>((i + k) % 40);
      r.PointValues[i].PointBaseNorm = 0.25f * static_cast<float>(i);
    }
    std::int32_t number = -1;
    if (SavePerimetri(session, patient, r, &number)) {
      std::printf("%d\n", number);
      std::fflush(stdout);
    }
  }
}

#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <map>

// The patient as a DICOM instance names them: the clinic's patient number, the
// name from the register, the birth date and the sex where the register knows them.
struct DicomPatient {
  std::int32_t number = 0;  // pasientnr1: the Patient ID
  QString surname, firstName;
  QDate born;               // invalid when unknown
  bool bornUnchecked = false;  // born as the perimeter's record gives it: the register has none
  QString sex;              // "M", "F" or empty
  // The first test of each day among the patient's examinations: the time of the
  // day's study.
  std::map<QDate, QTime> firstTests;

  void NoteTest(const QDate& day, const QTime& time) {
    if (!day.isValid() || !time.isValid()) return;
    auto [it, added] = firstTests.emplace(day, time);
    if (!added && time < it->second) it->second = time;
  }
  QTime StudyTime(const QDate& day, const QTime& test) const {
    const auto it = firstTests.find(day);
    return it != firstTests.end() && it->second < test ? it->second : test;
  }
};

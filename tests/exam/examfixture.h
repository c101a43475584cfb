/*
 * Builds small examination records from a few plain values and exposes a record's raw bytes, so
 * tests can check or overwrite its layout directly.
 */
#pragma once

#include "exam/examinationrecord.h"

#include <cstdint>

// A record with the fields the series reads; everything else zero.
struct ExamSpec {
  char eye;
  // Only second has a default among these; the others must be given, since a braced list that
  // stops early makes them 0.
  int year, month, day, hour, minute, second = 0;
  int device = 1;
  int program = 30;
};

inline ExaminationRecord MakeExam(const ExamSpec& s) {
  ExaminationRecord r{};
  r.TestIdfEye = static_cast<std::int16_t>(s.eye);
  r.TestIdfTestDateYear = static_cast<std::int16_t>(s.year);
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(s.month);
  r.TestIdfTestDateDay = static_cast<std::int16_t>(s.day);
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(s.hour);
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(s.minute);
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(s.second);
  r.TestIdfDevice = static_cast<std::int16_t>(s.device);
  r.TestIdfProgrammNumber = s.program;
  return r;
}

inline const unsigned char* BytesOf(const ExaminationRecord& r) {
  return reinterpret_cast<const unsigned char*>(&r);
}
// Writes through this pointer change the record itself.
inline unsigned char* BytesOf(ExaminationRecord& r) { return reinterpret_cast<unsigned char*>(&r); }

#pragma once

#include "exam/examinationrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The public visual-field reference data in tests/data/visualfields (see its
// README.md and LICENSE): its CSV tables and its fields built as examination records.
namespace referencedata {

struct Location {
  int x, y;  // degrees, right-eye orientation
  bool bs;
};

QString Folder();
// The rows of a table without its header. A missing or empty table fails the
// test that asks for it (and gives no rows).
QList<QStringList> Csv(const QString& name);
// The 24-2 locations l1..l54.
std::vector<Location> Map();

enum class Orientation {
  AsStored,  // left eyes too in right-eye orientation, as the data keep them
  True,      // left eyes mirrored: blind spot at negative x, as a perimeter records them
};

// A row of a pwg table (id, eye, date, time, age, …, l1..l54) as a record with
// TestIdfPatientenAge from the age column and PointBaseNorm 30.
ExaminationRecord Record(const QStringList& row, const std::vector<Location>& map, Orientation orientation);

// A right-eye 24-2 field in the order of the normative table, every location outside
// the blind spot at its age-normal sensitivity from that table rounded up (TD from
// 0 to 1 dB, every PD within normal limits), the blind spot at 0 dB; the age as
// TestIdfPatientenAge, tested on 2 May 2024.
ExaminationRecord NormalField(double age);
// Sets the threshold of the point at (x, y) in degrees as recorded.
void SetPoint(ExaminationRecord& r, int x, int y, int db);

}  // namespace referencedata

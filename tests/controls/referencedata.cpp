/*
 * Reads comma-separated tables from the reference folder and builds examination records from them
 * for the tests. Csv does the file reading; Map and NormalField pick their columns from its rows
 * by position. Record reads no file: it combines one row with a location list, so the list's order
 * must match the row's threshold columns.
 */
#include "tests/controls/referencedata.h"

#include <cmath>

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace referencedata {

QString Folder() { return QStringLiteral(LUMETRA_REFERENCE_DIR); }

QList<QStringList> Csv(const QString& name) {
  QList<QStringList> rows;
  QFile f(Folder() + u'/' + name);
  if (!f.open(QIODevice::ReadOnly)) {
    // ADD_FAILURE marks the test failed but does not stop it, so callers go on with an empty list.
    ADD_FAILURE() << "reference table missing: " << f.fileName().toStdString();
    return rows;
  }
  f.readLine();  // header
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    // Splitting keeps empty cells, so later columns hold their index; quotes are not interpreted.
    if (!line.isEmpty()) rows << line.split(u',');
  }
  if (rows.isEmpty()) ADD_FAILURE() << "reference table without rows: " << f.fileName().toStdString();
  return rows;
}

std::vector<Location> Map() {
  std::vector<Location> map;
  for (const QStringList& l : Csv(u"locmap_p24d2.csv"_s)) map.push_back({l[1].toInt(), l[2].toInt(), l[3] == u"1"_s});
  return map;
}

ExaminationRecord Record(const QStringList& row, const std::vector<Location>& map, Orientation orientation) {
  ExaminationRecord r{};
  const bool left = row[1] == u"OS"_s;
  // Mirroring negates x for the points and the blind spot alike: x = 9 is stored as -9, and 15 as
  // -15.
  const bool mirror = left && orientation == Orientation::True;
  r.TestIdfEye = left ? 'S' : 'D';
  const QStringList date = row[2].split(u'-');
  const QStringList time = row[3].split(u':');
  r.TestIdfTestDateYear = static_cast<std::int16_t>(date[0].toInt());
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(date[1].toInt());
  r.TestIdfTestDateDay = static_cast<std::int16_t>(date[2].toInt());
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(time[0].toInt());
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(time[1].toInt());
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(time[2].toInt());
  r.TestIdfPatientenAge = row[4].toFloat();
  r.TRBlindSpotX = static_cast<std::int16_t>(mirror ? -15 : 15);
  r.PtNrMax = static_cast<std::int16_t>(map.size());
  for (std::size_t i = 0; i < map.size(); ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(mirror ? -map[i].x : map[i].x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(map[i].y);
    // Thresholds start at column 10, so 54 locations read columns 10 to 63 and the row needs at
    // least 64 cells.
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(row[10 + static_cast<int>(i)].toInt());
    r.PointValues[i].PointBaseNorm = 30.0f;
  }
  return r;
}

ExaminationRecord NormalField(double age) {
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfPatientenAge = static_cast<float>(age);
  r.TestIdfTestDateYear = 2024, r.TestIdfTestDateMonth = 5, r.TestIdfTestDateDay = 2;
  int i = 0;
  for (const QStringList& l : Csv(QStringLiteral("normative_24d2_locations.csv"))) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(l[1].toInt());
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(l[2].toInt());
    const double normal = l[3] == QStringLiteral("1") ? 0 : l[4].toDouble() + l[5].toDouble() * age;
    // At (3, 3) and age 50 the normal 32.857 dB is stored as 33, about 0.14 dB above normal.
    r.PointValues[i++].PointBasedB1 = static_cast<std::int16_t>(std::ceil(normal));
  }
  r.PtNrMax = static_cast<std::int16_t>(i);
  return r;
}

// Only the first PtNrMax points are searched; coordinates that match none leave the record
// unchanged without any failure.
void SetPoint(ExaminationRecord& r, int x, int y, int db) {
  for (int i = 0; i < r.PtNrMax; ++i)
    if (r.PointCoordinates[i].PointCoordinateX == x && r.PointCoordinates[i].PointCoordinateY == y)
      r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(db);
}

}  // namespace referencedata

/*
 * Reads and copies rows of the search table, whose texts are fixed-width Windows-1252 fields, each
 * read by its stored length rather than up to a terminator.
 */
#include "patients/patientlisttable.h"

#include "platform/system/cp1252.h"

#include <algorithm>
#include <cstring>

namespace {
template <std::size_t N>
QString Text(const char (&field)[N], std::uint16_t length) {
  // The cap at N keeps a length larger than the field from reading into the next row.
  return FromCp1252(field, std::min<qsizetype>(length, static_cast<qsizetype>(N)));
}
}  // namespace

QString PatientListTable::Name(int row) const { return Text(name[row], nameLength[row]); }
QString PatientListTable::Birth(int row) const { return Text(birth[row], birthLength[row]); }
QString PatientListTable::Detail(int row) const { return Text(detail[row], detailLength[row]); }
QString PatientListTable::ConsultationTime(int row) const {
  return Text(consultationTime[row], consultationTimeLength[row]);
}

void PatientListTable::CopyRows(const PatientListTable& from, int fromRow, int at, int count) {
  // Rows that would pass the end of either table are dropped: at 140 with a count of 20, 10 are
  // copied. A zero or negative count copies nothing.
  for (int k = 0; k < count && at + k < kRows && fromRow + k < kRows; ++k) {
    const int s = fromRow + k;
    const int d = at + k;
    patientNumber[d] = from.patientNumber[s];
    std::memcpy(name[d], from.name[s], sizeof name[d]);
    nameLength[d] = from.nameLength[s];
    std::memcpy(birth[d], from.birth[s], sizeof birth[d]);
    birthLength[d] = from.birthLength[s];
    std::memcpy(detail[d], from.detail[s], sizeof detail[d]);
    detailLength[d] = from.detailLength[s];
    applicationNumber[d] = from.applicationNumber[s];
    std::memcpy(consultationTime[d], from.consultationTime[s], sizeof consultationTime[d]);
    consultationTimeLength[d] = from.consultationTimeLength[s];
  }
}

#include "exam/perimetripersistence.h"

#include "db/accesslog.h"
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "exam/examinationrecord.h"
#include "exam/originrows.h"
#include "exam/perimetrifields.h"
#include "platform/database/dberrorhandle.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The first two bytes of a 16-bit slot, as the statement layer reads and writes them.
const std::int16_t* Short(const S16Slot& slot) { return reinterpret_cast<const std::int16_t*>(&slot); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The header fields that with the patient make out one examination: the eye, the test date and time.
bool IsIdentityField(const PerimetriField& f) {
  return std::strncmp(f.name, "TestIdfTestDate", 15) == 0 || std::strncmp(f.name, "TestIdfTestTime", 15) == 0 ||
         std::strcmp(f.name, "TestIdfEye") == 0;
}

}  // namespace

std::int32_t FindStoredPerimetri(OraSession& session, std::int32_t patientNumber, const ExaminationRecord& record) {
  std::int32_t number = 0;
  OraStatement find;
  find.Open("FindStoredPerimetri", &session, OracleText::kSelectPerimetriByIdentity, 1);
  find.BindInt(":pno", &patientNumber);
  const char* bytes = reinterpret_cast<const char*>(&record);
  for (const PerimetriField& f : kPerimetriFields) {
    if (!IsIdentityField(f)) continue;
    find.BindShort(f.name, reinterpret_cast<const std::int16_t*>(bytes + f.offset));
  }
  find.DefineInt(&number, 1);
  find.Execute();
  return (find.Status() == 0 || find.Status() == 1) && find.RowCount() == 1 ? number : 0;
}

namespace {

// After a write or the commit failed, the examination may be stored already:
// by a save whose commit went through although its answer was lost, or by
// another workstation. It is then the stored one, with its number, and never a
// second copy; else the failure's reason stays in the session's error record.
bool TakeStored(OraSession& session, std::int32_t patientNumber, const ExaminationRecord& record,
                std::int32_t* newNumber) {
  DbErrorRecord cause;
  const bool failed = session.m_error && session.m_error->Get(1, cause);
  OraRollback(session);
  // A lost connection is the caller's to make again first.
  const bool lost = OraConnectionLost(session);
  if (const std::int32_t stored = lost ? 0 : FindStoredPerimetri(session, patientNumber, record)) {
    *newNumber = stored;
    return true;
  }
  if (failed) session.m_error->Set(cause.code, cause.text, cause.unavailable);
  return false;
}

// One attempt at the save. On failure the failing pass is in pass, to be reported
// with the session's error record, and nothing of the examination is stored.
bool SaveOnce(OraSession& session, std::int32_t patientNumber, const ExaminationRecord& record,
              const ExaminationOrigin& origin, std::int32_t* newNumber, QString& pass) {
  std::int32_t number = 0;
  {
    OraStatement next;
    next.Open("SavePerimetri", &session, OracleText::kNextPerimetriNumber, 1);
    next.DefineInt(&number, 1);
    next.Execute();
    if (next.Status() != 0) {
      pass = u"SavePerimetri pass (0) "_s;
      return false;
    }
  }
  *newNumber = number;

  const char* bytes = reinterpret_cast<const char*>(&record);
  OraStatement header;
  header.Open("ReadCurrentDate", &session, OracleText::kInsertPerimetriInfo, 1);
  header.BindInt(":pno", &patientNumber);
  header.BindInt(":lopenummer", &number);
  for (const PerimetriField& f : kPerimetriFields) {
    const char* slot = bytes + f.offset;
    switch (f.kind) {
      case PerimetriField::kI32: header.BindInt(f.name, reinterpret_cast<const std::int32_t*>(slot)); break;
      case PerimetriField::kS16: header.BindShort(f.name, reinterpret_cast<const std::int16_t*>(slot)); break;
      case PerimetriField::kF32: header.BindFloat(f.name, reinterpret_cast<const float*>(slot)); break;
      case PerimetriField::kText: header.BindText(f.name, slot, f.size); break;
    }
  }
  header.Run();
  if (header.Status() != 0) {
    pass = u"SavePerimetri pass (1) "_s;
    return TakeStored(session, patientNumber, record, newNumber);
  }

  // A record has 400 point slots whatever PtNrMax claims. One point insert runs
  // for every point, with the point's values copied into the bound places.
  const int points = std::clamp<int>(std::int16_t(record.PtNrMax), 0, ExaminationRecord::kPointSlots);
  std::int32_t index = 0;
  std::array<std::int16_t, 8> values{};  // X, Y, B1, B2, B3, Pres, Prim, Fluct
  float norm = 0;
  OraStatement point;
  point.Open("Insert perimetri", &session, OracleText::kInsertPerimetriData, 1);
  point.BindInt(":lopenummer", &number);
  point.BindInt(":indexno", &index);
  point.BindShort(":PointCoordinateX", &values[0]);
  point.BindShort(":PointCoordinateY", &values[1]);
  point.BindShort(":PointBasedB1", &values[2]);
  point.BindShort(":PointBasedB2", &values[3]);
  point.BindShort(":PointBasedB3", &values[4]);
  point.BindShort(":PointBasePres", &values[5]);
  point.BindShort(":PointBasePrim", &values[6]);
  point.BindShort(":PointBaseFluct", &values[7]);
  point.BindFloat(":PointBaseNorm", &norm);
  for (index = 0; index < points; ++index) {
    const PointCoordinate& c = record.PointCoordinates[index];
    const PointValue& v = record.PointValues[index];
    values = {*Short(c.PointCoordinateX), *Short(c.PointCoordinateY), *Short(v.PointBasedB1),
              *Short(v.PointBasedB2),     *Short(v.PointBasedB3),     *Short(v.PointBasePres),
              *Short(v.PointBasePrim),    *Short(v.PointBaseFluct)};
    std::memcpy(&norm, &v.PointBaseNorm, sizeof norm);  // the bits as they are, a NaN too
    point.Run();
    if (point.Status() != 0) {
      pass = u"SavePerimetri pass (2) "_s;
      return TakeStored(session, patientNumber, record, newNumber);
    }
  }

  // What came with the examination is stored with it, or nothing is.
  if (!OriginRows::Write(session, number, origin)) {
    pass = u"SavePerimetri pass (3) "_s;
    return TakeStored(session, patientNumber, record, newNumber);
  }

  // The log row is part of the store: both are committed, or neither.
  if (!AccessLog::Write(session, AccessAction::kStored, patientNumber, number)) {
    pass = u"SavePerimetri pass (4) "_s;
    return TakeStored(session, patientNumber, record, newNumber);
  }

  // A commit that fails stores nothing: say so rather than report a stored
  // examination. On the clinic server the writes go with the commit (or with
  // a statement prepared on the way), so a header refused as stored already may
  // be refused only there.
  if (!OraCommit(session)) {
    pass = u"SavePerimetri pass (5) "_s;
    return TakeStored(session, patientNumber, record, newNumber);
  }
  return true;
}

}  // namespace

bool SavePerimetri(OraSession& session, std::int32_t patientNumber, const ExaminationRecord& record,
                   std::int32_t* newNumber, QString* failure, const ExaminationOrigin& origin) {
  QString pass;
  if (SaveOnce(session, patientNumber, record, origin, newNumber, pass)) return true;
  // A connection lost on the way, the commit's answer too, is made again and the
  // save runs once more: an examination whose commit went through is then found
  // by its identity and keeps its number, so nothing is stored twice.
  // A server that did not answer within the bound is not asked again now.
  DbErrorRecord cause;
  const bool timedOut = session.m_error && session.m_error->Get(1, cause) && cause.code == 12170;
  if (!timedOut && OraConnectionLost(session) && OraReconnect(session) &&
      SaveOnce(session, patientNumber, record, origin, newNumber, pass))
    return true;
  // The database's reason to the caller when it asks for it, else in a box of its own.
  if (failure) *failure = OraErrorText(pass, session);
  else ReportOciError(pass, session);
  return false;
}



int ReadPerimetriIndexes(OraSession& session, std::int32_t patientNumber, std::int32_t* numbers,
                         int capacity) {
  OraStatement list;
  list.Open("ReadPerimetriIndexes", &session, OracleText::kSelectPerimetriIndexes, capacity);
  list.BindInt(":PASIENTNR1", &patientNumber);
  list.DefineInt(numbers, 1);
  list.Execute();
  if (list.Status() < 0) return -1;
  return std::max(list.RowCount(), 0);
}

namespace {

// The header row into the record; true when it was delivered.
bool ReadInfo(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record) {
  std::int32_t patient = 0;
  std::int32_t number = 0;
  char stored[10];
  std::uint16_t storedLength = 0;
  std::array<std::uint16_t, kPerimetriFields.size()> lengths{};
  // The database keeps a NaN as NULL, which leaves a define as it is: NaN again.
  std::array<float, kPerimetriFields.size()> reals;
  reals.fill(kNaN);

  char* bytes = reinterpret_cast<char*>(record);
  OraStatement read;
  read.Open("ReadPerimetri", &session, OracleText::kSelectPerimetriInfo, 1);
  read.BindInt(":lopenummer", &lopenummer);
  read.DefineInt(&patient, 1);
  read.DefineText(stored, 2, sizeof stored, &storedLength);
  read.DefineInt(&number, 3);
  int position = kPerimetriFirstFieldColumn;
  for (std::size_t k = 0; k < kPerimetriFields.size(); ++k, ++position) {
    const PerimetriField& f = kPerimetriFields[k];
    char* slot = bytes + f.offset;
    switch (f.kind) {
      case PerimetriField::kI32: read.DefineInt(reinterpret_cast<std::int32_t*>(slot), position); break;
      case PerimetriField::kS16: read.DefineShort(reinterpret_cast<std::int16_t*>(slot), position); break;
      case PerimetriField::kF32: read.DefineFloat(&reals[k], position); break;
      case PerimetriField::kText: read.DefineText(slot, position, f.size, &lengths[k]); break;
    }
  }
  read.Execute();
  const bool found = (read.Status() == 0 || read.Status() == 1) && read.RowCount() == 1;
  if (found) {
    for (std::size_t k = 0; k < kPerimetriFields.size(); ++k)
      if (kPerimetriFields[k].kind == PerimetriField::kF32)
        std::memcpy(bytes + kPerimetriFields[k].offset, &reals[k], sizeof(float));
  }
  return found;
}

// The point rows into the record; true when every row PtNrMax names was delivered.
bool ReadData(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record) {
  constexpr int kRows = ExaminationRecord::kPointSlots;
  std::array<std::int32_t, kRows> number{};
  std::array<std::array<std::int16_t, kRows>, 9> shorts{};  // indexno, X, Y, B1, B2, B3, Pres, Prim, Fluct
  std::array<float, kRows> norm;
  norm.fill(kNaN);  // a NULL, the database's form of a NaN, reads back as NaN

  OraStatement read;
  read.Open("ReadPerimetri", &session, OracleText::kSelectPerimetriData, kRows);
  read.BindInt(":lopenummer", &lopenummer);
  read.DefineInt(number.data(), 1);
  for (int column = 0; column < 9; ++column) read.DefineShort(shorts[column].data(), column + 2);
  read.DefineFloat(norm.data(), 11);
  read.Execute();
  const int rows = std::clamp(read.RowCount(), 0, kRows);

  for (int r = 0; r < rows; ++r) {
    const int slot = shorts[0][r];
    if (slot < 0 || slot >= kRows) continue;  // a row this program never writes
    PointCoordinate& c = record->PointCoordinates[slot];
    PointValue& v = record->PointValues[slot];
    c.PointCoordinateX = shorts[1][r];
    c.PointCoordinateY = shorts[2][r];
    v.PointBasedB1 = shorts[3][r];
    v.PointBasedB2 = shorts[4][r];
    v.PointBasedB3 = shorts[5][r];
    v.PointBasePres = shorts[6][r];
    v.PointBasePrim = shorts[7][r];
    v.PointBaseFluct = shorts[8][r];
    v.PointBaseNorm = norm[r];
  }
  const int expected = std::clamp<int>(std::int16_t(record->PtNrMax), 0, kRows);
  return read.Status() >= 0 && rows == expected;
}

}  // namespace

bool ReadPerimetriInfo(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record) {
  ReadInfo(session, lopenummer, record);
  return true;
}

bool ReadPerimetriData(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record) {
  ReadData(session, lopenummer, record);
  return true;
}

bool ReadPerimetriWhole(OraSession& session, std::int32_t lopenummer, ExaminationRecord* record) {
  return ReadInfo(session, lopenummer, record) && ReadData(session, lopenummer, record);
}

namespace {

// Reads the examination whole into the item, or names it unreadable; false when
// the database as a whole did not answer.
bool ReadOne(OraSession& session, std::int32_t number, PerimetriSeries& series) {
  ExaminationItem& item = series.items.emplace_back();
  std::memset(&item, 0, sizeof item);
  item.lopenummer = number;
  // Only this read's own failure counts below, not one left from earlier work.
  if (session.m_error) session.m_error->Set(0, QString());
  if (ReadPerimetriWhole(session, number, &item.record)) return true;
  series.items.pop_back();
  if (OraDatabaseUnavailable(session)) return false;
  series.unreadable.push_back(number);
  DbErrorRecord error;
  if (series.reason.isEmpty() && session.m_error && session.m_error->Get(1, error) && error.code != 1403)
    series.reason = error.text;
  return true;
}

// All header rows of the patient (at most capacity) into zeroed items, in number
// order, with one statement; false when the database did not deliver them.
bool ReadPatientInfosInto(OraSession& session, std::int32_t patientNumber, int capacity,
                          std::vector<ExaminationItem>& items) {
  const std::size_t n = static_cast<std::size_t>(std::max(capacity, 0));
  std::vector<std::int32_t> patients(n), numbers(n);
  std::vector<char> stored(n * 10);
  std::vector<std::uint16_t> storedLengths(n);
  std::vector<std::vector<char>> columns(kPerimetriFields.size());
  std::vector<std::vector<std::uint16_t>> lengths(kPerimetriFields.size());
  OraStatement read;
  read.Open("ReadPerimetri", &session, OracleText::kSelectPerimetriInfoOfPatient, capacity);
  read.BindInt(":PASIENTNR1", &patientNumber);
  read.DefineInt(patients.data(), 1);
  read.DefineText(stored.data(), 2, 10, storedLengths.data());
  read.DefineInt(numbers.data(), 3);
  int position = kPerimetriFirstFieldColumn;
  for (std::size_t k = 0; k < kPerimetriFields.size(); ++k, ++position) {
    const PerimetriField& f = kPerimetriFields[k];
    std::vector<char>& column = columns[k];
    column.assign(n * static_cast<std::size_t>(f.size), 0);
    switch (f.kind) {
      case PerimetriField::kI32: read.DefineInt(reinterpret_cast<std::int32_t*>(column.data()), position); break;
      case PerimetriField::kS16: read.DefineShort(reinterpret_cast<std::int16_t*>(column.data()), position); break;
      case PerimetriField::kF32:
        // The database keeps a NaN as NULL, which leaves a define as it is: NaN again.
        for (std::size_t r = 0; r < n; ++r) std::memcpy(column.data() + 4 * r, &kNaN, sizeof kNaN);
        read.DefineFloat(reinterpret_cast<float*>(column.data()), position);
        break;
      case PerimetriField::kText:
        lengths[k].resize(n);
        read.DefineText(column.data(), position, f.size, lengths[k].data());
        break;
    }
  }
  read.Execute();
  if (read.Status() < 0) return false;
  const std::size_t rows = static_cast<std::size_t>(std::clamp(read.RowCount(), 0, capacity));
  items.resize(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    ExaminationItem& item = items[r];
    std::memset(&item, 0, sizeof item);
    item.lopenummer = numbers[r];
    char* bytes = reinterpret_cast<char*>(&item.record);
    for (std::size_t k = 0; k < kPerimetriFields.size(); ++k) {
      const std::size_t size = static_cast<std::size_t>(kPerimetriFields[k].size);
      std::memcpy(bytes + kPerimetriFields[k].offset, columns[k].data() + r * size, size);
    }
  }
  return true;
}

// A read of a patient's rows starts with room for 1000: a patient's examinations
// fit it but for a rare few, whose read is then repeated with twice the room, up
// to capacity. read(room) gives the rows delivered, or -1 when it failed; the
// result is the last read's.
template <class Read>
int ReadGrowing(int capacity, const Read& read) {
  capacity = std::max(capacity, 0);
  for (int room = std::min(capacity, 1000);; room = capacity / 2 < room ? capacity : 2 * room) {
    const int rows = read(room);
    if (rows < room || room >= capacity) return rows;
  }
}

// All header rows of the patient, at most capacity, in number order.
bool ReadPatientInfos(OraSession& session, std::int32_t patientNumber, int capacity,
                      std::vector<ExaminationItem>& items) {
  return ReadGrowing(capacity, [&](int room) {
    return ReadPatientInfosInto(session, patientNumber, room, items) ? static_cast<int>(items.size()) : -1;
  }) >= 0;
}

// All point rows of the patient's examinations into the items, with one
// statement; delivered counts each item's rows. Rows beyond the room the headers
// name are not delivered: an examination with rows more, or one whose rows they
// pushed out, is then short of or over its count. False when the database did
// not deliver the rows.
bool ReadPatientData(OraSession& session, std::int32_t patientNumber, std::vector<ExaminationItem>& items,
                     std::vector<int>& delivered) {
  constexpr int kSlots = ExaminationRecord::kPointSlots;
  delivered.assign(items.size(), 0);
  if (items.empty()) return true;
  // Room for the rows the headers name and one more, which tells of rows beyond them.
  std::size_t expected = 0;
  for (const ExaminationItem& item : items)
    expected += static_cast<std::size_t>(std::clamp<int>(std::int16_t(item.record.PtNrMax), 0, kSlots));
  const std::size_t capacity = expected + 1;
  std::vector<std::int32_t> number(capacity);
  std::vector<std::vector<std::int16_t>> shorts(9, std::vector<std::int16_t>(capacity));
  std::vector<float> norm(capacity, kNaN);  // a NULL, the database's form of a NaN, reads back as NaN
  OraStatement read;
  read.Open("ReadPerimetri", &session, OracleText::kSelectPerimetriDataOfPatient, static_cast<int>(capacity));
  read.BindInt(":PASIENTNR1", &patientNumber);
  read.DefineInt(number.data(), 1);
  for (int column = 0; column < 9; ++column) read.DefineShort(shorts[static_cast<std::size_t>(column)].data(), column + 2);
  read.DefineFloat(norm.data(), 11);
  read.Execute();
  if (read.Status() < 0) return false;
  const int rows = std::clamp(read.RowCount(), 0, static_cast<int>(capacity));
  std::unordered_map<std::int32_t, std::size_t> index;
  for (std::size_t i = 0; i < items.size(); ++i) index.emplace(items[i].lopenummer, i);
  // The rows come in number order: an examination's are looked up once, at its first.
  auto found = index.end();
  for (int r = 0; r < rows; ++r) {
    const std::int32_t rowNumber = number[static_cast<std::size_t>(r)];
    if (found == index.end() || found->first != rowNumber) found = index.find(rowNumber);
    if (found == index.end()) continue;
    ++delivered[found->second];
    const int slot = shorts[0][static_cast<std::size_t>(r)];
    if (slot < 0 || slot >= kSlots) continue;  // a row this program never writes
    const auto at = [&](int column) { return shorts[static_cast<std::size_t>(column)][static_cast<std::size_t>(r)]; };
    PointCoordinate& c = items[found->second].record.PointCoordinates[slot];
    PointValue& v = items[found->second].record.PointValues[slot];
    c.PointCoordinateX = at(1);
    c.PointCoordinateY = at(2);
    v.PointBasedB1 = at(3);
    v.PointBasedB2 = at(4);
    v.PointBasedB3 = at(5);
    v.PointBasePres = at(6);
    v.PointBasePrim = at(7);
    v.PointBaseFluct = at(8);
    v.PointBaseNorm = norm[static_cast<std::size_t>(r)];
  }
  return true;
}

}  // namespace

PerimetriSeries ReadPerimetriSeries(OraSession& session, std::int32_t patientNumber, int capacity) {
  PerimetriSeries series;
  // The database as a whole did not answer (a lock held elsewhere, a timeout, a
  // file or server gone): nothing of the series is shown, and no examination is
  // read alone, which would wait as long again for each.
  const auto failed = [&] {
    series = PerimetriSeries{};
    series.failure = OraErrorText(u"ReadPerimetri"_s, session);
    return series;
  };
  // Two statements, whatever the number of examinations: the header rows, then
  // the point rows of them all. A row the database cannot give (a damaged one)
  // fails the statement; the examinations are then read one by one, so that it
  // spoils only its own.
  std::vector<ExaminationItem> items;
  std::vector<int> delivered;
  if (!ReadPatientInfos(session, patientNumber, capacity, items)) {
    if (OraDatabaseUnavailable(session)) return failed();
    std::vector<std::int32_t> numbers;
    const int n = ReadGrowing(capacity, [&](int room) {
      numbers.assign(static_cast<std::size_t>(room), 0);
      return ReadPerimetriIndexes(session, patientNumber, numbers.data(), room);
    });
    if (n < 0) return failed();
    series.items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      if (!ReadOne(session, numbers[static_cast<std::size_t>(i)], series)) return failed();
    return series;
  }
  if (!ReadPatientData(session, patientNumber, items, delivered)) {
    if (OraDatabaseUnavailable(session)) return failed();
    delivered.assign(items.size(), -1);  // none known whole: each is read alone
  }
  auto complete = [&](std::size_t i) {
    return delivered[i] == std::clamp<int>(std::int16_t(items[i].record.PtNrMax), 0, ExaminationRecord::kPointSlots);
  };
  std::size_t whole = 0;
  while (whole < items.size() && complete(whole)) ++whole;
  if (whole == items.size()) {
    series.items = std::move(items);
    return series;
  }
  series.items.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (complete(i)) series.items.push_back(items[i]);
    else if (!ReadOne(session, items[i].lopenummer, series)) return failed();  // read alone: whole, or named
  }
  return series;
}

bool DeleteSinglePerimetriExamination(OraSession& session, std::int32_t lopenummer, std::int32_t patientNumber) {
  const QString label = u"DeleteSinglePerimetriExamination"_s;
  OraStatement header;
  header.Open("DeleteSinglePerimetriExamination pass (0)", &session, OracleText::kDeletePerimetriInfo, 1);
  header.BindInt(":lopenummer", &lopenummer);
  header.Run();
  if (header.Status() < 0) {
    ReportOciError(label, session);
    OraRollback(session);
    return false;
  }
  // The log row is part of the removal: both are committed, or neither.
  if (!AccessLog::Write(session, AccessAction::kRemoved, patientNumber, lopenummer)) {
    ReportOciError(label, session);
    OraRollback(session);
    return false;
  }
  OraStatement points;
  points.Open("FjernHenvisningInstans", &session, OracleText::kDeletePerimetriData, 1);
  points.BindInt(":lopenummer", &lopenummer);
  points.Run();
  const int status = points.Status();
  points.Close();
  if (status < 0) {
    ReportOciError(label, session);
    OraRollback(session);
    return false;
  }
  if (!OraCommit(session)) {
    ReportOciError(label, session);
    OraRollback(session);
    return false;
  }
  return true;
}

// A record stored in an embedded clinic database and read back: every stored
// field must come back as it went in (texts up to their terminator, numbers
// bit for bit), and a record that cannot be stored must say so.
#include "db/klinorschema.h"
#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetrifields.h"
#include "exam/perimetripersistence.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Set once at start-up and shared by every input, so each run works in the same database and has
// to remove what it stored.
OraSession* g_session = nullptr;

[[noreturn]] void Finding(const char* what, const char* field) {
  std::fprintf(stderr, "%s: %s\n", what, field);
  std::abort();
}

// Without a terminator the whole field counts as text: a 4-byte field holding "ABCD" has length 4,
// one holding "AB" and a zero has length 2.
std::size_t TextLength(const char* p, std::size_t size) {
  const void* end = std::memchr(p, 0, size);
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - p) : size;
}

// The bytes are copied out because a field's address need not be aligned for a float. NaN needs
// its own test, as it never equals itself.
bool SameFloat(const char* in, const char* out) {
  float a, b;
  std::memcpy(&a, in, 4);
  std::memcpy(&b, out, 4);
  return a == b || (std::isnan(a) && std::isnan(b));
}

// A float compares by value: -0 may come back as 0 and any NaN as any NaN.
void Compare(const char* name, const char* in, const char* out, std::size_t size, bool text, bool real = false) {
  // Floats that differ in value go on to the byte comparison below, which then fails and prints
  // both.
  if (real && SameFloat(in, out)) return;
  if (text) {
    // Only the bytes before the terminator count; whatever the input left behind it may be lost in
    // the database.
    const std::size_t n = TextLength(in, size);
    if (TextLength(out, size) != n || std::memcmp(in, out, n) != 0) Finding("a text changed", name);
  } else if (std::memcmp(in, out, size) != 0) {
    std::fprintf(stderr, "in %s, out %s\n", QByteArray(in, static_cast<qsizetype>(size)).toHex().constData(),
                 QByteArray(out, static_cast<qsizetype>(size)).toHex().constData());
    Finding("a number changed", name);
  }
}

void CompareRecords(const ExaminationRecord& a, const ExaminationRecord& b) {
  const char* in = reinterpret_cast<const char*>(&a);
  const char* out = reinterpret_cast<const char*>(&b);
  for (const PerimetriField& f : kPerimetriFields)
    Compare(f.name, in + f.offset, out + f.offset, static_cast<std::size_t>(f.size), f.kind == PerimetriField::kText,
            f.kind == PerimetriField::kF32);
  // The count comes straight from the fuzz input. The clamp keeps the loop inside the arrays: -5
  // compares no points, and a count above kPointSlots stops at the last slot.
  const int points = std::clamp<int>(std::int16_t(a.PtNrMax), 0, ExaminationRecord::kPointSlots);
  for (int i = 0; i < points; ++i) {
    Compare("point coordinates", reinterpret_cast<const char*>(&a.PointCoordinates[i]),
            reinterpret_cast<const char*>(&b.PointCoordinates[i]), 2, false);
    Compare("point coordinates", reinterpret_cast<const char*>(&a.PointCoordinates[i].PointCoordinateY),
            reinterpret_cast<const char*>(&b.PointCoordinates[i].PointCoordinateY), 2, false);
    const auto* va = reinterpret_cast<const char*>(&a.PointValues[i]);
    const auto* vb = reinterpret_cast<const char*>(&b.PointValues[i]);
    // Six two-byte values start at offsets 0, 4, 8 up to 20. The two bytes after each are not
    // compared, and the float follows at 24.
    for (int k = 0; k < 6; ++k) Compare("point values", va + 4 * k, vb + 4 * k, 2, false);
    Compare("PointBaseNorm", va + 24, vb + 24, 4, false, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  static QTemporaryDir dir;
  const QString path = dir.filePath(u"clinic.db"_s);
  QString error;
  bool ok = KlinorSchema::Create(path, error) && KlinorSchema::Open(u"fuzz-admin"_s, path, error);
  if (ok) {
    // The handle lives in this block so that it is gone before removeDatabase. Qt warns when a
    // connection is removed while still in use, and that warning would abort the run.
    QSqlDatabase db = QSqlDatabase::database(u"fuzz-admin"_s, false);
    ok = KlinorSchema::AddUser(db, u"FUZZ"_s, 1, u"fuzz"_s, error);
    db.close();
  }
  QSqlDatabase::removeDatabase(u"fuzz-admin"_s);
  g_session = new OraSession;
  if (!ok || OraLogin(*g_session, u"sqlite:"_s + path, u"FUZZ"_s, u"fuzz"_s).kind != OraLoginResult::kOpen) {
    std::fprintf(stderr, "cannot set up the clinic database: %s\n", error.toUtf8().constData());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExaminationRecord record{};
  // A short input leaves the rest of the record zero; a long one is cut at the record's size.
  std::memcpy(&record, data, std::min(size, sizeof record));
  std::int32_t number = -1;
  const bool stored = SavePerimetri(*g_session, 7, record, &number);
  // Taken right after the save, so the count belongs to this save alone and can show whether a
  // failure was reported.
  const int messages = fuzz::TakeMessageCount();
  if (!stored) {
    if (messages == 0) Finding("a store failed without a message", "");
    return 0;
  }
  // Starts as zeros, so a non-zero field that the two reads leave out shows up as a difference.
  ExaminationRecord back{};
  if (!ReadPerimetriInfo(*g_session, number, &back) || !ReadPerimetriData(*g_session, number, &back))
    Finding("a stored record cannot be read", "");
  CompareRecords(record, back);
  // Removal is checked too, and it keeps records from piling up over a long run.
  if (!DeleteSinglePerimetriExamination(*g_session, number)) Finding("a stored record cannot be removed", "");
  // Drops messages from reading and deleting; otherwise they could pass for the report of a failed
  // save in the next input.
  fuzz::TakeMessageCount();
  return 0;
}

/*
 * Keeps each collected examination in a file of its own until it is stored. Folder and file name
 * follow from the connect identifier, the patient and the test moment, so Write, Contains and
 * Remove find the same file through PathOf without an index. Waiting reads the folder back and
 * takes just the files whose size, mark and name agree with their contents. The object holds no
 * state but the folder path.
 */
#include "exam/collectedjournal.h"

#include "exam/ctorvadatacontroller.h"
#include "platform/system/privatefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// A file: this mark, the patient number (32 bits, little-endian), the record.
constexpr char kMark[8] = {'L', 'U', 'M', 'J', 'R', 'N', 'L', '1'};
// Eight bytes of mark, four of patient number, then the record. Waiting compares against this
// exact size, so a change to the record's size makes files written earlier be passed over.
constexpr qsizetype kFileSize = sizeof kMark + 4 + ExaminationRecord::kSize;
const QString kSuffix = u".exam"_s;

// The identifier is hashed so that the folder name consists of hex digits whatever characters the
// identifier contains. 24 digits keep 96 bits of the hash.
QString FolderFor(const QString& connectId, const QString& root) {
  // One folder per clinic database: what was collected for one is never offered to another.
  const QByteArray id = QCryptographicHash::hash(connectId.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return root + u'/' + QString::fromLatin1(id);
}
}  // namespace

CollectedJournal::CollectedJournal(const QString& connectId) : CollectedJournal(connectId, DefaultRoot()) {}

CollectedJournal::CollectedJournal(const QString& connectId, const QString& root)
    : m_folder(FolderFor(connectId, root)) {}

QString CollectedJournal::DefaultRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lumetra/innsamlet"_s;
}

// For patient 7 and moment key 5000 the name is 7-5000.exam. A record without a valid moment gets
// the key -1, so two such records of one patient would share a name.
QString CollectedJournal::PathOf(std::int32_t patient, const ExaminationRecord& record) const {
  // The series refuses two examinations of one test moment, so the moment names the file.
  const std::int64_t moment = CTorvaDataController::DateTimeKey(record).value_or(-1);
  return m_folder + u"/%1-%2"_s.arg(patient).arg(moment) + kSuffix;
}

bool CollectedJournal::Write(std::int32_t patient, const ExaminationRecord& record, QString* why) const {
  QByteArray bytes(kMark, sizeof kMark);
  const std::uint32_t p = static_cast<std::uint32_t>(patient);
  // The number is split by shifts, which fixes the byte order on any machine: patient 258 becomes
  // 2, 1, 0, 0. The record after it is copied as it lies in memory.
  const char number[4] = {char(p & 0xff), char((p >> 8) & 0xff), char((p >> 16) & 0xff), char((p >> 24) & 0xff)};
  bytes.append(number, 4);
  bytes.append(reinterpret_cast<const char*>(&record), ExaminationRecord::kSize);
  return PrivateFile::Write(PathOf(patient, record), bytes, true, why);
}

bool CollectedJournal::Contains(std::int32_t patient, const ExaminationRecord& record) const {
  return QFile::exists(PathOf(patient, record));
}

bool CollectedJournal::Remove(std::int32_t patient, const ExaminationRecord& record) const {
  const QString path = PathOf(patient, record);
  // A file that is already gone counts as success, so removing twice does no harm.
  return !QFile::exists(path) || QFile::remove(path);
}

std::vector<CollectedJournal::Entry> CollectedJournal::Waiting(std::int32_t patient) const {
  std::vector<Entry> entries;
  const QStringList names = QDir(m_folder).entryList({u"*"_s + kSuffix}, QDir::Files);
  for (const QString& name : names) {
    QFile file(m_folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) continue;
    // Asks for one byte more than a whole file has, so a file that is too long fails the size test
    // without being read to its end.
    const QByteArray bytes = file.read(kFileSize + 1);
    if (bytes.size() != kFileSize || std::memcmp(bytes.constData(), kMark, sizeof kMark) != 0) continue;
    Entry entry;
    const auto* n = reinterpret_cast<const unsigned char*>(bytes.constData() + sizeof kMark);
    entry.patient = static_cast<std::int32_t>(std::uint32_t(n[0]) | std::uint32_t(n[1]) << 8 |
                                              std::uint32_t(n[2]) << 16 | std::uint32_t(n[3]) << 24);
    std::memcpy(&entry.record, bytes.constData() + sizeof kMark + 4, ExaminationRecord::kSize);
    if (patient >= 0 && entry.patient != patient) continue;
    // The path is worked out again from the contents. A renamed or copied file fails here, which
    // keeps an examination from being offered twice and ensures that Remove will find what is
    // returned.
    if (PathOf(entry.patient, entry.record) != file.fileName()) continue;  // not a file this journal wrote
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const auto ka = CTorvaDataController::DateTimeKey(a.record).value_or(-1);
    const auto kb = CTorvaDataController::DateTimeKey(b.record).value_or(-1);
    return a.patient != b.patient ? a.patient < b.patient : ka < kb;
  });
  return entries;
}

#include "exam/collectedjournal.h"

#include "platform/system/uitext.h"

#include "exam/ctorvadatacontroller.h"
#include "platform/system/privatefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A file, all numbers little-endian: this mark; the clinic's identity (32 ASCII
// hex digits); the patient number (32 bits); the family and the given name (each
// a 16-bit length and its UTF-8); the birth date (8 ASCII digits YYYYMMDD, zeros
// when not known); the record; the SHA-256 of everything before it.
// An examination with an origin has the second mark, and after the record its
// sections, each a tag byte, a 16-bit length and that many bytes: 'B' the
// worklist booking (the Accession Number and the Study Instance UID, each a
// 16-bit length and its printable ASCII); 'D' the source device (its
// Manufacturer, Model Name and Software Versions, each a 16-bit length and its
// UTF-8, then its visual field index: a byte, 1 when given, and the value as a
// 64-bit IEEE double, zeros when not given).
constexpr char kMark[8] = {'L', 'U', 'M', 'J', 'R', 'N', 'L', '2'};
constexpr char kOriginMark[8] = {'L', 'U', 'M', 'J', 'R', 'N', 'L', '3'};
constexpr char kBookingTag = 'B';
constexpr char kDeviceTag = 'D';
constexpr qsizetype kDeviceTextLimit = 256;  // bytes of a device's text: 64 characters of a DICOM LO
constexpr qsizetype kClinicSize = 32;
constexpr qsizetype kHashSize = 32;
constexpr qsizetype kNameLimit = 1024;  // bytes of one name, more than any register holds
constexpr qsizetype kAccessionLimit = 16;
constexpr qsizetype kUidLimit = 64;
constexpr qsizetype kSectionsLimit = 1024;  // every section there is, with room
constexpr qsizetype kLargest = sizeof kMark + kClinicSize + 4 + 2 * (2 + kNameLimit) + 8 + ExaminationRecord::kSize +
                               kSectionsLimit + kHashSize;
const QString kSuffix = u".exam"_s;
const QString kAsideSuffix = u"-tilside"_s;

void PutU16(QByteArray& bytes, std::uint32_t v) {
  bytes.append(char(v & 0xff));
  bytes.append(char((v >> 8) & 0xff));
}

void PutU32(QByteArray& bytes, std::uint32_t v) {
  PutU16(bytes, v & 0xffff);
  PutU16(bytes, v >> 16);
}

// Reads the fields of a file in order; any read beyond its end fails the whole.
class Fields {
 public:
  explicit Fields(const QByteArray& bytes) : m_bytes(bytes) {}
  bool Take(qsizetype size, QByteArray& out) {
    if (!m_ok || size < 0 || m_at + size > m_bytes.size()) return m_ok = false;
    out = m_bytes.mid(m_at, size);
    m_at += size;
    return true;
  }
  std::uint32_t Number(int size) {
    QByteArray b;
    if (!Take(size, b)) return 0;
    std::uint32_t v = 0;
    for (int k = size - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[k]);
    return v;
  }
  bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }
  bool Ok() const { return m_ok; }

 private:
  const QByteArray& m_bytes;
  qsizetype m_at = 0;
  bool m_ok = true;
};

// A short text of printable ASCII, 1 to limit characters, as a section holds it.
bool Printable(const QByteArray& text, qsizetype limit) {
  if (text.isEmpty() || text.size() > limit) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

void PutText(QByteArray& bytes, const QByteArray& text) {
  PutU16(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.append(text);
}

// A text's UTF-8, at most limit bytes, cut at a character's start, never inside one.
QByteArray Utf8(const QString& text, qsizetype limit) {
  QByteArray utf8 = text.toUtf8();
  qsizetype size = std::min(utf8.size(), limit);
  while (size > 0 && size < utf8.size() && (static_cast<unsigned char>(utf8[size]) & 0xc0) == 0x80) --size;
  utf8.truncate(size);
  return utf8;
}

// A UTF-8 text as Utf8 wrote it: false for one longer than the limit or not UTF-8 as written.
bool TakeUtf8(Fields& f, qsizetype limit, QString& text) {
  QByteArray b;
  if (!f.Take(f.Number(2), b)) return false;
  text = QString::fromUtf8(b);
  return b.size() <= limit && text.toUtf8() == b;
}

// The device's section; empty when it names nothing (an index outside 0–100 % is none).
QByteArray DeviceSection(const SourceDevice& device) {
  const bool vfi = device.vfi && *device.vfi >= 0 && *device.vfi <= 100;
  if (device.manufacturer.isEmpty() && device.modelName.isEmpty() && device.softwareVersions.isEmpty() && !vfi)
    return {};
  QByteArray section;
  for (const QString& text : {device.manufacturer, device.modelName, device.softwareVersions})
    PutText(section, Utf8(text, kDeviceTextLimit));
  section.append(char(vfi ? 1 : 0));
  const double value = vfi ? *device.vfi : 0.0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(section, static_cast<std::uint32_t>(bits));
  PutU32(section, static_cast<std::uint32_t>(bits >> 32));
  return section;
}

// A device's section back: only the form DeviceSection writes.
bool ReadDeviceSection(const QByteArray& section, SourceDevice& device) {
  Fields d(section);
  bool utf8 = true;
  for (QString* text : {&device.manufacturer, &device.modelName, &device.softwareVersions})
    utf8 = TakeUtf8(d, kDeviceTextLimit, *text) && utf8;
  const std::uint32_t given = d.Number(1);
  const std::uint64_t bits = d.Number(4) | std::uint64_t(d.Number(4)) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  if (!d.AtEnd() || !utf8 || given > 1 || (given == 0 && bits != 0) || (given == 1 && !(value >= 0 && value <= 100)))
    return false;
  if (given == 1) device.vfi = value;
  return !device.Empty();
}

// The origin's sections; empty when it has none that can be written.
QByteArray Sections(const ExaminationOrigin& origin) {
  QByteArray sections;
  if (origin.booking) {
    const QByteArray accession = origin.booking->accessionNumber.toLatin1();
    const QByteArray uid = origin.booking->studyInstanceUid.toLatin1();
    if (Printable(accession, kAccessionLimit) && Printable(uid, kUidLimit)) {
      QByteArray booking;
      PutText(booking, accession);
      PutText(booking, uid);
      sections.append(kBookingTag);
      PutText(sections, booking);
    }
  }
  if (const QByteArray device = DeviceSection(origin.device); !device.isEmpty()) {
    sections.append(kDeviceTag);
    PutText(sections, device);
  }
  return sections;
}

enum class Kind { kRegular, kOther, kGone };

// The file's bytes, only when it is a regular file: a link is not followed and
// a pipe or a device is not opened for reading.
Kind ReadRegular(const QString& path, QByteArray& bytes) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? Kind::kOther : Kind::kGone;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Kind::kOther;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Kind::kOther;
  }
  bytes = file.read(kLargest + 1);
  return Kind::kRegular;
#else
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return Kind::kGone;
  if (info.isSymLink() || info.isShortcut() || info.isJunction() || !info.isFile()) return Kind::kOther;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Kind::kOther;
  bytes = file.read(kLargest + 1);
  return Kind::kRegular;
#endif
}

QString BaseName(std::int32_t patient, const ExaminationRecord& record) {
  // The series refuses two examinations of one test moment, so the moment names the file.
  const std::int64_t moment = CTorvaDataController::DateTimeKey(record).value_or(-1);
  return u"%1-%2"_s.arg(patient).arg(moment);
}

// A file this journal wrote for the entry: its base name, in the folder beside
// with a number of its own where the name was taken.
bool NameFits(const QString& name, const CollectedJournal::Entry& entry) {
  static const QRegularExpression numbered(u"^(.*)~[0-9]+\\.exam$"_s);
  const QString base = BaseName(entry.patient.number, entry.record);
  if (name == base + kSuffix) return true;
  const QRegularExpressionMatch m = numbered.match(name);
  return entry.aside && m.hasMatch() && m.captured(1) == base;
}

bool IsClinicFolder(const QString& name) {
  static const QRegularExpression form(u"^[0-9a-f]{32}$"_s);
  return form.match(name).hasMatch();
}

// A file the writer leaves only when it ended before the rename: never a whole
// examination the perimeter was told of.
bool IsWritersOwn(const QString& name) { return name.startsWith(u'.') && name.endsWith(u".new"_s); }

bool Tell(QString* why, const QString& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

CollectedJournal::CollectedJournal(const QString& clinicId) : CollectedJournal(clinicId, DefaultRoot()) {}

CollectedJournal::CollectedJournal(const QString& clinicId, const QString& root)
    : m_clinic(clinicId), m_root(root) {
  // A name that is no identity's (none yet) never reaches another folder.
  const QString folder = IsClinicFolder(clinicId) ? clinicId : u"ingen-klinikk"_s;
  m_folder = root + u'/' + folder;
  m_aside = m_folder + kAsideSuffix;
}

QString CollectedJournal::DefaultRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lumetra/innsamlet"_s;
}

QString CollectedJournal::PathOf(std::int32_t patient, const ExaminationRecord& record) const {
  return m_folder + u'/' + BaseName(patient, record) + kSuffix;
}

QByteArray CollectedJournal::Encode(const QString& clinic, const Patient& patient, const ExaminationRecord& record,
                                   const ExaminationOrigin& origin) {
  const QByteArray sections = Sections(origin);
  QByteArray bytes(sections.isEmpty() ? kMark : kOriginMark, sizeof kMark);
  bytes.append(clinic.toLatin1().leftJustified(kClinicSize, '\0', true));
  PutU32(bytes, static_cast<std::uint32_t>(patient.number));
  for (const QString& name : {patient.family, patient.given}) {
    QByteArray utf8 = name.toUtf8();
    // Cut at a character's start, never inside one.
    qsizetype size = std::min(utf8.size(), kNameLimit);
    while (size > 0 && size < utf8.size() && (static_cast<unsigned char>(utf8[size]) & 0xc0) == 0x80) --size;
    utf8.truncate(size);
    PutU16(bytes, static_cast<std::uint32_t>(utf8.size()));
    bytes.append(utf8);
  }
  const bool born = patient.born.isValid() && patient.born.year() >= 1 && patient.born.year() <= 9999;
  bytes.append(born ? patient.born.toString(u"yyyyMMdd"_s).toLatin1() : QByteArray("00000000"));
  bytes.append(reinterpret_cast<const char*>(&record), ExaminationRecord::kSize);
  bytes.append(sections);
  bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  return bytes;
}

bool CollectedJournal::Decode(const QByteArray& bytes, Entry& entry) {
  if (bytes.size() < kHashSize || bytes.size() > kLargest) return false;
  const QByteArray body = bytes.first(bytes.size() - kHashSize);
  if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.last(kHashSize)) return false;
  Fields f(body);
  QByteArray mark, clinic, born, record;
  if (!f.Take(sizeof kMark, mark)) return false;
  const bool withOrigin = std::memcmp(mark.constData(), kOriginMark, sizeof kMark) == 0;
  if (!withOrigin && std::memcmp(mark.constData(), kMark, sizeof kMark) != 0) return false;
  f.Take(kClinicSize, clinic);
  entry.clinic = QString::fromLatin1(clinic);
  entry.patient.number = static_cast<std::int32_t>(f.Number(4));
  bool utf8 = true;
  for (QString* name : {&entry.patient.family, &entry.patient.given}) {
    QByteArray b;
    f.Take(f.Number(2), b);
    *name = QString::fromUtf8(b);
    utf8 = utf8 && b.size() <= kNameLimit && name->toUtf8() == b;
  }
  f.Take(8, born);
  f.Take(ExaminationRecord::kSize, record);
  // Each known section once, in the order they are written; one at least.
  entry.origin = {};
  while (withOrigin && f.Ok() && !f.AtEnd()) {
    QByteArray tag, section;
    if (!f.Take(1, tag) || !entry.origin.device.Empty() || !f.Take(f.Number(2), section)) return false;
    if (tag[0] == kDeviceTag) {
      if (!ReadDeviceSection(section, entry.origin.device)) return false;
      continue;
    }
    if (tag[0] != kBookingTag || entry.origin.booking) return false;
    Fields b(section);
    QByteArray accession, uid;
    b.Take(b.Number(2), accession);
    b.Take(b.Number(2), uid);
    if (!b.AtEnd() || !Printable(accession, kAccessionLimit) || !Printable(uid, kUidLimit)) return false;
    entry.origin.booking = ExaminationOrigin::Booking{QString::fromLatin1(accession), QString::fromLatin1(uid)};
  }
  if (withOrigin && entry.origin.Empty()) return false;
  if (!f.AtEnd() || !utf8 || !IsClinicFolder(entry.clinic)) return false;
  entry.patient.born = born == "00000000" ? QDate() : QDate::fromString(QString::fromLatin1(born), u"yyyyMMdd"_s);
  if (born != "00000000" && !entry.patient.born.isValid()) return false;
  std::memcpy(&entry.record, record.constData(), ExaminationRecord::kSize);
  return true;
}

bool CollectedJournal::Write(const Patient& patient, const ExaminationRecord& record, QString* why) const {
  return Write(patient, record, ExaminationOrigin{}, why);
}

bool CollectedJournal::Write(const Patient& patient, const ExaminationRecord& record, const ExaminationOrigin& origin,
                             QString* why) const {
  if (!IsClinicFolder(m_clinic)) return Tell(why, UI_TR("Lumetra", "ingen klinikkdatabase er innlogget"));
  return PrivateFile::Write(PathOf(patient.number, record), Encode(m_clinic, patient, record, origin), true, why);
}

bool CollectedJournal::Contains(std::int32_t patient, const ExaminationRecord& record) const {
  return QFile::exists(PathOf(patient, record));
}

bool CollectedJournal::Remove(std::int32_t patient, const ExaminationRecord& record) const {
  const QString path = PathOf(patient, record);
  return !QFileInfo(path).exists() || QFile::remove(path);
}

std::vector<CollectedJournal::Found> CollectedJournal::ReadFolder(const QString& folder) const {
  std::vector<Found> found;
  const bool aside = folder == m_aside;
  const QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    if (IsWritersOwn(name)) continue;
    Found f;
    f.entry.name = name;
    f.entry.aside = aside;
    QByteArray bytes;
    const Kind kind = ReadRegular(folder + u'/' + name, bytes);
    if (kind == Kind::kGone) continue;  // removed while it was read: stored meanwhile
    if (kind == Kind::kOther) f.flaw = Flaw::kNotAFile;
    else if (!Decode(bytes, f.entry) || !NameFits(name, f.entry)) f.flaw = Flaw::kDamaged;
    else if (f.entry.clinic != m_clinic) f.flaw = Flaw::kOtherClinic;
    found.push_back(f);
  }
  // Readable ones by patient and test moment; the others after them by name.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    const bool ra = a.flaw == Flaw::kNone || a.flaw == Flaw::kOtherClinic;
    const bool rb = b.flaw == Flaw::kNone || b.flaw == Flaw::kOtherClinic;
    if (ra != rb) return ra;
    if (!ra) return false;
    const auto ka = CTorvaDataController::DateTimeKey(a.entry.record).value_or(-1);
    const auto kb = CTorvaDataController::DateTimeKey(b.entry.record).value_or(-1);
    return a.entry.patient.number != b.entry.patient.number ? a.entry.patient.number < b.entry.patient.number
                                                            : ka < kb;
  });
  return found;
}

std::vector<CollectedJournal::Entry> CollectedJournal::Waiting(std::int32_t patient) const {
  std::vector<Entry> entries;
  for (const Found& f : Read())
    if (f.Sound() && (patient < 0 || f.entry.patient.number == patient)) entries.push_back(f.entry);
  return entries;
}

bool CollectedJournal::SetAside(const QString& name, QString* why) const {
  if (!PrivateFile::MakeFolder(m_aside, why)) return false;
  const QString from = m_folder + u'/' + name;
  QString to = m_aside + u'/' + name;
  // A name taken there already (the same examination set aside before) gets a number.
  const QString stem = name.endsWith(kSuffix) ? name.chopped(kSuffix.size()) : name;
  for (int n = 2; QFileInfo(to).exists() || QFileInfo(to).isSymLink(); ++n)
    to = m_aside + u'/' + stem + u"~%1"_s.arg(n) + kSuffix;
  // A rename moves a link itself, never what it names.
  if (!QFile::rename(from, to)) return Tell(why, UI_TR("Lumetra", "%1 kunne ikke flyttes til %2").arg(from, m_aside));
  PrivateFile::SyncFolder(m_aside);
  PrivateFile::SyncFolder(m_folder);
  return true;
}

bool CollectedJournal::Discard(const QString& name, QString* why) const {
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".."_s)
    return Tell(why, UI_TR("Lumetra", "«%1» er ikke navnet på en fil som er lagt til side").arg(name));
  const QString path = m_aside + u'/' + name;
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return Tell(why, UI_TR("Lumetra", "%1 er ikke lagt til side").arg(name));
  const bool removed = info.isDir() && !info.isSymLink() ? QDir().rmdir(path) : QFile::remove(path);
  if (!removed) return Tell(why, UI_TR("Lumetra", "%1 kunne ikke fjernes").arg(path));
  PrivateFile::SyncFolder(m_aside);
  return true;
}

bool CollectedJournal::Forget(const Entry& entry) const {
  const QString path = (entry.aside ? m_aside : m_folder) + u'/' + entry.name;
  return !QFileInfo(path).exists() || QFile::remove(path);
}

std::vector<CollectedJournal::Elsewhere> CollectedJournal::OtherClinics() const {
  std::vector<Elsewhere> others;
  for (const QString& name : QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (name == m_clinic || name.endsWith(kAsideSuffix)) continue;
    if (IsClinicFolder(name)) {
      const int waiting = static_cast<int>(CollectedJournal(name, m_root).Read().size());
      if (waiting > 0) others.push_back({name, waiting, false});
      continue;
    }
    int waiting = 0;
    for (const QString& file : QDir(m_root + u'/' + name).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                     QDir::NoDotAndDotDot))
      waiting += !IsWritersOwn(file);
    if (waiting > 0) others.push_back({name, waiting, true});
  }
  return others;
}

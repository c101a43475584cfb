#include "platform/system/profilefile.h"

#include "platform/system/cp1252.h"
#include "platform/system/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaxProfileSize = 1 << 20;
const QByteArray kUtf8Bom = "\xEF\xBB\xBF";

// A profile's text is in one of two encodings: UTF-8 when the file says so (a
// byte order mark, or letters beyond ASCII that are valid UTF-8), else the
// Windows code page of the system's texts, in which profiles written on Windows
// are. A file of ASCII alone takes the platform's own: the code page on
// Windows, UTF-8 elsewhere.
enum class Encoding { kUtf8, kCp1252 };

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = decoder(bytes);
  return !decoder.hasError();
}

Encoding EncodingOf(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Bom)) return Encoding::kUtf8;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
#ifdef Q_OS_WIN
  if (ascii) return Encoding::kCp1252;
#else
  if (ascii) return Encoding::kUtf8;
#endif
  return IsValidUtf8(bytes) ? Encoding::kUtf8 : Encoding::kCp1252;
}

QString Decode(const QByteArray& bytes, Encoding encoding) {
  return encoding == Encoding::kUtf8 ? QString::fromUtf8(bytes) : FromCp1252(bytes);
}

// The bytes of the text, or nothing when the encoding lacks one of its characters.
std::optional<QByteArray> Encode(const QString& text, Encoding encoding) {
  if (encoding == Encoding::kUtf8) return text.toUtf8();
  QByteArray bytes = ToCp1252(text);
  if (FromCp1252(bytes) != text) return std::nullopt;
  return bytes;
}

// One line of the file: its bytes, its terminator as it was ("\r\n", "\n" or none
// on the last line) and its text.
struct Line {
  QByteArray bytes;
  QByteArray end;
  QString text;
};

struct Profile {
  bool text = true;  // false: the file is something else and is never written
  QByteArray bom;
  Encoding encoding = Encoding::kUtf8;
  std::vector<Line> lines;
};

bool LooksLikeText(const QByteArray& bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A;
  });
}

Profile Load(const QString& path) {
  Profile p;
  p.encoding = EncodingOf({});
  QFile file(path);
  if (!QFileInfo(path).exists()) return p;
  if (!QFileInfo(path).isFile() || file.size() > kMaxProfileSize || !file.open(QIODevice::ReadOnly)) {
    p.text = false;
    return p;
  }
  QByteArray bytes = file.readAll();
  p.text = LooksLikeText(bytes);
  if (!p.text) return p;
  p.encoding = EncodingOf(bytes);
  if (bytes.startsWith(kUtf8Bom)) {
    p.bom = kUtf8Bom;
    bytes.remove(0, kUtf8Bom.size());
  }
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype newline = bytes.indexOf('\n', at);
    const qsizetype next = newline < 0 ? bytes.size() : newline + 1;
    const qsizetype end = newline < 0 ? bytes.size() : newline > at && bytes[newline - 1] == '\r' ? newline - 1 : newline;
    Line line;
    line.bytes = bytes.mid(at, end - at);
    line.end = bytes.mid(end, next - end);
    line.text = Decode(line.bytes, p.encoding);
    p.lines.push_back(std::move(line));
    at = next;
  }
  return p;
}

// The section a line opens, or a null string when it opens none.
QString SectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (t.startsWith(u'[')) {
    const qsizetype end = t.indexOf(u']');
    if (end > 0) return t.mid(1, end - 1).trimmed();
  }
  return {};
}

bool KeyMatches(const QString& line, const QString& key, QString* value) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) return false;
  if (value) *value = line.mid(eq + 1).trimmed();
  return true;
}

QString ValueIn(const Profile& profile, const QString& section, const QString& key, const QString& fallback) {
  bool inSection = false;
  for (const Line& line : profile.lines) {
    const QString s = SectionOf(line.text);
    if (!s.isNull()) {
      inSection = s.compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    QString value;
    if (inSection && KeyMatches(line.text, key, &value)) {
      if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                                (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
      return value;
    }
  }
  return fallback;
}

// An integer from the leading digits (with an optional minus); the default when
// the key is missing, 0 when it holds no number.
int IntOf(const QString& text, int defaultValue) {
  qsizetype i = 0;
  const bool negative = text.startsWith(u'-');
  if (negative) i = 1;
  if (i >= text.size() || !text[i].isDigit()) return text.isNull() ? defaultValue : 0;
  long long value = 0;
  for (; i < text.size() && text[i].isDigit() && value < 10'000'000'000LL; ++i)
    value = value * 10 + text[i].digitValue();
  value = std::min<long long>(value, 2147483647LL);
  return static_cast<int>(negative ? -value : value);
}

// The terminator new lines get: the file's first, else the platform's habit for profiles.
QByteArray NewLineOf(const Profile& profile) {
  for (const Line& line : profile.lines)
    if (!line.end.isEmpty()) return line.end;
  return "\r\n";
}

void Insert(Profile& profile, std::size_t at, const QString& text, const QByteArray& bytes) {
  const QByteArray newLine = NewLineOf(profile);
  if (at > 0 && profile.lines[at - 1].end.isEmpty()) profile.lines[at - 1].end = newLine;
  profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{bytes, newLine, text});
}

// Sets the key in its section, replacing its line or adding one after the
// section's last line that is not blank; every other line keeps its bytes.
bool SetIn(Profile& profile, const QString& section, const QString& key, const QString& value) {
  const QString entry = key + u'=' + value;
  const std::optional<QByteArray> bytes = Encode(entry, profile.encoding);
  if (!bytes) return false;
  std::optional<std::size_t> lastInSection;
  bool inSection = false;
  for (std::size_t i = 0; i < profile.lines.size(); ++i) {
    Line& line = profile.lines[i];
    const QString s = SectionOf(line.text);
    if (!s.isNull()) {
      if (inSection) break;
      inSection = s.compare(section, Qt::CaseInsensitive) == 0;
      if (inSection) lastInSection = i;
      continue;
    }
    if (!inSection) continue;
    if (!line.text.trimmed().isEmpty()) lastInSection = i;
    if (KeyMatches(line.text, key, nullptr)) {
      line.bytes = *bytes;
      line.text = entry;
      return true;
    }
  }
  if (lastInSection) {
    Insert(profile, *lastInSection + 1, entry, *bytes);
    return true;
  }
  const QString header = u'[' + section + u']';
  const std::optional<QByteArray> headerBytes = Encode(header, profile.encoding);
  if (!headerBytes) return false;
  Insert(profile, profile.lines.size(), header, *headerBytes);
  Insert(profile, profile.lines.size(), entry, *bytes);
  return true;
}

}  // namespace

QString ProfileFile::DefaultPath() {
  const QString env = qEnvironmentVariable("LUMETRA_PROFILE");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         u"/Lumetra/XYZXYZ.INI"_s;
}

bool ProfileFile::IsTextProfile(const QString& path) { return Load(path).text; }

QString ProfileFile::GetString(const QString& path, const QString& section, const QString& key,
                               const QString& defaultValue) {
  return ValueIn(Load(path), section, key, defaultValue);
}

int ProfileFile::GetInt(const QString& path, const QString& section, const QString& key,
                        int defaultValue) {
  return IntOf(GetString(path, section, key), defaultValue);
}

std::vector<int> ProfileFile::GetInts(const QString& path, const QString& section, const QStringList& keys,
                                      int defaultValue) {
  const Profile profile = Load(path);
  std::vector<int> values;
  for (const QString& key : keys) values.push_back(IntOf(ValueIn(profile, section, key, {}), defaultValue));
  return values;
}

bool ProfileFile::WriteString(const QString& path, const QString& section, const QString& key,
                              const QString& value) {
  return WriteStrings(path, section, {{key, value}});
}

bool ProfileFile::WriteStrings(const QString& path, const QString& section,
                               const QList<QPair<QString, QString>>& entries) {
  Profile profile = Load(path);
  if (!profile.text) return false;
  for (const auto& [key, value] : entries) {
    // A line break in a value would make lines of its own.
    if (key.contains(u'\n') || key.contains(u'\r') || value.contains(u'\n') || value.contains(u'\r') ||
        !SetIn(profile, section, key, value))
      return false;
  }
  QByteArray bytes = profile.bom;
  for (const Line& line : profile.lines) bytes += line.bytes + line.end;
  // The profile names the database the password goes to: the user's alone.
  return PrivateFile::Write(path, bytes, true);
}

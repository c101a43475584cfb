#include "platform/system/profilefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  text.replace(u"\r\n"_s, u"\n"_s);
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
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

}  // namespace

QString ProfileFile::DefaultPath() {
  const QString env = qEnvironmentVariable("LUMETRA_PROFILE");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         u"/Lumetra/XYZXYZ.INI"_s;
}

namespace {

QString ValueIn(const QStringList& lines, const QString& section, const QString& key, const QString& fallback) {
  bool inSection = false;
  for (const QString& line : lines) {
    const QString s = SectionOf(line);
    if (!s.isNull()) {
      inSection = s.compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    QString value;
    if (inSection && KeyMatches(line, key, &value)) {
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

// Sets the key in the lines, replacing it in its section or adding it there.
void SetIn(QStringList& lines, const QString& section, const QString& key, const QString& value) {
  const QString entry = key + u'=' + value;
  qsizetype sectionLine = -1;
  qsizetype lastInSection = -1;
  bool inSection = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString s = SectionOf(lines[i]);
    if (!s.isNull()) {
      if (inSection) break;
      inSection = s.compare(section, Qt::CaseInsensitive) == 0;
      if (inSection) sectionLine = lastInSection = i;
      continue;
    }
    if (!inSection) continue;
    if (!lines[i].trimmed().isEmpty()) lastInSection = i;
    if (KeyMatches(lines[i], key, nullptr)) {
      lines[i] = entry;
      return;
    }
  }
  if (sectionLine >= 0) lines.insert(lastInSection + 1, entry);
  else lines << u'[' + section + u']' << entry;
}

}  // namespace

QString ProfileFile::GetString(const QString& path, const QString& section, const QString& key,
                               const QString& defaultValue) {
  return ValueIn(ReadLines(path), section, key, defaultValue);
}

int ProfileFile::GetInt(const QString& path, const QString& section, const QString& key,
                        int defaultValue) {
  return IntOf(GetString(path, section, key), defaultValue);
}

std::vector<int> ProfileFile::GetInts(const QString& path, const QString& section, const QStringList& keys,
                                      int defaultValue) {
  const QStringList lines = ReadLines(path);
  std::vector<int> values;
  for (const QString& key : keys) values.push_back(IntOf(ValueIn(lines, section, key, {}), defaultValue));
  return values;
}

bool ProfileFile::WriteString(const QString& path, const QString& section, const QString& key,
                              const QString& value) {
  return WriteStrings(path, section, {{key, value}});
}

bool ProfileFile::WriteStrings(const QString& path, const QString& section,
                               const QList<QPair<QString, QString>>& entries) {
  QStringList lines = ReadLines(path);
  for (const auto& [key, value] : entries) SetIn(lines, section, key, value);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
  return file.commit();
}

// A profile file of any bytes: reading keys never fails; writing one key changes
// that key alone, keeps the other bytes and reads back; a refused write changes nothing.
#include "platform/system/profilefile.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QString g_path;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void WriteFile(const QByteArray& bytes) {
  QFile f(g_path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) Finding("cannot write");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  static QTemporaryDir dir;
  g_path = dir.filePath(u"XYZXYZ.INI"_s);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  WriteFile(bytes);
  const QStringList keys = {u"instType"_s, u"RsPort"_s, u"Handshake"_s, u"Baudrate"_s};
  const std::vector<int> before = ProfileFile::GetInts(g_path, u"Perimetri"_s, keys, -1);
  const QString other = ProfileFile::GetString(g_path, u"Perimetri"_s, u"DataFormatLang"_s, u"none"_s);
  const bool hadSection = bytes.toLower().contains("lum");
  if (!ProfileFile::WriteString(g_path, u"LUM"_s, u"IPAddr"_s, u"sqlite:/data/klinikk.db"_s)) {
    QFile f(g_path);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes) Finding("a refused write changed the file");
    return 0;
  }
  if (!hadSection) {  // the section is added at the end: everything before keeps its bytes
    QFile f(g_path);
    if (!f.open(QIODevice::ReadOnly) || !f.readAll().startsWith(bytes)) Finding("a write changed other bytes");
  }
  if (ProfileFile::GetString(g_path, u"lum"_s, u"ipaddr"_s) != u"sqlite:/data/klinikk.db"_s)
    Finding("the written key does not read back");
  if (ProfileFile::GetInts(g_path, u"Perimetri"_s, keys, -1) != before ||
      ProfileFile::GetString(g_path, u"Perimetri"_s, u"DataFormatLang"_s, u"none"_s) != other)
    Finding("a write changed another section");
  return 0;
}

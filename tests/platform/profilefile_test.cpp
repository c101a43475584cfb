#include "platform/system/profilefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// A write changes the one line of its key (or adds one) and keeps every other
// byte; the text is read and written in the file's own encoding.
TEST(ProfileFile, AWriteKeepsTheRestByteForByteInTheFilesEncoding) {
  struct Case {
    const char* what;
    QByteArray before;
    QString section, key, value;
    QByteArray after;
    QString readKey, read;  // a key of the file and its text after the write
  };
  const std::vector<Case> cases = {
      {"Windows-1252 letters of another section", "[Avdeling]\r\nNavn=\xD8yeklinikken \xC6rlig\r\n[LUM]\r\nIPAddr=old\r\n",
       u"LUM"_s, u"IPAddr"_s, u"sqlite:/data/k.db"_s,
       "[Avdeling]\r\nNavn=\xD8yeklinikken \xC6rlig\r\n[LUM]\r\nIPAddr=sqlite:/data/k.db\r\n", u"Navn"_s,
       u"Øyeklinikken Ærlig"_s},
      {"a new value in Windows-1252", "[Avdeling]\r\nNavn=\xD8ye\r\n", u"Avdeling"_s, u"Sted"_s, u"Tromsø"_s,
       "[Avdeling]\r\nNavn=\xD8ye\r\nSted=Troms\xF8\r\n", u"Sted"_s, u"Tromsø"_s},
      {"UTF-8 stays UTF-8", "[Avdeling]\nNavn=\xC3\x98ye\n", u"Avdeling"_s, u"Sted"_s, u"Tromsø"_s,
       "[Avdeling]\nNavn=\xC3\x98ye\nSted=Troms\xC3\xB8\n", u"Navn"_s, u"Øye"_s},
      {"byte order mark, no final line break, blanks kept",
       "\xEF\xBB\xBF[LUM]\nIPAddr = x  \n\n[Perimetri]\nRsPort=1", u"Perimetri"_s, u"Baudrate"_s, u"9600"_s,
       "\xEF\xBB\xBF[LUM]\nIPAddr = x  \n\n[Perimetri]\nRsPort=1\nBaudrate=9600\n", u"IPAddr"_s, u"x"_s},
      {"mixed line ends stay as they were", "[A]\r\nk=1\n[B]\r\n", u"B"_s, u"k"_s, u"2"_s,
       "[A]\r\nk=1\n[B]\r\nk=2\r\n", u"k"_s, u"1"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
    Write(ini, c.before);
    ASSERT_TRUE(ProfileFile::WriteString(ini, c.section, c.key, c.value));
    EXPECT_EQ(Read(ini), c.after);
    EXPECT_EQ(ProfileFile::GetString(ini, c.section, c.key), c.value);
    const QString readSection = c.readKey == u"IPAddr"_s ? u"LUM"_s : c.readKey == u"k"_s ? u"A"_s : u"Avdeling"_s;
    EXPECT_EQ(ProfileFile::GetString(ini, readSection, c.readKey), c.read);
  }
}

// A file that is not a text profile is never written: the write fails and the
// file keeps every byte. So does a value the file's code page cannot hold, or
// one that would make lines of its own.
TEST(ProfileFile, WhatCannotBeWrittenLeavesTheFileAsItWas) {
  QTemporaryDir dir;
  const QString database = dir.filePath(u"klinikk.db"_s);
  QByteArray sqlite("SQLite format 3\0", 16);
  sqlite += QByteArray(4080, '\0') + "[LUM]\nIPAddr=x\n";
  const QString cp1252 = dir.filePath(u"cp1252.ini"_s);
  const QByteArray profile = "[Avdeling]\r\nNavn=\xD8ye\r\n";
  struct Case {
    const char* what;
    QString path;
    QByteArray bytes;
    QString value;
  };
  const std::vector<Case> cases = {
      {"a database file", database, sqlite, u"sqlite:/x.db"_s},
      {"binary bytes", dir.filePath(u"binary.ini"_s), QByteArray("[LUM]\r\n\x01\x02\x7f\x00", 11), u"v"_s},
      {"a letter Windows-1252 lacks", cp1252, profile, u"Жуков"_s},
      {"a line break in the value", cp1252, profile, u"a\r\n[LUM]\r\nIPAddr=evil"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.path, c.bytes);
    EXPECT_FALSE(ProfileFile::WriteString(c.path, u"LUM"_s, u"IPAddr"_s, c.value));
    EXPECT_EQ(Read(c.path), c.bytes);
  }
  EXPECT_FALSE(ProfileFile::IsTextProfile(database));
  EXPECT_FALSE(ProfileFile::IsTextProfile(dir.path()));  // a folder
  EXPECT_TRUE(ProfileFile::IsTextProfile(cp1252));
  EXPECT_TRUE(ProfileFile::IsTextProfile(dir.filePath(u"missing.ini"_s)));
  EXPECT_FALSE(ProfileFile::WriteString(dir.path(), u"LUM"_s, u"IPAddr"_s, u"x"_s));
}

#include "exam/collectedjournal.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kOurs = u"0000000000000000000000000000000a"_s;
const QString kOther = u"0000000000000000000000000000000b"_s;
const QString kEmpty = u"0000000000000000000000000000000c"_s;

ExaminationRecord Exam(int day) {
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfTestDateYear = 2026;
  r.TestIdfTestDateMonth = 12;
  r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
  r.TestIdfTestTimeHour = 10;
  return r;
}

bool Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

}  // namespace

// What waits for others on this machine is told of, clinic by clinic, with the
// folders of an earlier Lumetra (named by connect identifier) among them; the
// clinic's own folder, folders set aside, empty ones and a writer's unfinished
// files are not.
TEST(CollectedJournalElsewhere, OtherClinicsAndOlderFoldersAreCountedNothingElse) {
  QTemporaryDir root;
  const CollectedJournal ours(kOurs, root.path()), other(kOther, root.path()), empty(kEmpty, root.path());
  ASSERT_TRUE(ours.Write({1, u"HANSEN"_s, u"OLE"_s, QDate(1950, 3, 1)}, Exam(1)));
  ASSERT_TRUE(other.Write({1, u"NILSEN"_s, u"KARI"_s, {}}, Exam(1)));
  ASSERT_TRUE(other.Write({2, u"BERG"_s, u"LIV"_s, {}}, Exam(2)));
  ASSERT_TRUE(QDir().mkpath(empty.Folder()));
  ASSERT_TRUE(Touch(empty.AsideFolder() + u"/1-1.exam"_s));  // set aside there: the other clinic's own business
  ASSERT_TRUE(Touch(empty.Folder() + u"/.1-2.exam.new"_s));  // a write that ended before its rename
  const QString older = u"5d41402abc4b2a76b9719d91"_s;     // an earlier Lumetra's folder
  ASSERT_TRUE(Touch(root.filePath(older + u"/1-7.exam"_s)));

  const std::vector<CollectedJournal::Elsewhere> found = ours.OtherClinics();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].clinic, kOther);
  EXPECT_EQ(found[0].waiting, 2);
  EXPECT_FALSE(found[0].olderForm);
  EXPECT_EQ(found[1].clinic, older);
  EXPECT_EQ(found[1].waiting, 1);
  EXPECT_TRUE(found[1].olderForm);
}

// Without a clinic logged in to nothing is written, and no folder of a clinic is reached.
TEST(CollectedJournalElsewhere, NoClinicWritesNothing) {
  QTemporaryDir root;
  const CollectedJournal none(QString(), root.path());
  QString why;
  EXPECT_FALSE(none.Write({1, u"HANSEN"_s, u"OLE"_s, {}}, Exam(1), &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_TRUE(QDir(root.path()).isEmpty());
  const CollectedJournal climbing(u"../x"_s, root.path());
  EXPECT_EQ(QFileInfo(climbing.Folder()).path(), root.path());
}

// The device a received instance named is in its file after the record, under
// the other mark, as the literal below lays it out; a file of the first form
// (no device) reads as before. Only the form the journal writes is read back:
// a device with nothing in it, a flag other than 0 or 1, an index outside 0–100 %.
TEST(CollectedJournalDevice, TheDeviceIsKeptInTheFileAfterTheRecordAndReadBack) {
  const CollectedJournal::Patient patient{1, u"HANSEN"_s, u"OLE"_s, QDate(1950, 3, 1)};
  const SourceDevice device{u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, 88.5};
  const QByteArray file = CollectedJournal::Encode(kOurs, patient, Exam(1), device);
  EXPECT_EQ(file.left(8), "LUMJRNL3");
  // Three texts (16-bit length, UTF-8), the flag and 88.5 as an IEEE double, little-endian.
  const QByteArray tail = QByteArray::fromHex("1100") + "Nordlys Optikk AS" + QByteArray::fromHex("0c00") +
                          "Feltm\xc3\xa5ler 9" + QByteArray::fromHex("0300") + "7.1" +
                          QByteArray::fromHex("01" "0000000000205640");
  EXPECT_EQ(file.mid(file.size() - 32 - tail.size(), tail.size()).toHex(), tail.toHex());
  CollectedJournal::Entry entry;
  ASSERT_TRUE(CollectedJournal::Decode(file, entry));
  EXPECT_EQ(entry.device, device);
  EXPECT_EQ(entry.patient.family, u"HANSEN"_s);

  // Without a device: the first form, and no device read back.
  const QByteArray plain = CollectedJournal::Encode(kOurs, patient, Exam(1));
  EXPECT_EQ(plain.left(8), "LUMJRNL2");
  EXPECT_EQ(plain.size(), file.size() - tail.size());
  ASSERT_TRUE(CollectedJournal::Decode(plain, entry));
  EXPECT_TRUE(entry.device.Empty());

  // A body changed in the device's part, its checksum made to hold again.
  auto rehashed = [](QByteArray body) {
    body.chop(32);
    return body;
  };
  const qsizetype flag = file.size() - 32 - 9;
  struct Case {
    const char* what;
    QByteArray body;
  } cases[] = {
      {"flag 2", rehashed(file).replace(flag, 1, "\x02")},
      {"no index given but its bytes set", rehashed(file).replace(flag, 1, QByteArray(1, '\0'))},
      {"an index of 100.5 %", rehashed(file).replace(flag + 1, 8, QByteArray::fromHex("0000000000205940"))},
      {"an index that is not a number", rehashed(file).replace(flag + 1, 8, QByteArray::fromHex("000000000000f87f"))},
      {"a device with nothing in it", rehashed(CollectedJournal::Encode(kOurs, patient, Exam(1)))
                                          .replace(0, 8, "LUMJRNL3")
                                          .append(QByteArray::fromHex("000000000000" "00" "0000000000000000"))},
      {"a cut index", rehashed(file).chopped(1)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.body.append(QCryptographicHash::hash(c.body, QCryptographicHash::Sha256));
    EXPECT_FALSE(CollectedJournal::Decode(c.body, entry));
  }
}

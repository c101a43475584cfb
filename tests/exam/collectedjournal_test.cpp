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

// An examination made for a worklist booking keeps the booking in its file: the
// second mark, and after the record the booking's section (tag 'B', its length,
// then the Accession Number and the Study Instance UID each after its length, all
// little-endian), read back as written. Without a booking the file is of the first
// form, byte for byte as before.
TEST(CollectedJournalOrigin, TheBookingTravelsInTheFileAndOnlyTheFormWrittenIsRead) {
  QTemporaryDir root;
  const CollectedJournal journal(kOurs, root.path());
  const CollectedJournal::Patient patient{1, u"HANSEN"_s, u"OLE"_s, QDate(1950, 3, 1)};
  const ExaminationOrigin booked{ExaminationOrigin::Booking{u"0000001500000001"_s, u"2.25.1234"_s}};
  ASSERT_TRUE(journal.Write(patient, Exam(1), booked));
  ASSERT_TRUE(journal.Write(patient, Exam(2)));
  const std::vector<CollectedJournal::Entry> waiting = journal.Waiting();
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].origin, booked);
  EXPECT_TRUE(waiting[1].origin.Empty());

  QFile file(journal.Folder() + u'/' + waiting[0].name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  constexpr qsizetype kHead = 65, kRecord = 15200, kHash = 32;
  EXPECT_EQ(bytes.left(8), QByteArray("LUMJRNL3"));
  const QByteArray section = QByteArray::fromHex("42" "1d00" "1000" "30303030303031353030303030303031" "0900"
                                                 "322e32352e31323334");
  EXPECT_EQ(bytes.mid(kHead + kRecord, bytes.size() - kHead - kRecord - kHash).toHex(), section.toHex());
  QFile plain(journal.Folder() + u'/' + waiting[1].name);
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  const QByteArray plainBytes = plain.readAll();
  EXPECT_EQ(plainBytes.left(8), QByteArray("LUMJRNL2"));
  EXPECT_EQ(plainBytes.size(), kHead + kRecord + kHash);

  // Sections the writer does not write are not read: the checksum made to agree each time.
  const QByteArray body = bytes.first(kHead + kRecord);
  const auto with = [](const QByteArray& b) -> QByteArray {
    return b + QCryptographicHash::hash(b, QCryptographicHash::Sha256);
  };
  const struct {
    const char* what;
    QByteArray bytes;
  } refused[] = {
      {"second form, no section", with(body)},
      {"first form with a section", with(QByteArray("LUMJRNL2") + body.mid(8) + section)},
      {"the booking twice", with(body + section + section)},
      {"an unknown tag", with(body + QByteArray("Z") + section.mid(1))},
      {"a section cut short", with(body + section.chopped(1))},
      {"a space in the Accession Number",
       with(body + QByteArray::fromHex("42" "1d00" "1000" "30303030303031353030303030303020" "0900"
                                       "322e32352e31323334"))},
      {"an empty Study Instance UID",
       with(body + QByteArray::fromHex("42" "1400" "1000" "30303030303031353030303030303031" "0000"))},
  };
  for (const auto& c : refused) {
    CollectedJournal::Entry entry;
    EXPECT_FALSE(CollectedJournal::Decode(c.bytes, entry)) << c.what;
  }
  CollectedJournal::Entry entry;
  ASSERT_TRUE(CollectedJournal::Decode(bytes, entry));
  EXPECT_EQ(CollectedJournal::Encode(entry.clinic, entry.patient, entry.record, entry.origin), bytes);
}

// The device a received instance named travels in its file as a section of its
// own after the booking's (tag 'D', its length, then the Manufacturer, Model Name
// and Software Versions each after its length in UTF-8, the index's flag and the
// index as an IEEE double, all little-endian), read back as written; only the
// form written is read.
TEST(CollectedJournalOrigin, TheDeviceTravelsInTheFileAfterTheBooking) {
  const CollectedJournal::Patient patient{1, u"HANSEN"_s, u"OLE"_s, QDate(1950, 3, 1)};
  ExaminationOrigin received;
  received.device = {u"Nordlys Optikk AS"_s, u"Feltmåler 9"_s, u"7.1"_s, 88.5};
  const QByteArray bytes = CollectedJournal::Encode(kOurs, patient, Exam(1), received);
  constexpr qsizetype kHead = 65, kRecord = 15200, kHash = 32;
  EXPECT_EQ(bytes.left(8), QByteArray("LUMJRNL3"));
  const QByteArray device = QByteArray::fromHex("44" "2f00" "1100") + "Nordlys Optikk AS" + QByteArray::fromHex("0c00") +
                            "Feltm\xc3\xa5ler 9" + QByteArray::fromHex("0300") + "7.1" +
                            QByteArray::fromHex("01" "0000000000205640");
  EXPECT_EQ(bytes.mid(kHead + kRecord, bytes.size() - kHead - kRecord - kHash).toHex(), device.toHex());
  CollectedJournal::Entry entry;
  ASSERT_TRUE(CollectedJournal::Decode(bytes, entry));
  EXPECT_EQ(entry.origin, received);

  // With a booking too: the booking's section first.
  ExaminationOrigin both = received;
  both.booking = ExaminationOrigin::Booking{u"0000001500000001"_s, u"2.25.1234"_s};
  const QByteArray booked = CollectedJournal::Encode(kOurs, patient, Exam(1), both);
  EXPECT_EQ(booked.mid(booked.size() - kHash - device.size(), device.size()).toHex(), device.toHex());
  ASSERT_TRUE(CollectedJournal::Decode(booked, entry));
  EXPECT_EQ(entry.origin, both);

  const QByteArray body = bytes.first(kHead + kRecord);
  const QByteArray booking = booked.mid(kHead + kRecord, booked.size() - kHead - kRecord - kHash - device.size());
  const auto with = [](QByteArray b) -> QByteArray { return b + QCryptographicHash::hash(b, QCryptographicHash::Sha256); };
  const qsizetype flag = device.size() - 9;
  const struct {
    const char* what;
    QByteArray bytes;
  } refused[] = {
      {"the index's flag 2", with(body + QByteArray(device).replace(flag, 1, "\x02"))},
      {"no index given but its bytes set", with(body + QByteArray(device).replace(flag, 1, QByteArray(1, '\0')))},
      {"an index of 100.5 %", with(body + QByteArray(device).replace(flag + 1, 8, QByteArray::fromHex("0000000000205940")))},
      {"an index that is not a number",
       with(body + QByteArray(device).replace(flag + 1, 8, QByteArray::fromHex("000000000000f87f")))},
      {"a device that names nothing", with(body + QByteArray::fromHex("44" "0f00" "0000" "0000" "0000" "00" "0000000000000000"))},
      {"the device before the booking", with(body + device + booking)},
      {"the device twice", with(body + device + device)},
      {"a device cut short", with(body + device.chopped(1))},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(CollectedJournal::Decode(c.bytes, entry)) << c.what;
  }
}

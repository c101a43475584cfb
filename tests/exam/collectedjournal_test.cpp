#include "exam/collectedjournal.h"

#include <gtest/gtest.h>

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

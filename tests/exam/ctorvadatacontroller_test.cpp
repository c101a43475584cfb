/*
 * Checks how CTorvaDataController lays a series of examinations out in rows of two entries: row n
 * holds 2n-1 for the left eye and 2n for the right, and a half without an examination stays empty.
 * Most tests fill a fresh controller through Add, TryAdd or TryAddBatch, then compare the numbers
 * it gave with hand-worked or recomputed ones. Items keep their order of arrival, while entry
 * numbers follow the test moments, so a single addition or removal can renumber the items around
 * it. Lookups go by entry number, ItemAt by item index. The later tests drive the same rules with
 * random series and with series near the row limit.
 */
#include "exam/ctorvadatacontroller.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The record's eye codes. L takes the odd entry of a row and R the even one; any other code gets
// entry number 0 and no row.
constexpr char L = 'S';
constexpr char R = 'D';

// The entry number of every item, in item order.
std::vector<int> EntryNumbers(const CTorvaDataController& c) {
  // An item without a row contributes 0, so the result has one number per item and can be compared
  // by position.
  std::vector<int> numbers;
  for (int i = 0; i < c.ItemCount(); ++i) numbers.push_back(c.ItemAt(i).record.EntryNumber);
  return numbers;
}

// Six examinations a to f on three days, both eyes, added in that order.
void AddExample(CTorvaDataController& c) {
  // A failed ASSERT in this helper ends only the helper, and the calling test goes on with a
  // shorter series. The -1 is the number of an examination not yet stored.
  ASSERT_TRUE(c.Add(MakeExam({L, 2010, 3, 1, 10, 0}), -1));   // a
  ASSERT_TRUE(c.Add(MakeExam({R, 2010, 3, 1, 10, 20}), -1));  // b
  ASSERT_TRUE(c.Add(MakeExam({R, 2011, 5, 2, 9, 0}), -1));    // c
  ASSERT_TRUE(c.Add(MakeExam({L, 2011, 5, 3, 9, 0}), -1));    // d
  ASSERT_TRUE(c.Add(MakeExam({L, 2011, 5, 3, 9, 30}), -1));   // e
  ASSERT_TRUE(c.Add(MakeExam({R, 2011, 5, 3, 9, 40}), -1));   // f
}

}  // namespace

// In order of moment the rows are a+b, c, d and e+f. Entry 3 is empty because c is a right eye
// alone on its day. Entry 6 is empty because the examination after d is e, another left, which
// starts a row of its own.
TEST(SeriesController, WorkedExampleFormsFourRows) {
  CTorvaDataController c;
  AddExample(c);
  EXPECT_EQ(c.GetEntryCount(), 8);
  EXPECT_EQ(EntryNumbers(c), (std::vector<int>{1, 2, 4, 5, 7, 8}));
  EXPECT_EQ(c.FindItem(3), -1);
  EXPECT_EQ(c.FindItem(6), -1);
  EXPECT_EQ(c.FindItem(5), 3);  // d
  EXPECT_EQ(c.GetCurrentEntry(), -1);
}

TEST(SeriesController, PairsOnlyNeighboursOfTheSameDay) {
  struct Case {
    const char* name;
    std::vector<ExamSpec> exams;  // in order of arrival
    std::vector<int> entries;     // entry number of each, same order
    int count;
  };
  // Two examinations share a row when they follow each other directly in time, lie on the same
  // calendar date and are of different eyes. In "left, left, right" the first left has a left
  // after it and stays alone in row 1 (entry 1), and the second pairs with the right in row 2
  // (entries 3 and 4).
  const std::vector<Case> cases = {
      {"right before left on one day", {{R, 2020, 6, 1, 9, 0}, {L, 2020, 6, 1, 9, 30}}, {2, 1}, 2},
      {"left, left, right",
       {{L, 2020, 6, 1, 9, 0}, {L, 2020, 6, 1, 9, 10}, {R, 2020, 6, 1, 9, 20}}, {1, 3, 4}, 4},
      {"left then right the next day", {{L, 2020, 6, 1, 9, 0}, {R, 2020, 6, 2, 9, 0}}, {1, 4}, 4},
      {"across midnight", {{L, 2020, 12, 31, 23, 59, 59}, {R, 2021, 1, 1, 0, 0, 0}}, {1, 4}, 4},
      {"arrival order does not matter",
       {{R, 2021, 1, 1, 8, 0}, {L, 2020, 1, 1, 8, 0}, {L, 2021, 1, 1, 8, 5}}, {4, 1, 3}, 4},
      {"two rights", {{R, 2020, 6, 1, 9, 0}, {R, 2020, 6, 1, 9, 1}}, {2, 4}, 4},
      {"another eye code between left and right takes no row but breaks the pair",
       {{L, 2020, 6, 1, 9, 0}, {'X', 2020, 6, 1, 9, 5}, {R, 2020, 6, 1, 9, 10}}, {1, 0, 4}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTorvaDataController c;
    // Asserted one by one, since a refused examination would shift the positions that k.entries
    // relies on.
    for (const ExamSpec& s : k.exams) ASSERT_TRUE(c.Add(MakeExam(s), -1));
    EXPECT_EQ(EntryNumbers(c), k.entries);
    EXPECT_EQ(c.GetEntryCount(), k.count);
  }
}

TEST(SeriesController, ItemWithoutEyeCodeIsHeldButNeverFound) {
  CTorvaDataController c;
  ASSERT_TRUE(c.Add(MakeExam({'?', 2020, 1, 1, 8, 0}), -1));
  EXPECT_EQ(c.ItemCount(), 1);
  EXPECT_EQ(c.GetEntryCount(), 0);
  EXPECT_TRUE(c.HasUnstored());
  // 0 matters here: it is the number an item without a row carries, and a lookup must not match
  // it.
  for (int entry : {-1, 0, 1, 2, 1000}) EXPECT_EQ(c.FindItem(entry), -1) << entry;
}

// Add returns true for an invalid moment even though nothing is added. The refusal shows only in
// the message and in the unchanged item count.
TEST(SeriesController, InvalidTestMomentIsRefusedWithTheStoredNumbers) {
  // Each row breaks one limit: 1900 is no leap year (divisible by 100 but not by 400), year 99
  // lies just below the lowest year taken and 10000 just above the highest, and hour 24 and second
  // 60 are one too many.
  const std::vector<ExamSpec> bad = {
      {L, 2010, 2, 30, 10, 0, 0},  {L, 99, 5, 1, 10, 0, 0},      {L, 2010, 5, 1, 24, 0, 0},
      {L, 2010, 5, 1, 10, -1, 0},  {L, 2010, -5, 1, 10, 0, 0},   {L, 2010, 13, 1, 10, 0, 0},
      {L, 2010, 4, 31, 10, 0, 0},  {L, 1900, 2, 29, 10, 0, 0},   {L, 2010, 5, 1, 10, 0, 60},
      {L, 10000, 1, 1, 0, 0, 0},   {L, 2010, 5, 0, 10, 0, 0},
  };
  for (const ExamSpec& s : bad) {
    // Built from the raw numbers, so month 13 must appear as 13 and not be carried over into the
    // next year.
    const QString text =
        QString::asprintf("Date Error Year=%d, Month=%d, Day=%d, Hour=%d, Minute=%d, Sec=%d",
                          s.year, s.month, s.day, s.hour, s.minute, s.second);
    SCOPED_TRACE(text.toStdString());
    ScriptedResponder responder;
    responder.Expect(text);
    CTorvaDataController c;
    EXPECT_TRUE(c.Add(MakeExam(s), -1));
    EXPECT_EQ(c.ItemCount(), 0);
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(responder.Messages()[0].buttons, MsgButtons::Ok);
  }

  CTorvaDataController c;  // the edges of the calendar are valid
  EXPECT_TRUE(c.Add(MakeExam({L, 100, 1, 1, 0, 0, 0}), -1));
  EXPECT_TRUE(c.Add(MakeExam({L, 9999, 12, 31, 23, 59, 59}), -1));
  EXPECT_TRUE(c.Add(MakeExam({L, 2000, 2, 29, 12, 0, 0}), -1));
  EXPECT_EQ(c.ItemCount(), 3);
}

TEST(SeriesController, DuplicateToTheSecondIsRefusedOneSecondApartIsNot) {
  CTorvaDataController c;
  ASSERT_TRUE(c.Add(MakeExam({L, 2015, 8, 30, 14, 5, 10}), 7));
  // The key is the moment alone, without the eye. Unlike an invalid moment, a duplicate makes Add
  // return false.
  EXPECT_FALSE(c.Add(MakeExam({R, 2015, 8, 30, 14, 5, 10}), -1));  // other eye, same moment
  EXPECT_EQ(c.ItemCount(), 1);
  EXPECT_TRUE(c.Add(MakeExam({R, 2015, 8, 30, 14, 5, 11}), -1));
  EXPECT_EQ(c.ItemCount(), 2);
  // The left at 14:05:10 and the right at 14:05:11 are neighbours on one day and share row 1.
  EXPECT_EQ(c.GetEntryCount(), 2);
}

TEST(SeriesController, UpperSlotBytesSurviveAddAndCopyRecord) {
  ExaminationRecord r = MakeExam({R, 2012, 1, 2, 3, 4, 5});
  // The eye code is read as the low 16 bits of its slot, so a byte in the upper half must neither
  // change the eye nor get lost.
  BytesOf(r)[362] = 0x5A;  // upper half of TestIdfEye
  BytesOf(r)[627] = 0xA5;  // upper half of PtNrMax
  BytesOf(r)[15150] = 0x77;  // reserved tail
  CTorvaDataController c;
  ASSERT_TRUE(c.Add(r, -1));
  ExaminationRecord copy;
  // A right eye alone sits in the even half of row 1, hence entry 2.
  ASSERT_TRUE(c.CopyRecord(copy, 2));
  EXPECT_EQ(BytesOf(copy)[362], 0x5A);
  EXPECT_EQ(BytesOf(copy)[627], 0xA5);
  EXPECT_EQ(BytesOf(copy)[15150], 0x77);
  EXPECT_EQ(copy.EntryNumber, 2);
  // The entry number is checked on its own above because the series assigns it; from byte 12 on
  // the record must come back byte for byte.
  EXPECT_EQ(std::memcmp(BytesOf(copy) + 12, BytesOf(r) + 12, sizeof r - 12), 0);
}

// The new right eye is the oldest and alone on its day, so it takes row 1 as entry 2 and pushes
// the others up by one row, two numbers each: a goes from 1 to 3, f from 8 to 10. In item order it
// still stands last.
TEST(SeriesController, EarlierExaminationShiftsAllEntries) {
  CTorvaDataController c;
  AddExample(c);
  ASSERT_TRUE(c.Add(MakeExam({R, 2009, 1, 1, 8, 0}), -1));
  EXPECT_EQ(EntryNumbers(c), (std::vector<int>{3, 4, 6, 7, 9, 10, 2}));
  EXPECT_EQ(c.GetEntryCount(), 10);
}

TEST(SeriesController, RemoveEntryRebuildsTheRows) {
  {
    SCOPED_TRACE("right side of a pair removed: left stays alone");
    CTorvaDataController c;
    AddExample(c);
    // Row 1 keeps its left, so no row disappears and the later entries keep their numbers.
    EXPECT_TRUE(c.RemoveEntry(2));  // b
    EXPECT_EQ(EntryNumbers(c), (std::vector<int>{1, 4, 5, 7, 8}));
  }
  {
    SCOPED_TRACE("the next right of the same day joins the left");
    CTorvaDataController c;
    ASSERT_TRUE(c.Add(MakeExam({L, 2020, 6, 1, 9, 0}), -1));
    ASSERT_TRUE(c.Add(MakeExam({R, 2020, 6, 1, 9, 10}), -1));
    ASSERT_TRUE(c.Add(MakeExam({R, 2020, 6, 1, 9, 20}), -1));
    ASSERT_TRUE(c.Add(MakeExam({L, 2021, 6, 1, 9, 0}), -1));
    EXPECT_EQ(EntryNumbers(c), (std::vector<int>{1, 2, 4, 5}));
    // Before this the rows are 9:00+9:10, 9:20 alone and the 2021 left, six entries. Without the
    // 9:10 right, the left at 9:00 and the right at 9:20 become neighbours and share row 1.
    EXPECT_TRUE(c.RemoveEntry(2));
    EXPECT_EQ(EntryNumbers(c), (std::vector<int>{1, 2, 3}));  // later entries moved down by two
    EXPECT_EQ(c.GetEntryCount(), 4);
  }
  {
    SCOPED_TRACE("empty, unknown and negative entries change nothing");
    CTorvaDataController c;
    // True does not mean that something was removed; compare ItemCount() to find out.
    EXPECT_TRUE(c.RemoveEntry(1));
    AddExample(c);
    // 3 and 6 are the empty halves of the rows of c and d, and 9 lies one past the last entry.
    for (int entry : {3, 6, 9, 0, -1}) EXPECT_TRUE(c.RemoveEntry(entry));
    EXPECT_EQ(c.ItemCount(), 6);
  }
}

TEST(SeriesController, LookupsAndStorageState) {
  CTorvaDataController c;
  ASSERT_TRUE(c.Add(MakeExam({L, 2010, 3, 1, 10, 0}), 41));
  ASSERT_TRUE(c.Add(MakeExam({R, 2011, 3, 1, 10, 0}), -1));
  ASSERT_TRUE(c.Add(MakeExam({L, 2012, 3, 1, 10, 0}), -1));
  // Filled beforehand to show that the list is replaced, not appended to.
  std::vector<std::int32_t> unstored{99};
  EXPECT_EQ(c.ListUnstoredEntries(unstored), 2);
  EXPECT_EQ(unstored, (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(c.GetLopenummer(1), 41);
  EXPECT_EQ(c.GetLopenummer(3), -1);  // empty entry

  EXPECT_TRUE(c.SetLopenummer(4, 42));
  EXPECT_TRUE(c.SetLopenummer(5, 43));
  // Entry 6 lies within the rows but is the empty right half beside entry 5, so there is no item
  // to number.
  EXPECT_FALSE(c.SetLopenummer(6, 44));
  EXPECT_FALSE(c.HasUnstored());
  EXPECT_EQ(c.ListUnstoredEntries(unstored), 0);
  ExaminationRecord dummy;
  EXPECT_FALSE(c.CopyRecord(dummy, 7));
  EXPECT_FALSE(c.CopyRecord(dummy, -3));
}

TEST(SeriesController, CurrentEntryRules) {
  CTorvaDataController c;
  AddExample(c);
  // A refused entry leaves the earlier choice in place, here still -1 for none.
  EXPECT_FALSE(c.SetCurrentEntry(9));
  EXPECT_EQ(c.GetCurrentEntry(), -1);
  EXPECT_TRUE(c.SetCurrentEntry(8));
  // The caller has to move the current entry itself: after this it names the empty half beside e.
  EXPECT_TRUE(c.RemoveEntry(8));  // not adjusted by a change of the series
  EXPECT_EQ(c.GetCurrentEntry(), 8);
  EXPECT_TRUE(c.SetCurrentEntry(-1));
  EXPECT_EQ(c.GetCurrentEntry(), -1);
  // Negative numbers below -1 are accepted too, unlike a number past the last entry.
  EXPECT_TRUE(c.SetCurrentEntry(-7));
}

// 999 entries give 499 whole rows. A 500th row would end at entry 1000, so the next examination
// that needs its own row is refused. Add still returns true then and reports the refusal by
// message.
TEST(SeriesController, FullSeriesRefusesWithAMessageAndStaysWhole) {
  CTorvaDataController c;
  // One visit a month from January 1990 reaches July 2031, so the examination from 2040 comes last
  // and cannot join a pair.
  for (int day = 0; day < 499; ++day) {  // 499 paired visits: 998 entries
    const int year = 1990 + day / 12;
    const int month = 1 + day % 12;
    ASSERT_TRUE(c.Add(MakeExam({L, year, month, 10, 9, 0}), day));
    ASSERT_TRUE(c.Add(MakeExam({R, year, month, 10, 9, 15}), day + 1000));
  }
  ASSERT_EQ(c.GetEntryCount(), 998);

  ScriptedResponder responder;
  responder.Expect(u"Serien har ikke plass til flere undersøkelser (høyst 999 oppføringer).\n"
                   u"Undersøkelsen fra 01-01-2040 08:00:00 er ikke lagt til."_s);
  EXPECT_TRUE(c.Add(MakeExam({R, 2040, 1, 1, 8, 0}), -1));
  EXPECT_EQ(c.ItemCount(), 998);
  EXPECT_EQ(c.GetEntryCount(), 998);
  // The visits all have numbers from 0 up, so an unstored item could only be the refused one.
  EXPECT_FALSE(c.HasUnstored());
  EXPECT_EQ(c.ItemAt(997).record.EntryNumber, 998);

  // The moment is the one just refused, so this also shows that a refused examination leaves no
  // trace that would count as a duplicate.
  EXPECT_TRUE(c.Add(MakeExam({'?', 2040, 1, 1, 8, 0}), -1));  // needs no entry: taken
  EXPECT_EQ(c.ItemCount(), 999);
}

// Random series: the invariants hold after every change, and a removal never
// needs more entries than the series had.
TEST(SeriesController, InvariantsHoldUnderRandomChanges) {
  // A fixed seed gives the same series in each run, so a failure can be repeated.
  std::mt19937 rng(20261218);
  for (int round = 0; round < 40; ++round) {
    CTorvaDataController c;
    for (int step = 0; step < 60; ++step) {
      const int before = c.GetEntryCount();
      if (c.ItemCount() > 0 && rng() % 3 == 0) {
        // Draws from 1 to one past the last entry, so empty halves and an unknown entry are hit as
        // well.
        ASSERT_TRUE(c.RemoveEntry(1 + static_cast<int>(rng() % static_cast<unsigned>(before + 1))));
        ASSERT_LE(c.GetEntryCount(), before);
      } else {
        const char eyes[] = {L, R, L, R, 'X'};
        // The result is ignored because duplicates are expected: four days of three hours give
        // only 720 different moments. The braces evaluate the rng() calls from left to right,
        // which keeps the series repeatable.
        c.Add(MakeExam({eyes[rng() % 5], 2020, 1, 1 + static_cast<int>(rng() % 4),
                        static_cast<int>(rng() % 3), static_cast<int>(rng() % 60)}),
              -1);
      }
      ASSERT_EQ(c.GetEntryCount() % 2, 0);
      std::optional<std::int64_t> lastOfPreviousRow;
      for (int row = 1; 2 * row <= c.GetEntryCount(); ++row) {
        const int left = c.FindItem(2 * row - 1);
        const int right = c.FindItem(2 * row);
        ASSERT_TRUE(left >= 0 || right >= 0) << "row " << row << " is empty";
        std::optional<std::int64_t> first, last;
        // Either eye may have been examined first, so the row's earliest and latest moments are
        // worked out instead of taken from left and right.
        for (int index : {left, right}) {
          if (index < 0) continue;
          const ExaminationRecord& rec = c.ItemAt(index).record;
          EXPECT_EQ(std::int16_t(rec.TestIdfEye), index == left ? L : R);
          const auto key = CTorvaDataController::DateTimeKey(rec);
          if (!first || *key < *first) first = key;
          if (!last || *key > *last) last = key;
        }
        if (lastOfPreviousRow) {
          // Strictly less is right, since two items never share a moment.
          EXPECT_LT(*lastOfPreviousRow, *first);
        }
        lastOfPreviousRow = last;
      }
      int placed = 0;
      for (int i = 0; i < c.ItemCount(); ++i) {
        const ExaminationRecord& rec = c.ItemAt(i).record;
        const bool eyed = rec.TestIdfEye == L || rec.TestIdfEye == R;
        if (eyed) {
          ++placed;
          EXPECT_EQ(c.FindItem(rec.EntryNumber), i);
        } else {
          EXPECT_EQ(rec.EntryNumber, 0);
        }
      }
      int filled = 0;
      for (int e = 1; e <= c.GetEntryCount(); ++e) filled += c.FindItem(e) >= 0;
      // Together with the lookup of each item above, this rules out an entry that leads to an item
      // without a row.
      EXPECT_EQ(filled, placed);
    }
  }
}

// A batch takes and refuses exactly what the same records added one after the
// other would, and ends with the same rows: random series around the limit of
// 999 entries, with duplicates, invalid moments, other eye codes and removals
// between the batches.
TEST(SeriesController, BatchEndsAsTheSameAdditionsOneByOne) {
  using Result = CTorvaDataController::AddResult;
  std::mt19937 rng(1318);
  for (int round = 0; round < 12; ++round) {
    CTorvaDataController single, batch;
    // About 600 of 700 items have an eye code and spread over some 12 000 days, so nearly each one
    // needs its own row and the 499 run out.
    const int size = round < 6 ? 40 : 700;  // the larger batches overflow the rows
    for (int part = 0; part < 3; ++part) {
      std::vector<ExaminationItem> items;
      for (int k = 0; k < size; ++k) {
        const char eyes[] = {L, R, L, R, L, R, 'X'};
        ExaminationItem item{};
        const int day = 1 + static_cast<int>(rng() % 28);
        // Day 31 turns up now and then and is invalid in the five shorter months.
        item.record = MakeExam({eyes[rng() % 7], 2000 + static_cast<int>(rng() % (size / 20 + 1)),
                                1 + static_cast<int>(rng() % 12), rng() % 50 == 0 ? 31 : day,
                                8 + static_cast<int>(rng() % 3), static_cast<int>(rng() % 60)});
        // Unique over all parts, as k stays below 10000, so it identifies an item when the two
        // controllers are compared.
        item.lopenummer = part * 10000 + k;
        items.push_back(item);
      }
      std::vector<Result> one;
      // Must run before the batch call, which moves the items away.
      for (const ExaminationItem& item : items) one.push_back(single.TryAdd(item.record, item.lopenummer));
      const std::vector<Result> all = batch.TryAddBatch(std::move(items));
      ASSERT_EQ(all, one) << "round " << round << " part " << part;
      ASSERT_EQ(batch.ItemCount(), single.ItemCount());
      ASSERT_EQ(batch.GetEntryCount(), single.GetEntryCount());
      for (int e = 1; e <= single.GetEntryCount(); ++e) {
        const int a = single.FindItem(e), b = batch.FindItem(e);
        ASSERT_EQ(a < 0, b < 0) << "entry " << e;
        if (a >= 0) {
          EXPECT_EQ(single.ItemAt(a).lopenummer, batch.ItemAt(b).lopenummer) << "entry " << e;
        }
      }
      EXPECT_EQ(EntryNumbers(batch), EntryNumbers(single));
      if (round >= 6) {
        EXPECT_GE(std::count(one.begin(), one.end(), Result::Full), 1);
      }
      // A removal makes room again, the same in both.
      const int entry = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::max(1, single.GetEntryCount())));
      // Both drop the same entry, so the next part starts from equal series. The max above avoids
      // a modulo by zero when there are no entries.
      single.RemoveEntry(entry);
      batch.RemoveEntry(entry);
    }
  }
}

// A patient's stored examinations beyond what the rows hold with a day's room: the
// newest by test moment stay, in their own order, and what the series then holds
// leaves kDayRows rows free. Given in an order that is not the moments' (as numbers
// drawn by several workstations are).
TEST(SeriesController, KeepNewestLeavesTheOldestOutAndRoomForADay) {
  using C = CTorvaDataController;
  constexpr int kRoomRows = (C::kMaxEntries / 2) - C::kDayRows;  // 489
  struct Case {
    const char* what;
    int pairedDays;  // days with both eyes, one row each
    int singles;     // days with one eye, after them
    // Whole rows go, oldest first, until 489 are left: 600 paired days are 111 rows too many,
    // hence 222 examinations. 495 days would fit the 499 rows but not leave the day's room, so 6
    // rows go.
    int removed;
  } cases[] = {
      {"fits with the day's room", kRoomRows, 0, 0},
      {"one row too many", kRoomRows + 1, 0, 2},
      {"a single too many", kRoomRows, 1, 2},  // the oldest day goes, both its eyes
      {"far more: 1200 examinations", 600, 0, 222},
      {"nearly full but fits the series", 495, 0, 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<ExaminationItem> items;
    std::vector<std::int64_t> moments;
    // Maps a running day to a valid date that grows with it, 25 days a month and 300 a year: day
    // 326 becomes 2 February 1995. Distinct moments make "the oldest" unambiguous.
    auto add = [&](char eye, int day, int minute) {
      ExaminationItem& item = items.emplace_back();
      item.record = MakeExam({eye, 1994 + day / 300, 1 + (day / 25) % 12, 1 + day % 25, 9, minute});
      item.lopenummer = static_cast<std::int32_t>(items.size());
      moments.push_back(*C::DateTimeKey(item.record));
    };
    for (int day = 0; day < k.pairedDays; ++day) {
      add(L, day, 0);
      add(R, day, 10);
    }
    for (int day = k.pairedDays; day < k.pairedDays + k.singles; ++day) add(R, day, 0);
    add('?', k.pairedDays - 1, 30);  // no eye: takes no row
    ExaminationItem invalid = items.back();  // no moment: stays, to be refused when added
    invalid.record.TestIdfTestDateMonth = 13;
    invalid.lopenummer = static_cast<std::int32_t>(items.size()) + 1;
    items.push_back(invalid);
    // Stands in for the missing key and sorts before the real moments, which is why the index
    // below starts at 1.
    moments.push_back(-1);
    std::mt19937 rng(38);
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // The order std::shuffle gives may differ between standard libraries; the checks below hold
    // for any order.
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<ExaminationItem> shuffled;
    for (std::size_t i : order) shuffled.push_back(items[i]);
    const std::size_t count = shuffled.size();

    // Works on the vector in place and returns how many items it took out.
    EXPECT_EQ(C::KeepNewest(shuffled), k.removed);
    ASSERT_EQ(shuffled.size(), count - static_cast<std::size_t>(k.removed));
    // The ones left out are the oldest: the k.removed smallest moments.
    std::vector<std::int64_t> sorted = moments;
    std::sort(sorted.begin(), sorted.end());
    const std::int64_t oldestKept = sorted[1 + static_cast<std::size_t>(k.removed)];  // after the invalid one
    std::vector<std::int32_t> numbers;
    for (const ExaminationItem& item : shuffled) {
      numbers.push_back(item.lopenummer);
      const auto key = C::DateTimeKey(item.record);
      if (key) {
        // With the size checked above, this means that exactly the newest were kept.
        EXPECT_GE(*key, oldestKept);
      }
    }
    // The order of the rest is the one given.
    std::vector<std::int32_t> given;
    for (std::size_t i : order)
      if (std::find(numbers.begin(), numbers.end(), items[i].lopenummer) != numbers.end())
        given.push_back(items[i].lopenummer);
    EXPECT_EQ(numbers, given);

    // What stays is taken whole, and a day's collection still fits after it.
    CTorvaDataController c;
    const std::vector<C::AddResult> results = c.TryAddBatch(std::move(shuffled));
    EXPECT_EQ(std::count(results.begin(), results.end(), C::AddResult::Added), static_cast<long>(results.size()) - 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), C::AddResult::InvalidMoment), 1);
    const int free = C::kMaxEntries / 2 - c.GetEntryCount() / 2;
    if (k.removed > 0) {
      // When something had to go, no more rows are freed than the day needs.
      EXPECT_EQ(free, C::kDayRows);
    }
    EXPECT_GE(free, C::kDayRows);
    for (int minute = 0; minute < C::kDayRows; ++minute) {
      // Left at 12:00 and right at 12:01, then 12:02 and 12:03, and so on: each pass fills exactly
      // one new row after the kept examinations.
      EXPECT_EQ(c.TryAdd(MakeExam({L, 2027, 1, 3, 12, 2 * minute}), -1), C::AddResult::Added);
      EXPECT_EQ(c.TryAdd(MakeExam({R, 2027, 1, 3, 12, 2 * minute + 1}), -1), C::AddResult::Added);
    }
  }
}

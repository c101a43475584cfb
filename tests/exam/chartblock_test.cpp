/*
 * Checks the cell blocks that a series of examinations hands to an exporter: the whole series, one
 * row of two eyes, a trend and a single record. A block is an array of integers whose first cell
 * is a count and whose other cells hold record addresses, with zero for an empty place. The
 * fixture fills one series of six examinations, and the tests compare each block cell by cell
 * against the addresses of its items. The last test works on the exporter alone and pins its
 * bounds checks.
 */
#include "exam/ctorvadatacontroller.h"
#include "exam/torvadataexporter.h"
#include "tests/exam/examfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cell = TorvaDataExporter::Cell;
constexpr char L = 'S';
constexpr char R = 'D';

std::vector<Cell> CellsOf(const TorvaDataExporter& x) {
  return std::vector<Cell>(x.Cells(), x.Cells() + x.Count());
}

// A cell holds the record's address as an integer, so a zero cell gives a null pointer; callers
// check for zero before reading through it.
const ExaminationRecord* RecordAt(const TorvaDataExporter& x, int position) {
  return reinterpret_cast<const ExaminationRecord*>(x.At(position));
}

// Six examinations: a, b, d, e share device 1 and program 30; c and f use program 31.
class ChartBlocks : public ::testing::Test {
 protected:
  // Left eyes take odd entries and right eyes even ones. So a and b fill 1 and 2, c lands on 4
  // with 3 empty, d on 5 with 6 empty since e is a left eye too, and e and f fill 7 and 8.
  void SetUp() override {
    ASSERT_TRUE(c.Add(MakeExam({L, 2010, 3, 1, 10, 0}), -1));
    ASSERT_TRUE(c.Add(MakeExam({R, 2010, 3, 1, 10, 20}), -1));
    ASSERT_TRUE(c.Add(MakeExam({R, 2011, 5, 2, 9, 0, 0, 1, 31}), -1));
    ASSERT_TRUE(c.Add(MakeExam({L, 2011, 5, 3, 9, 0}), -1));
    ASSERT_TRUE(c.Add(MakeExam({L, 2011, 5, 3, 9, 30}), -1));
    ASSERT_TRUE(c.Add(MakeExam({R, 2011, 5, 3, 9, 40, 0, 1, 31}), -1));
  }
  // Letters follow the order of adding, not the entry number: 'c' is item 2 but entry 4. The
  // address is looked up anew at each call.
  Cell Item(char name) const {
    return reinterpret_cast<Cell>(&c.ItemAt(name - 'a').record);
  }
  CTorvaDataController c;
};

}  // namespace

TEST_F(ChartBlocks, SeriesBlockListsEveryEntry) {
  TorvaDataExporter x;
  ASSERT_TRUE(c.BuildSeriesBlock(x));
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{8, Item('a'), Item('b'), 0, Item('c'), Item('d'), 0,
                                           Item('e'), Item('f')}));
  // A record's cell position equals its EntryNumber; the empty places 3 and 6 are skipped.
  for (int r = 1; r <= 8; ++r) {
    if (x.At(r)) {
      EXPECT_EQ(RecordAt(x, r)->EntryNumber, r);
    }
  }
}

TEST_F(ChartBlocks, OdOsBlockCopiesTheRowIntoTheBuffers) {
  // Either entry of a row selects the whole row: 3 is empty, yet gives the same block as 4.
  for (int entry : {3, 4}) {
    TorvaDataExporter x;
    ASSERT_TRUE(c.BuildOdOsBlock(x, entry));
    ASSERT_EQ(x.Count(), 3);
    EXPECT_EQ(x.At(0), 2);
    EXPECT_EQ(x.At(1), 0);
    ASSERT_NE(x.At(2), 0);
    EXPECT_NE(x.At(2), Item('c'));  // a copy, not the item itself
    // The copies are renumbered within the row, 0 for the left eye and 1 for the right.
    EXPECT_EQ(RecordAt(x, 2)->EntryNumber, 1);
    EXPECT_EQ(std::int16_t(RecordAt(x, 2)->TestIdfTestDateDay), 2);
  }
  for (int entry : {7, 8}) {
    TorvaDataExporter x;
    ASSERT_TRUE(c.BuildOdOsBlock(x, entry));
    EXPECT_EQ(RecordAt(x, 1)->EntryNumber, 0);
    EXPECT_EQ(std::int16_t(RecordAt(x, 1)->TestIdfTestTimeMinute), 30);  // e
    EXPECT_EQ(RecordAt(x, 2)->EntryNumber, 1);
    EXPECT_EQ(std::int16_t(RecordAt(x, 2)->TestIdfTestTimeMinute), 40);  // f
  }
  EXPECT_EQ(c.ItemAt(4).record.EntryNumber, 7);  // the series itself is untouched

  TorvaDataExporter x;
  ASSERT_TRUE(c.BuildOdOsBlock(x, -1));  // odd negative: entries -1 and 0, both empty
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{2, 0, 0}));
}

TEST_F(ChartBlocks, TrendBlockGathersTheSameEyeDeviceAndProgramFromTheTop) {
  TorvaDataExporter x;
  ASSERT_TRUE(c.BuildTrendBlock(x, 5));  // d
  // The first cell is twice the number of matches, here 2 * 3 = 6. Each match takes a pair of
  // cells, left eye first, and the block keeps nine cells with zeros at the end.
  EXPECT_EQ(CellsOf(x),
            (std::vector<Cell>{6, Item('a'), 0, Item('d'), 0, Item('e'), 0, 0, 0}));

  ASSERT_TRUE(c.BuildTrendBlock(x, 4));  // c: right eye, program 31, with f
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{4, 0, Item('c'), 0, Item('f'), 0, 0, 0, 0}));
}

// An examination marked as another patient's stays out of its eye's trend, also
// when it is the one chosen, until it is confirmed; removed, it takes its mark along.
TEST_F(ChartBlocks, TrendBlockLeavesOutAnExaminationMarkedAsAnothers) {
  PatientIdentity other = PatientIdentity::FromName(u"Olsen, Kari"_qs);
  c.MarkIdentityDiffers(c.ItemAt('d' - 'a').record, other);
  ASSERT_NE(c.DifferingIdentity(c.ItemAt('d' - 'a').record), nullptr);
  TorvaDataExporter x;
  for (int entry : {1, 5}) {  // a, or the marked d itself
    ASSERT_TRUE(c.BuildTrendBlock(x, entry));
    EXPECT_EQ(CellsOf(x), (std::vector<Cell>{4, Item('a'), 0, Item('e'), 0, 0, 0, 0, 0})) << entry;
  }
  c.ConfirmIdentity(c.ItemAt('d' - 'a').record);
  ASSERT_TRUE(c.BuildTrendBlock(x, 5));
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{6, Item('a'), 0, Item('d'), 0, Item('e'), 0, 0, 0}));

  c.MarkIdentityDiffers(c.ItemAt('d' - 'a').record, other);
  // A copy, since the item leaves the series on the next line and is added again from it.
  const ExaminationRecord d = c.ItemAt('d' - 'a').record;
  ASSERT_TRUE(c.RemoveEntry(5));
  EXPECT_FALSE(c.HasDifferingIdentity());
  ASSERT_TRUE(c.Add(d, -1));  // pasted back: the user was asked at the paste
  EXPECT_EQ(c.DifferingIdentity(d), nullptr);
}

TEST_F(ChartBlocks, SingleBlockHoldsOneRecord) {
  TorvaDataExporter x;
  ASSERT_TRUE(c.BuildSingleBlock(x, 4));
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{1, Item('c')}));
}

TEST_F(ChartBlocks, EmptyEntryRefusesTrendAndSingleAndLeavesTheExporterAsItWas) {
  TorvaDataExporter x;
  // A block built beforehand gives the refusals something to spoil: contents and address must both
  // survive them.
  ASSERT_TRUE(c.BuildSingleBlock(x, 1));
  const std::vector<Cell> before = CellsOf(x);
  const Cell* address = x.Cells();
  for (int entry : {3, 6, 9, 0, -2}) {
    EXPECT_FALSE(c.BuildTrendBlock(x, entry)) << entry;
    EXPECT_FALSE(c.BuildSingleBlock(x, entry)) << entry;
  }
  EXPECT_EQ(CellsOf(x), before);
  EXPECT_EQ(x.Cells(), address);
  // Entry 3 is empty too, but its row holds c, which is enough here.
  EXPECT_TRUE(c.BuildOdOsBlock(x, 3));
}

TEST(ChartBlocksEmpty, NoBlockOnAnEmptySeries) {
  CTorvaDataController c;
  TorvaDataExporter x;
  EXPECT_FALSE(c.BuildSeriesBlock(x));
  for (int entry : {-1, 0, 1, 2}) {
    EXPECT_FALSE(c.BuildOdOsBlock(x, entry));
    EXPECT_FALSE(c.BuildTrendBlock(x, entry));
    EXPECT_FALSE(c.BuildSingleBlock(x, entry));
  }
  EXPECT_EQ(x.Count(), 0);
  EXPECT_EQ(x.Cells(), nullptr);
}

TEST(TorvaDataExporter, SetCellsNeverWritesOutsideTheBlock) {
  TorvaDataExporter x;
  EXPECT_EQ(x.Resize(4), 4);
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{0, 0, 0, 0}));
  const Cell values[] = {7, 8, 9};
  EXPECT_TRUE(x.SetCells(1, values, 3));
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{0, 7, 8, 9}));
  // The values that fit are still written: 7 and 8 land on cells 2 and 3, and only the 9 is
  // dropped, though the call returns false.
  EXPECT_FALSE(x.SetCells(2, values, 3));  // third value would land on cell 4
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{0, 7, 7, 8}));
  EXPECT_FALSE(x.SetCells(-1, values, 1));
  EXPECT_FALSE(x.SetCells(4, values, 1));
  EXPECT_TRUE(x.SetCells(0, values, 0));
  EXPECT_EQ(CellsOf(x), (std::vector<Cell>{0, 7, 7, 8}));
  EXPECT_EQ(x.Resize(0), 0);
  EXPECT_FALSE(x.SetCells(0, values, 1));
}

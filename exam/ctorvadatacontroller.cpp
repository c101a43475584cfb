/*
 * Holds one series of examinations in memory, numbers them as left and right entries, and fills
 * exporter blocks with the addresses of their records. A candidate passes Admit, then goes into
 * m_items and m_room together, and Renumber rebuilds m_entries, m_entryCount and the EntryNumber
 * in the records. Lookups by entry rely on those numbers, so a change in which items are held must
 * end in Renumber. Identity marks and origins are keyed by test moment, which renumbering leaves
 * alone, and are pruned after removals. Series, trend and single blocks point into m_items, so
 * they must be used before items are added or removed.
 */
#include "exam/ctorvadatacontroller.h"

#include "exam/torvadataexporter.h"
#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {


QString TestMomentText(const ExaminationRecord& r) {
  return QString::asprintf("%02d-%02d-%d %02d:%02d:%02d", int(r.TestIdfTestDateDay),
                           int(r.TestIdfTestDateMonth), int(r.TestIdfTestDateYear),
                           int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute),
                           int(r.TestIdfTestTimeSecond));
}

// The cell carries the record's address as an integer, not a copy, so the record must stay where
// it is for as long as the block is in use.
TorvaDataExporter::Cell AddressOf(const ExaminationRecord& record) {
  return reinterpret_cast<TorvaDataExporter::Cell>(&record);
}

}  // namespace

// -1 marks an entry without an examination; 0 would name the first item.
CTorvaDataController::CTorvaDataController() { m_entries.fill(-1); }

CTorvaDataController::~CTorvaDataController() = default;

// Empty when Calendar::DayNumber gives no number for the date within kTestYears. BuildRows
// compares these numbers to decide whether two eyes were tested on the same day.
std::optional<std::int64_t> CTorvaDataController::DateKey(const ExaminationRecord& r) {
  return Calendar::DayNumber(r.TestIdfTestDateYear, r.TestIdfTestDateMonth, r.TestIdfTestDateDay, kTestYears);
}

// The test moment in seconds, which identifies an examination in m_room, m_differing and
// m_origins. It is empty when the date has no day number or the time is outside 00:00:00 to
// 23:59:59, so a leap second written as 60 is refused.
std::optional<std::int64_t> CTorvaDataController::DateTimeKey(const ExaminationRecord& r) {
  const auto day = DateKey(r);
  const int hour = r.TestIdfTestTimeHour;
  const int minute = r.TestIdfTestTimeMinute;
  const int second = r.TestIdfTestTimeSecond;
  if (!day || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  // 13:05:09 adds 46800 + 300 + 9 = 47109 to the day's first second. The day number is 64 bits
  // wide, which keeps the product from overflowing an int.
  return *day * 86400 + hour * 3600 + minute * 60 + second;
}

// Prints the fields as they lie, without padding or correction, so the value that made DateTimeKey
// fail can be seen.
QString CTorvaDataController::InvalidMomentText(const ExaminationRecord& record) {
  return QString::asprintf("Date Error Year=%d, Month=%d, Day=%d, Hour=%d, Minute=%d, Sec=%d",
                           int(record.TestIdfTestDateYear), int(record.TestIdfTestDateMonth),
                           int(record.TestIdfTestDateDay), int(record.TestIdfTestTimeHour),
                           int(record.TestIdfTestTimeMinute), int(record.TestIdfTestTimeSecond));
}

QString CTorvaDataController::FullText(const ExaminationRecord& record) {
  return UI_TR("Lumetra", "Serien har ikke plass til flere undersøkelser (høyst %1 oppføringer).\n"
         "Undersøkelsen fra %2 er ikke lagt til.").arg(kMaxEntries).arg(TestMomentText(record));
}

QString CTorvaDataController::LogMomentText(const ExaminationRecord& r) {
  // The eye code is printed as a character when it is visible ASCII (33 to 126); a space, a
  // control code or anything higher becomes '?', which keeps the log line readable.
  const int eye = r.TestIdfEye;
  return QString::asprintf("%04d-%02d-%02d %02d:%02d %c", int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth),
                           int(r.TestIdfTestDateDay), int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute),
                           eye > 32 && eye < 127 ? char(eye) : '?');
}

// The result is false for a duplicate alone. An invalid moment and a full series are reported to
// the user here and still give true, so true does not mean that the examination was added; TryAdd
// tells the cases apart without a message.
bool CTorvaDataController::Add(const ExaminationRecord& record, std::int32_t lopenummer) {
  switch (TryAdd(record, lopenummer)) {
    case AddResult::Added: return true;
    case AddResult::InvalidMoment: ShowMessage(InvalidMomentText(record), MsgButtons::Ok, MsgIcon::None); return true;
    case AddResult::Duplicate: return false;
    case AddResult::Full: ShowMessage(FullText(record), MsgButtons::Ok, MsgIcon::Warning); return true;
  }
  return true;
}

// Changes nothing, so the caller must insert into m_room itself after Added. The duplicate test
// looks at the moment and not the eye: a second examination within the same second is refused even
// for the other eye. It also comes before the room test, so a duplicate offered to a full series
// is reported as Duplicate.
CTorvaDataController::AddResult CTorvaDataController::Admit(const ExaminationRecord& record) const {
  const auto key = DateTimeKey(record);
  if (!key) return AddResult::InvalidMoment;
  if (m_room.Contains(*key)) return AddResult::Duplicate;
  // The rows hold at most kMaxEntries entries. An examination that would need
  // more is refused and the user is told, so the series stays whole and nothing
  // disappears unnoticed.
  if (2 * m_room.RowsWith(*key, record.TestIdfEye) > kMaxEntries) return AddResult::Full;
  return AddResult::Added;
}

CTorvaDataController::AddResult CTorvaDataController::TryAdd(const ExaminationRecord& record,
                                                             std::int32_t lopenummer) {
  const AddResult result = Admit(record);
  if (result != AddResult::Added) return result;
  ExaminationItem& item = m_items.emplace_back();
  std::memcpy(&item.record, &record, sizeof(ExaminationRecord));
  item.lopenummer = lopenummer;
  // A placeholder until Renumber gives the item its entry number, or 0 if it gets no row.
  item.record.EntryNumber = 1000;
  // The key can be dereferenced unchecked because Admit answers Added only when there is one.
  m_room.Insert(*DateTimeKey(record), record.TestIdfEye);
  Renumber();
  return AddResult::Added;
}

// Gives one result per item, in the order they came, and renumbers once for the whole batch
// instead of once per item. The batch is used up: accepted items are moved forward over refused
// ones, so a caller that needs the refused must pass a vector for them.
std::vector<CTorvaDataController::AddResult> CTorvaDataController::TryAddBatch(std::vector<ExaminationItem>&& items,
                                                                               std::vector<ExaminationItem>* refused) {
  std::vector<AddResult> results(items.size(), AddResult::Added);
  // Taken items close up at the front of the batch, in order.
  std::size_t taken = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    results[k] = Admit(items[k].record);
    if (results[k] != AddResult::Added) {
      if (refused) refused->push_back(items[k]);
      continue;
    }
    // Inserted at once, so that later items of the same batch are checked against this one for
    // duplicates and room.
    m_room.Insert(*DateTimeKey(items[k].record), items[k].record.TestIdfEye);
    items[k].record.EntryNumber = 1000;
    // With items 0 and 2 accepted and 1 refused, item 2 is copied to place 1. The test avoids a
    // memcpy of an item onto itself, which is undefined for overlapping memory.
    if (taken != k) std::memcpy(&items[taken], &items[k], sizeof(ExaminationItem));
    ++taken;
  }
  if (taken == 0) return results;
  if (m_items.empty()) {
    items.resize(taken);
    if (taken < items.capacity() / 2) items.shrink_to_fit();  // most refused: keep no room for them
    // An empty series takes over the batch's buffer, which spares copying every record.
    m_items = std::move(items);
  } else {
    m_items.insert(m_items.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(taken));
  }
  Renumber();
  return results;
}

// Thins a batch before it is added, dropping the oldest examinations when the whole would not fit,
// and returns how many were dropped. Only the batch is counted, not what m_items already holds.
// Those kept stay in their original order, including those without a valid moment.
int CTorvaDataController::KeepNewest(std::vector<ExaminationItem>& items) {
  // A row takes two entries, and kDayRows rows are held free beyond those counted. If kMaxEntries
  // were 100 and kDayRows 5, 45 rows would fit, since 2 * (45 + 5) = 100, and 46 would not.
  const auto fits = [](int rows) { return 2 * (rows + kDayRows) <= kMaxEntries; };
  std::vector<std::pair<std::int64_t, std::size_t>> newest;  // moment, index
  newest.reserve(items.size());
  SeriesRoom all;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto key = DateTimeKey(items[i].record);
    if (!key) continue;  // refused with its message when added
    newest.emplace_back(*key, i);
    if (!all.Contains(*key)) all.Insert(*key, items[i].record.TestIdfEye);
  }
  if (fits(all.Rows())) return 0;
  // Descending by moment, so the newest claim room first; equal moments lie next to each other,
  // which lets the second find the first already in kept.
  std::sort(newest.begin(), newest.end(), std::greater<>());
  SeriesRoom kept;
  std::vector<bool> older(items.size(), false);
  int removed = 0;
  for (const auto& [moment, index] : newest) {
    const std::int16_t eye = items[index].record.TestIdfEye;
    // The removed == 0 test makes one clean cut in time. Without it an older examination that
    // happens to fill the blank side of a row could stay after a newer one was dropped, leaving a
    // gap in the series.
    if (removed == 0 && (kept.Contains(moment) || fits(kept.RowsWith(moment, eye)))) {
      if (!kept.Contains(moment)) kept.Insert(moment, eye);
      continue;  // a second of one moment stays, to be refused as a duplicate
    }
    older[index] = true;  // and so is everything older than the first that does not fit
    ++removed;
  }
  std::size_t taken = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (older[i]) continue;
    if (taken != i) std::memcpy(&items[taken], &items[i], sizeof(ExaminationItem));
    ++taken;
  }
  items.resize(taken);
  return removed;
}

// True is returned for an empty series and an unknown entry too, so the result does not tell
// whether something was removed.
bool CTorvaDataController::RemoveEntry(int entry) {
  if (m_items.empty()) return true;
  const int index = FindItem(entry);
  if (index < 0) return true;
  // The moment is read from the item, so m_room must be updated before the item is erased.
  m_room.Erase(DateTimeKey(m_items[static_cast<std::size_t>(index)].record).value_or(0));
  m_items.erase(m_items.begin() + index);
  Renumber();
  PruneMarks();
  return true;
}

void CTorvaDataController::RemoveUnstored() {
  const auto unstored = [](const ExaminationItem& item) { return item.lopenummer == -1; };
  // The moments must leave m_room while the items still exist; a moment left behind would make a
  // later Add of the same examination a duplicate.
  for (const ExaminationItem& item : m_items)
    if (unstored(item)) m_room.Erase(DateTimeKey(item.record).value_or(0));
  std::erase_if(m_items, unstored);
  Renumber();
  PruneMarks();
}

// Keyed by moment because item indices and entry numbers shift when the series changes. A record
// without a valid moment gets no mark.
void CTorvaDataController::MarkIdentityDiffers(const ExaminationRecord& record, const PatientIdentity& delivered) {
  if (const auto key = DateTimeKey(record)) m_differing[*key] = delivered;
}

void CTorvaDataController::ConfirmIdentity(const ExaminationRecord& record) {
  if (const auto key = DateTimeKey(record)) m_differing.erase(*key);
}

// Null when there is no mark. The pointer leads into m_differing, so it must not be kept past
// ConfirmIdentity or a removal from the series.
const PatientIdentity* CTorvaDataController::DifferingIdentity(const ExaminationRecord& record) const {
  const auto key = DateTimeKey(record);
  const auto it = key ? m_differing.find(*key) : m_differing.end();
  return it == m_differing.end() ? nullptr : &it->second;
}

void CTorvaDataController::KeepOrigin(const ExaminationRecord& record, const ExaminationOrigin& origin) {
  const auto key = DateTimeKey(record);
  if (!key) return;
  // An empty origin clears an earlier one, so OriginOf gives null rather than an empty object.
  if (origin.Empty()) m_origins.erase(*key);
  else m_origins[*key] = origin;
}

const ExaminationOrigin* CTorvaDataController::OriginOf(const ExaminationRecord& record) const {
  const auto key = DateTimeKey(record);
  const auto it = key ? m_origins.find(*key) : m_origins.end();
  return it == m_origins.end() ? nullptr : &it->second;
}

// Drops marks and origins whose moment no longer belongs to an unstored item in the series. One
// set before its examination is added is therefore lost if a removal comes in between.
void CTorvaDataController::PruneMarks() {
  const auto unstored = [this](std::int64_t moment) {
    for (const ExaminationItem& item : m_items)
      if (item.lopenummer == ExaminationItem::kNotStored && DateTimeKey(item.record) == moment) return true;
    return false;
  };
  std::erase_if(m_differing, [&](const auto& mark) { return !unstored(mark.first); });
  std::erase_if(m_origins, [&](const auto& origin) { return !unstored(origin.first); });
}

// Lays the items out in time order as pairs of item indices, left eye first, so odd entries are
// left and even ones right. Only neighbours in time, of opposite eyes and on the same day, share a
// row. Right 10:00, left 10:01, left 10:05 and right the next day give (10:01, 10:00), (10:05, -1)
// and (-1, next day): six entries, two of them blank.
std::vector<std::int32_t> CTorvaDataController::BuildRows() const {
  const std::size_t n = m_items.size();
  std::vector<std::int64_t> moment(n);
  std::vector<std::int64_t> day(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Every item passed DateTimeKey in Add, so both keys are valid.
    moment[i] = DateTimeKey(m_items[i].record).value_or(0);
    day[i] = DateKey(m_items[i].record).value_or(-1);
  }
  std::vector<std::int32_t> walk(n);
  std::iota(walk.begin(), walk.end(), 0);
  std::sort(walk.begin(), walk.end(), [&](std::int32_t a, std::int32_t b) {
    return moment[static_cast<std::size_t>(a)] < moment[static_cast<std::size_t>(b)];
  });

  auto eye = [&](std::int32_t i) -> std::int16_t {
    return m_items[static_cast<std::size_t>(i)].record.TestIdfEye;
  };
  auto sameDay = [&](std::int32_t a, std::int32_t b) {
    return day[static_cast<std::size_t>(a)] == day[static_cast<std::size_t>(b)];
  };

  std::vector<std::int32_t> rows;
  rows.reserve(n * 2);
  for (std::size_t w = 0; w < n;) {
    const std::int32_t x = walk[w];
    const bool hasNext = w + 1 < n;
    const std::int32_t y = hasNext ? walk[w + 1] : -1;
    if (eye(x) == kRightEye) {
      if (hasNext && eye(y) == kLeftEye && sameDay(x, y)) {
        // The left eye goes first even though the right was tested first; the page functions find
        // the eye by odd and even entry.
        rows.insert(rows.end(), {y, x});
        w += 2;
      } else {
        rows.insert(rows.end(), {-1, x});
        w += 1;
      }
    } else if (eye(x) == kLeftEye) {
      if (hasNext && eye(y) == kRightEye && sameDay(x, y)) {
        rows.insert(rows.end(), {x, y});
        w += 2;
      } else {
        rows.insert(rows.end(), {x, -1});
        w += 1;
      }
    } else {
      w += 1;  // any other eye code takes no row
    }
  }
  return rows;
}

void CTorvaDataController::Renumber() {
  // Removing an examination never needs more rows than before (pairing only
  // neighbours is a maximum matching, which loses at most one pair per removed
  // item), so only Add can reach the limit, and it checks first.
  ApplyRows(BuildRows());
}

void CTorvaDataController::ApplyRows(const std::vector<std::int32_t>& rows) {
  // Items outside the rows get EntryNumber 0, a number FindItem never looks up.
  for (ExaminationItem& item : m_items) item.record.EntryNumber = 0;
  m_entryCount = static_cast<std::int32_t>(std::min(rows.size(), std::size_t{kMaxEntries - 1}));
  m_entries.fill(-1);
  // Entries count from 1 and the arrays from 0. A blank keeps its number, so the entries after it
  // still fall on the right side of their row.
  for (int r = 1; r <= m_entryCount; ++r) {
    const std::int32_t index = rows[static_cast<std::size_t>(r - 1)];
    m_entries[static_cast<std::size_t>(r - 1)] = index;
    if (index >= 0) m_items[static_cast<std::size_t>(index)].record.EntryNumber = r;
  }
}

// Gives an index into m_items, or -1 for a blank or a number outside 1 to m_entryCount. The index
// holds until items are added or removed.
int CTorvaDataController::FindItem(int entry) const {
  if (entry < 1 || entry > m_entryCount) return -1;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].record.EntryNumber == entry) return static_cast<int>(i);
  }
  return -1;
}

bool CTorvaDataController::CopyRecord(ExaminationRecord& destination, int entry) const {
  const int index = FindItem(entry);
  if (index < 0) return false;
  std::memcpy(&destination, &ItemAt(index).record, sizeof(ExaminationRecord));
  return true;
}

// Reaches only examinations that have an entry; SetItemLopenummer takes the item index and also
// reaches those without a row.
bool CTorvaDataController::SetLopenummer(int entry, std::int32_t lopenummer) {
  const int index = FindItem(entry);
  if (index < 0) return false;
  m_items[static_cast<std::size_t>(index)].lopenummer = lopenummer;
  return true;
}

std::int32_t CTorvaDataController::GetLopenummer(int entry) const {
  const int index = FindItem(entry);
  return index < 0 ? -1 : ItemAt(index).lopenummer;
}

bool CTorvaDataController::HasUnstored() const {
  return std::any_of(m_items.begin(), m_items.end(), [](const ExaminationItem& item) {
    return item.lopenummer == ExaminationItem::kNotStored;
  });
}

int CTorvaDataController::ListUnstoredEntries(std::vector<std::int32_t>& entries) const {
  entries.clear();
  for (const ExaminationItem& item : m_items) {
    // An item outside the rows is listed as 0, which FindItem cannot look up; ListUnstoredItems
    // gives indices that work for those as well.
    if (item.lopenummer == ExaminationItem::kNotStored) entries.push_back(item.record.EntryNumber);
  }
  return static_cast<int>(entries.size());
}

std::vector<int> CTorvaDataController::ListUnstoredItems() const {
  std::vector<int> items;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].lopenummer == ExaminationItem::kNotStored) items.push_back(static_cast<int>(i));
  }
  return items;
}

bool CTorvaDataController::CopyItemRecord(ExaminationRecord& destination, int index) const {
  if (index < 0 || index >= ItemCount()) return false;
  std::memcpy(&destination, &ItemAt(index).record, sizeof(ExaminationRecord));
  return true;
}

bool CTorvaDataController::SetItemLopenummer(int index, std::int32_t lopenummer) {
  if (index < 0 || index >= ItemCount()) return false;
  m_items[static_cast<std::size_t>(index)].lopenummer = lopenummer;
  return true;
}

bool CTorvaDataController::SetCurrentEntry(int entry) {
  // Only numbers above the last entry are refused; zero and negative ones are accepted and name no
  // examination.
  if (entry > m_entryCount) return false;
  m_currentEntry = entry;
  return true;
}

// Item indices in entry order, blanks left out. Single, pair and trend pages depend on the entry
// given, while the series page ignores it.
std::vector<int> CTorvaDataController::ItemsOnPage(Page page, int entry) const {
  std::vector<int> items;
  if (m_entryCount == 0) return items;
  const auto add = [&items](int index) {
    if (index >= 0) items.push_back(index);
  };
  const int chosen = FindItem(entry);
  switch (page) {
    case Page::kSingle: add(chosen); break;
    case Page::kOdOs: {
      const bool odd = entry % 2 != 0;  // the row's pair, as BuildOdOsBlock takes it
      // Entries 5 and 6 both give the pair 5 and 6, left first.
      add(FindItem(odd ? entry : entry - 1));
      add(FindItem(odd ? entry + 1 : entry));
      break;
    }
    case Page::kSeries:
    case Page::kTrend: {
      if (page == Page::kTrend && chosen < 0) break;
      for (int r = 1; r <= m_entryCount; ++r) {
        const std::int32_t index = m_entries[static_cast<std::size_t>(r - 1)];
        if (index < 0) continue;
        if (page == Page::kTrend) {
          const ExaminationRecord& x = ItemAt(chosen).record;
          const ExaminationRecord& y = ItemAt(index).record;
          if (std::int16_t(y.TestIdfEye) != std::int16_t(x.TestIdfEye) ||
              std::int16_t(y.TestIdfDevice) != std::int16_t(x.TestIdfDevice) ||
              y.TestIdfProgrammNumber != x.TestIdfProgrammNumber)
            continue;
        }
        add(index);
      }
      break;
    }
  }
  return items;
}

// Cell 0 holds the number of entries and cell r the record of entry r, or 0 for a blank, so that a
// reader can still tell left from right by position.
bool CTorvaDataController::BuildSeriesBlock(TorvaDataExporter& exporter) const {
  if (m_entryCount == 0) return false;
  exporter.Resize(m_entryCount + 1);
  const TorvaDataExporter::Cell count = m_entryCount;
  exporter.SetCells(0, &count, 1);
  for (int r = 1; r <= m_entryCount; ++r) {
    const std::int32_t index = m_entries[static_cast<std::size_t>(r - 1)];
    const TorvaDataExporter::Cell cell = index < 0 ? 0 : AddressOf(ItemAt(index).record);
    exporter.SetCells(r, &cell, 1);
  }
  return true;
}

// Cells are the count 2, then left and right, with 0 for a missing side. It succeeds even when
// both sides are missing, as long as the series has entries.
bool CTorvaDataController::BuildOdOsBlock(TorvaDataExporter& exporter, int entry) {
  if (m_entryCount == 0) return false;
  const bool odd = entry % 2 != 0;  // an odd negative number counts as odd
  const int leftEntry = odd ? entry : entry - 1;
  const int rightEntry = odd ? entry + 1 : entry;

  auto copySide = [this](ExaminationRecord& buffer, int sideEntry, int entryNumber) {
    const int index = FindItem(sideEntry);
    if (index < 0) return TorvaDataExporter::Cell{0};
    std::memcpy(&buffer, &ItemAt(index).record, sizeof(ExaminationRecord));
    // The records are copied because the pair is renumbered 0 and 1, which in m_items would break
    // FindItem. The next call overwrites both buffers and so changes what an earlier pair block
    // points to.
    buffer.EntryNumber = entryNumber;
    return AddressOf(buffer);
  };
  const TorvaDataExporter::Cell cells[3] = {2, copySide(m_odosLeft, leftEntry, 0),
                                            copySide(m_odosRight, rightEntry, 1)};
  exporter.Resize(3);
  exporter.SetCells(0, cells, 3);
  return true;
}

bool CTorvaDataController::BuildTrendBlock(TorvaDataExporter& exporter, int entry) const {
  if (m_entryCount == 0) return false;
  const int chosen = FindItem(entry);
  if (chosen < 0) return false;
  const ExaminationRecord& x = ItemAt(chosen).record;
  const std::int16_t eye = x.TestIdfEye;
  const std::int16_t device = x.TestIdfDevice;
  const std::int32_t program = x.TestIdfProgrammNumber;

  exporter.Resize(m_entryCount + 1);
  // Matches go to one side of each cell pair and a blank to the other. FindItem reaches only items
  // with a row, so an eye that is not left is right here. Three right-eye matches fill cells 2, 4
  // and 6, put 0 in 1, 3 and 5, and give a count of 6.
  int p = eye == kLeftEye ? 1 : 2;
  int q = eye == kLeftEye ? 2 : 1;
  int d = 0;
  const TorvaDataExporter::Cell blank = 0;
  for (int r = 1; r <= m_entryCount; ++r) {
    const std::int32_t index = m_entries[static_cast<std::size_t>(r - 1)];
    if (index < 0) continue;
    const ExaminationRecord& y = ItemAt(index).record;
    // An examination whose delivered identity differs stays out of the trend until ConfirmIdentity
    // clears its mark; this applies to the chosen one too.
    if (std::int16_t(y.TestIdfEye) != eye || std::int16_t(y.TestIdfDevice) != device ||
        y.TestIdfProgrammNumber != program || DifferingIdentity(y))
      continue;
    const TorvaDataExporter::Cell cell = AddressOf(y);
    exporter.SetCells(p, &cell, 1);  // SetCells refuses a position outside the block
    exporter.SetCells(q, &blank, 1);
    p += 2;
    q += 2;
    ++d;
  }
  // Written last because the number of matches is known only after the walk; it counts the blanks
  // as well, and may be smaller than the block.
  const TorvaDataExporter::Cell count = 2 * d;
  exporter.SetCells(0, &count, 1);
  return true;
}

bool CTorvaDataController::BuildSingleBlock(TorvaDataExporter& exporter, int entry) const {
  if (m_entryCount == 0) return false;
  const int index = FindItem(entry);
  if (index < 0) return false;
  const TorvaDataExporter::Cell cells[2] = {1, AddressOf(ItemAt(index).record)};
  exporter.Resize(2);
  exporter.SetCells(0, cells, 2);
  return true;
}

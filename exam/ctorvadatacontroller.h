#pragma once

#include "exam/examinationitem.h"
#include "exam/examinationorigin.h"
#include "exam/examinationrecord.h"
#include "exam/patientidentity.h"
#include "exam/seriesroom.h"
#include "platform/system/calendar.h"

#include <QString>

#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <vector>

class TorvaDataExporter;

// The examinations of one patient: ordered by test date and time, paired into
// rows of the same day (left eye on the odd entry 2k - 1, right eye on the even
// entry 2k) and numbered as entries, with a current entry.
//
// Every Add, batch and RemoveEntry rebuilds the rows from scratch, a batch once
// for all its examinations; an entry number is valid only until the next change
// of the series. A duplicate or an examination the rows have no room for is
// refused without building them.
class CTorvaDataController {
 public:
  static constexpr int kMaxEntries = 999;
  // Rows KeepNewest leaves free for a day's collection: both eyes, ten times.
  static constexpr int kDayRows = 10;
  static constexpr std::int16_t kLeftEye = 'S';
  static constexpr std::int16_t kRightEye = 'D';
  // The years of a test date that the series takes.
  static constexpr Calendar::Years kTestYears{100, 9999};

  CTorvaDataController();
  CTorvaDataController(const CTorvaDataController&) = delete;
  CTorvaDataController& operator=(const CTorvaDataController&) = delete;
  virtual ~CTorvaDataController();

  // Seconds since 1 January of year 1 for the record's test date and time, or
  // nothing when they do not name a moment of kTestYears.
  static std::optional<std::int64_t> DateTimeKey(const ExaminationRecord& record);
  // The test day alone (days since 1 January of year 1), valid under the same rule.
  static std::optional<std::int64_t> DateKey(const ExaminationRecord& record);

  // Adds a copy of the record. True: added, or refused with a message shown here
  // (invalid test moment, or no room left in the rows). False: an examination
  // with the same test date and time to the second is already present.
  bool Add(const ExaminationRecord& record, std::int32_t lopenummer);
  // The same without any message: what became of the record.
  enum class AddResult { Added, InvalidMoment, Duplicate, Full };
  AddResult TryAdd(const ExaminationRecord& record, std::int32_t lopenummer);
  // What TryAdd would make of the record now, changing nothing.
  AddResult Admits(const ExaminationRecord& record) const { return Admit(record); }
  // The items in their order, each taken or refused as TryAdd would one after the
  // other, with the rows built once at the end. The items taken are moved into
  // the series; those refused are left in refused (when given), in order. Gives
  // what became of each.
  std::vector<AddResult> TryAddBatch(std::vector<ExaminationItem>&& items,
                                     std::vector<ExaminationItem>* refused = nullptr);
  // Of examinations that with kDayRows more rows would not fit the series, the
  // newest by test moment that do; the older ones (with a valid moment) are
  // removed from items, which otherwise keeps its order. Gives how many were
  // removed: 0 when everything fits with that room.
  static int KeepNewest(std::vector<ExaminationItem>& items);
  // The messages Add shows for a refusal.
  static QString InvalidMomentText(const ExaminationRecord& record);
  static QString FullText(const ExaminationRecord& record);
  // The test moment and eye as the access log names an examination with no number:
  // "2026-12-18 10:00 S".
  static QString LogMomentText(const ExaminationRecord& record);
  // Removes the examination on the entry; an empty or unknown entry changes nothing.
  bool RemoveEntry(int entry);
  // Removes every examination not stored.
  void RemoveUnstored();

  // Index in the items of the examination on the entry, or -1.
  int FindItem(int entry) const;
  bool CopyRecord(ExaminationRecord& destination, int entry) const;
  bool SetLopenummer(int entry, std::int32_t lopenummer);
  std::int32_t GetLopenummer(int entry) const;
  bool HasUnstored() const;
  // Replaces the list with the entry number of every unstored item, in item order.
  int ListUnstoredEntries(std::vector<std::int32_t>& entries) const;

  // The same by position in the items: every unstored item, also one without an
  // eye code, which has no entry.
  std::vector<int> ListUnstoredItems() const;
  bool CopyItemRecord(ExaminationRecord& destination, int index) const;
  bool SetItemLopenummer(int index, std::int32_t lopenummer);

  int GetEntryCount() const { return m_entryCount; }
  int GetCurrentEntry() const { return m_currentEntry; }
  bool SetCurrentEntry(int entry);

  int ItemCount() const { return static_cast<int>(m_items.size()); }
  const ExaminationItem& ItemAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }

  // Collected examinations whose delivered patient identity differs from the
  // patient's, not yet confirmed by the user: shown with their mark, left out of
  // the trend, stored only after a question. Kept by test moment; the mark goes
  // with the examination when it leaves the series.
  void MarkIdentityDiffers(const ExaminationRecord& record, const PatientIdentity& delivered);
  void ConfirmIdentity(const ExaminationRecord& record);
  // The identity the examination carried, when it is marked; else none.
  const PatientIdentity* DifferingIdentity(const ExaminationRecord& record) const;
  bool HasDifferingIdentity() const { return !m_differing.empty(); }
  // What a collected examination brought beside its record (its worklist
  // booking), for its save: kept by test moment as the marks are, and gone with
  // the examination when it leaves the series unstored.
  void KeepOrigin(const ExaminationRecord& record, const ExaminationOrigin& origin);
  // The collected examination's origin; none when it brought nothing.
  const ExaminationOrigin* OriginOf(const ExaminationRecord& record) const;

  // The items a printout shows, in entry order: every one of the series, the two
  // eyes of the entry's row, the trend of the entry's eye and program, or the entry.
  enum class Page { kSeries, kOdOs, kTrend, kSingle };
  std::vector<int> ItemsOnPage(Page page, int entry) const;

  // Chart data blocks; each leaves the exporter untouched when it returns false.
  // The trend block leaves out the examinations marked as another's.
  bool BuildSeriesBlock(TorvaDataExporter& exporter) const;
  bool BuildOdOsBlock(TorvaDataExporter& exporter, int entry);
  bool BuildTrendBlock(TorvaDataExporter& exporter, int entry) const;
  bool BuildSingleBlock(TorvaDataExporter& exporter, int entry) const;

 private:
  // The entries the present items form: item index or -1 per entry, two per row.
  // Not limited to kMaxEntries: Add refuses what would not fit.
  std::vector<std::int32_t> BuildRows() const;
  void Renumber();
  void ApplyRows(const std::vector<std::int32_t>& rows);
  // Whether the record may join: a valid test moment, not present, room in the rows.
  AddResult Admit(const ExaminationRecord& record) const;

  std::vector<ExaminationItem> m_items;
  SeriesRoom m_room;  // the rows and test moments of m_items
  std::int32_t m_currentEntry = -1;
  std::int32_t m_entryCount = 0;
  std::array<std::int32_t, kMaxEntries> m_entries{};
  // Drops the marks of examinations no longer in the series.
  void PruneMarks();

  std::map<std::int64_t, PatientIdentity> m_differing;  // by test moment
  std::map<std::int64_t, ExaminationOrigin> m_origins;  // by test moment
  ExaminationRecord m_odosLeft{};
  ExaminationRecord m_odosRight{};
};

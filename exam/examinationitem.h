#pragma once

#include "exam/examinationrecord.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// An examination as the series holds it: the record and its database number.
struct ExaminationItem {
  static constexpr int kSize = 15204;
  static constexpr std::int32_t kNotStored = -1;

  ExaminationRecord record;
  std::int32_t lopenummer;  // number in the database; -1 while not stored
};

static_assert(std::is_standard_layout_v<ExaminationItem>);
static_assert(std::is_trivially_copyable_v<ExaminationItem>);
static_assert(sizeof(ExaminationItem) == ExaminationItem::kSize);
static_assert(offsetof(ExaminationItem, record) == 0);
static_assert(offsetof(ExaminationItem, lopenummer) == 15200);

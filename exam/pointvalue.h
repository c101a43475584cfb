#pragma once

#include "exam/s16slot.h"

#include <cstddef>

// One slot of the record's point value table.
struct PointValue {
  S16Slot PointBasedB1;
  S16Slot PointBasedB2;
  S16Slot PointBasedB3;
  S16Slot PointBasePres;
  S16Slot PointBasePrim;
  S16Slot PointBaseFluct;
  float PointBaseNorm;
};

static_assert(sizeof(PointValue) == 28);
static_assert(offsetof(PointValue, PointBaseNorm) == 24);

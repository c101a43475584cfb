#pragma once

#include "exam/s16slot.h"

// One slot of the record's point coordinate table.
struct PointCoordinate {
  S16Slot PointCoordinateX;
  S16Slot PointCoordinateY;
};

static_assert(sizeof(PointCoordinate) == 8);

#pragma once

#include <cstdint>

// A 16-bit signed field in a 4-byte slot of the examination record.
//
// The value lives little-endian in the first two bytes; the other two travel with
// the record untouched (zero in records this program builds). Reads and writes
// go through the first two bytes only.
class S16Slot {
 public:
  constexpr operator std::int16_t() const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(m_bytes[0]) |
                                     static_cast<std::uint16_t>(m_bytes[1] << 8));
  }

  constexpr S16Slot& operator=(std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    m_bytes[0] = static_cast<std::uint8_t>(bits & 0xFFu);
    m_bytes[1] = static_cast<std::uint8_t>(bits >> 8);
    return *this;
  }

 private:
  std::uint8_t m_bytes[4];
};

static_assert(sizeof(S16Slot) == 4 && alignof(S16Slot) == 1);

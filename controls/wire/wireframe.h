#pragma once

#include <QByteArray>

#include <cstdint>

// The serial wire format: STX, 4-byte family tag, u32 LE payload length,
// payload, CRC-32 (zlib) of tag, length and payload as u32 LE, ETX.
class WireFrame {
 public:
  static constexpr char kStx = 0x02;
  static constexpr char kEtx = 0x03;
  static constexpr char kAck = 0x06;
  static constexpr char kNak = 0x15;
  static constexpr int kHeader = 1 + 4 + 4;
  static constexpr int kTrailer = 4 + 1;

  static QByteArray Encode(const QByteArray& tag, const QByteArray& payload);
  static std::uint32_t Crc(const char* data, std::size_t size);
  static std::uint32_t ReadU32(const char* p);
};

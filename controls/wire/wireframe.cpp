/*
 * Builds serial frames and supplies the checksum and integer reading needed to check them on
 * arrival; one CRC covers tag, length and payload, while STX and ETX stay outside it.
 */
#include "controls/wire/wireframe.h"

#include <zlib.h>

std::uint32_t WireFrame::Crc(const char* data, std::size_t size) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// Reading through unsigned char keeps bytes from 0x80 up from being sign-extended; 34 12 00 00
// gives 0x1234.
std::uint32_t WireFrame::ReadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

namespace {
void AppendU32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

QByteArray WireFrame::Encode(const QByteArray& tag, const QByteArray& payload) {
  QByteArray body = tag.left(4);
  AppendU32(body, static_cast<std::uint32_t>(payload.size()));
  body += payload;
  QByteArray frame;
  // Six bytes more than the body: STX, four of CRC and ETX.
  frame.reserve(body.size() + 6);
  frame.append(kStx);
  frame += body;
  AppendU32(frame, Crc(body.constData(), static_cast<std::size_t>(body.size())));
  frame.append(kEtx);
  return frame;
}

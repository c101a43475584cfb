/*
 * Turns a name into a UID by hashing it after a fixed namespace, shaping the first 16 hash bytes
 * into a UUID and writing that as one decimal number behind a root. A change to the namespace or
 * the input order changes the UIDs of names already used.
 */
#include "exam/dicom/dicomuid.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

namespace {

// The namespace of Lumetra's name-based UUIDs (a random UUID fixed once).
constexpr unsigned char kNamespace[16] = {0x5b, 0x1e, 0x7c, 0x2a, 0x93, 0x4d, 0x4f, 0x61,
                                          0xa8, 0x0c, 0x3e, 0x57, 0xd2, 0x19, 0x6b, 0xf4};

}  // namespace

// Long division by 10 in base 256, one digit per pass, lowest first. For 256 the last two bytes 1,
// 0 become 0, 25 with remainder 6, then 0, 2 with remainder 5, then 0, 0 with remainder 2;
// reversed, that is "256". Zero gives "0".
std::string DicomUid::Decimal(const unsigned char (&bytes)[16]) {
  unsigned char n[16];
  std::memcpy(n, bytes, 16);
  std::string digits;
  for (;;) {
    bool zero = true;
    unsigned remainder = 0;
    for (unsigned char& b : n) {
      const unsigned value = remainder * 256 + b;
      b = static_cast<unsigned char>(value / 10);
      remainder = value % 10;
      zero = zero && b == 0;
    }
    digits.push_back(static_cast<char>('0' + remainder));
    if (zero) break;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

bool DicomUid::Valid(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::size_t end = dot == std::string::npos ? text.size() : dot;
    // An empty component: a leading, doubled or trailing dot ends here.
    if (end == start) return false;
    if (text[start] == '0' && end - start > 1) return false;
    for (std::size_t i = start; i < end; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

std::string DicomUid::FromName(const QString& root, const QByteArray& name) {
  QCryptographicHash sha(QCryptographicHash::Sha1);
  sha.addData(QByteArrayView(reinterpret_cast<const char*>(kNamespace), 16));
  sha.addData(name);
  const QByteArray hash = sha.result();
  unsigned char uuid[16];
  std::memcpy(uuid, hash.constData(), 16);
  uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string number = Decimal(uuid);
  const std::string clinic = root.trimmed().toStdString();
  if (!clinic.empty() && Valid(clinic)) {
    // root.1.<number>, the number shortened to what the 64 characters leave.
    const std::size_t room = 64 - std::min<std::size_t>(64, clinic.size() + 3);
    // A root of up to 22 characters keeps all 39 possible digits; one of 50 or more leaves under
    // 12 and gets the 2.25. form. Cutting at the end keeps the first digit, which is not zero.
    if (room >= 12) {
      std::string tail = number.substr(0, std::min(room, number.size()));
      return clinic + ".1." + tail;
    }
  }
  return "2.25." + number;
}

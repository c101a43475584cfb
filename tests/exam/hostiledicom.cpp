#include "tests/exam/hostiledicom.h"

#include <QStringBuilder>

#include <zlib.h>

void HostileDicom::Le16(QByteArray& b, unsigned v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8 & 0xFF));
}

void HostileDicom::Le32(QByteArray& b, std::uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}

namespace {

using HostileDicom::Le16;
using HostileDicom::Le32;
void Tag(QByteArray& b, unsigned group, unsigned element) {
  Le16(b, group);
  Le16(b, element);
}
// An explicit VR element with a 2-byte length (AE, CS, LO, UI, UL, …).
void Short(QByteArray& b, unsigned group, unsigned element, const char* vr, const QByteArray& value) {
  Tag(b, group, element);
  b.append(vr, 2);
  Le16(b, unsigned(value.size()));
  b.append(value);
}

QByteArray Creator(bool implicit) {
  QByteArray b;
  if (implicit) {
    Tag(b, 0x7FF1, 0x0010);
    Le32(b, 8);
    b.append("HOSTILE ");
  } else {
    Short(b, 0x7FF1, 0x0010, "LO", "HOSTILE ");
  }
  return b;
}

}  // namespace

QByteArray HostileDicom::NestedSequence(int depth, bool implicit) {
  QByteArray b = Creator(implicit);
  b.reserve(b.size() + depth * 36);
  for (int i = 0; i < depth; ++i) {
    Tag(b, 0x7FF1, 0x1001);
    if (!implicit) {
      b.append("SQ", 2);
      Le16(b, 0);
    }
    Le32(b, 0xFFFFFFFFu);
    Tag(b, 0xFFFE, 0xE000);
    Le32(b, 0xFFFFFFFFu);
  }
  for (int i = 0; i < depth; ++i) {
    Tag(b, 0xFFFE, 0xE00D);
    Le32(b, 0);
    Tag(b, 0xFFFE, 0xE0DD);
    Le32(b, 0);
  }
  return b;
}

QByteArray HostileDicom::NestedDefinedSequence(int depth) {
  QByteArray inner;
  for (int i = 0; i < depth; ++i) {
    QByteArray item;
    Tag(item, 0xFFFE, 0xE000);
    Le32(item, std::uint32_t(inner.size()));
    item.append(inner);
    QByteArray sequence;
    Tag(sequence, 0x7FF1, 0x1001);
    sequence.append("SQ", 2);
    Le16(sequence, 0);
    Le32(sequence, std::uint32_t(item.size()));
    sequence.append(item);
    inner = sequence;
  }
  return Creator(false) + inner;
}

QByteArray HostileDicom::Part10(const QByteArray& dataset, const QByteArray& transferSyntax) {
  auto uid = [](QByteArray v) {
    if (v.size() % 2) v.append('\0');
    return v;
  };
  QByteArray meta;
  Tag(meta, 0x0002, 0x0001);
  meta.append("OB", 2);
  Le16(meta, 0);
  Le32(meta, 2);
  meta.append('\0').append('\1');
  Short(meta, 0x0002, 0x0002, "UI", uid("1.2.840.10008.5.1.4.1.1.80.1"));
  Short(meta, 0x0002, 0x0003, "UI", uid("1.2.826.0.1.3680043.9.7777.1"));
  Short(meta, 0x0002, 0x0010, "UI", uid(transferSyntax));
  Short(meta, 0x0002, 0x0012, "UI", uid("1.2.826.0.1.3680043.9.7777.2"));
  QByteArray file(128, '\0');
  file.append("DICM");
  Short(file, 0x0002, 0x0000, "UL", QByteArray(4, '\0'));
  const std::uint32_t length = std::uint32_t(meta.size());
  for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = char(length >> (8 * i) & 0xFF);
  return file + meta + dataset;
}

QByteArray HostileDicom::Deflated(const QByteArray& bytes) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  QByteArray out(int(deflateBound(&z, uLong(bytes.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}

#include "exam/dicom/dicomscan.h"

#include "platform/system/uitext.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;
constexpr std::uint32_t kItem = 0xFFFEE000u;
constexpr std::uint32_t kItemEnd = 0xFFFEE00Du;
constexpr std::uint32_t kSequenceEnd = 0xFFFEE0DDu;
constexpr std::uint32_t kPixelData = 0x7FE00010u;

// The meta group's elements (Part 10) and their VRs.
struct MetaTag {
  std::uint32_t tag;
  char vr[3];
};
constexpr MetaTag kMetaTags[] = {{0x00020001u, "OB"}, {0x00020002u, "UI"}, {0x00020003u, "UI"},
                                 {0x00020010u, "UI"}, {0x00020012u, "UI"}, {0x00020013u, "SH"},
                                 {0x00020016u, "AE"}, {0x00020017u, "AE"}, {0x00020018u, "AE"},
                                 {0x00020026u, "UR"}, {0x00020027u, "UR"}, {0x00020028u, "UR"},
                                 {0x00020031u, "OB"}, {0x00020032u, "UR"}, {0x00020033u, "LO"},
                                 {0x00020035u, "UR"}, {0x00020100u, "UI"}, {0x00020102u, "OB"}};

bool MetaElement(std::uint32_t tag) {
  for (const MetaTag& m : kMetaTags)
    if (m.tag == tag) return true;
  return false;
}

bool MetaVr(std::uint32_t tag, const char* vr) {
  for (const MetaTag& m : kMetaTags)
    if (m.tag == tag) return m.vr[0] == vr[0] && m.vr[1] == vr[1];
  return false;
}

// The value representations of the standard; the second group has a 4-byte length.
bool KnownVr(const char* vr) {
  static const char kVrs[] =
      "AEASATCSDADSDTFLFDISLOLTPNSHSLSSSTTMUIULUS"
      "OBODOFOLOVOWSQSVUCUNURUTUV";
  for (const char* p = kVrs; *p; p += 2)
    if (p[0] == vr[0] && p[1] == vr[1]) return true;
  return false;
}

bool LongVr(const char* vr) {
  static const char kLong[] = "OBODOFOLOVOWSQSVUCUNURUTUV";
  for (const char* p = kLong; *p; p += 2)
    if (p[0] == vr[0] && p[1] == vr[1]) return true;
  return false;
}

enum class Kind { Elements, Items, Fragments };

struct Frame {
  Kind kind;
  std::int64_t end;  // -1: undefined length, closed by a delimiter
  bool implicit;
};

class Walk {
 public:
  Walk(QByteArrayView bytes, const DicomScan::Limits& limits, bool big)
      : m_data(reinterpret_cast<const unsigned char*>(bytes.data())), m_size(bytes.size()), m_limits(limits),
        m_big(big) {}

  // The elements from pos to the end of the stream, or of the meta group. DCMTK
  // reads the meta group to the length its group length gives, whatever the
  // groups within it, and guesses a data set's encoding where it finds no
  // transfer syntax it knows; so the meta group is taken only as Part 10 writes
  // it, for both to read the same: first its group length, then group 0002
  // elements each of its own VR, ending where the length says, and a transfer
  // syntax among them. Its end and transfer syntax are kept.
  QString Run(std::int64_t pos, bool implicit, bool metaOnly, std::int64_t* metaEnd = nullptr) {
    std::vector<Frame> stack{{Kind::Elements, m_size, implicit}};
    int depth = 0;
    m_pos = pos;
    std::int64_t metaLimit = -1;
    if (metaOnly) {
      const unsigned char* p = m_data + m_pos;
      if (m_pos + 12 > m_size || !(p[0] == 0x02 && p[1] == 0 && p[2] == 0 && p[3] == 0 && p[4] == 'U' &&
                                   p[5] == 'L' && p[6] == 4 && p[7] == 0))
        return Broken();
      metaLimit = m_pos + 12 + (std::int64_t(p[8]) | std::int64_t(p[9]) << 8 | std::int64_t(p[10]) << 16 |
                                std::int64_t(p[11]) << 24);
      m_pos += 12;
      if (metaLimit > m_size) return Broken();
    }
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.end >= 0 && m_pos == f.end) {
        if (f.kind == Kind::Items) --depth;
        stack.pop_back();
        continue;
      }
      if (f.end >= 0 && m_pos > f.end) return Broken();
      if (metaOnly && stack.size() == 1 && m_pos >= metaLimit) {
        if (m_pos != metaLimit || m_syntax.isEmpty()) return Broken();
        break;
      }
      std::uint32_t tag = 0;
      if (!Tag(tag)) return Broken();
      if (metaOnly && stack.size() == 1 && !MetaElement(tag)) return Broken();
      if (++m_count > m_limits.elements)
        return UI_TR("Lumetra", "flere enn %1 elementer").arg(m_limits.elements);
      if (f.kind == Kind::Elements) {
        if (tag == kItemEnd && f.end < 0 && stack.size() > 1) {
          std::uint32_t length = 0;
          if (!U32(length)) return Broken();
          stack.pop_back();
          continue;
        }
        if ((tag >> 16) == 0xFFFE) return Broken();
        char vr[2] = {'U', 'N'};
        std::uint32_t length = 0;
        if (f.implicit) {
          if (!U32(length)) return Broken();
        } else {
          if (m_pos + 2 > m_size) return Broken();
          vr[0] = static_cast<char>(m_data[m_pos]);
          vr[1] = static_cast<char>(m_data[m_pos + 1]);
          m_pos += 2;
          if (!KnownVr(vr)) return Broken();
          if (metaOnly && stack.size() == 1 && !MetaVr(tag, vr)) return Broken();
          if (LongVr(vr)) {
            if (m_pos + 2 > m_size) return Broken();
            m_pos += 2;
            if (!U32(length)) return Broken();
          } else {
            std::uint16_t shortLength = 0;
            if (!U16(shortLength)) return Broken();
            length = shortLength;
          }
        }
        const bool sq = !f.implicit && vr[0] == 'S' && vr[1] == 'Q';
        const bool un = f.implicit || (vr[0] == 'U' && vr[1] == 'N');
        const bool inner = f.implicit || un;  // what an SQ or UN sequence holds is read as
        if (length == kUndefined) {
          if (tag == kPixelData && !sq) {
            stack.push_back({Kind::Fragments, -1, f.implicit});
            continue;
          }
          if (++depth > m_limits.depth) return Deep();
          stack.push_back({Kind::Items, -1, sq ? f.implicit : inner});
          continue;
        }
        if (length > m_limits.element) return UI_TR("Lumetra", "et element er lengre enn %1 byte").arg(m_limits.element);
        const std::int64_t end = m_pos + length;
        if (end > stack.back().end && stack.back().end >= 0) return Broken();
        if (end > m_size) return Broken();
        // A defined-length value DCMTK may read as a sequence: SQ, and a UN or
        // implicit value whose bytes begin with an item.
        if (sq || (un && length >= 8 && Peek(kItem))) {
          if (++depth > m_limits.depth) return Deep();
          stack.push_back({Kind::Items, end, sq ? f.implicit : inner});
          continue;
        }
        if (metaOnly && stack.size() == 1 && tag == 0x00020010u) {
          m_syntax = QByteArray(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(length));
          while (m_syntax.endsWith('\0') || m_syntax.endsWith(' ')) m_syntax.chop(1);
        }
        m_pos = end;
        continue;
      }
      std::uint32_t length = 0;
      if (!U32(length)) return Broken();
      if (tag == kSequenceEnd && f.end < 0) {
        if (f.kind == Kind::Items) --depth;
        stack.pop_back();
        continue;
      }
      if (tag != kItem) return Broken();
      if (f.kind == Kind::Fragments) {
        if (length == kUndefined || length > m_limits.element || m_pos + length > m_size) return Broken();
        m_pos += length;
        continue;
      }
      const bool itemImplicit = f.implicit;
      if (length == kUndefined) {
        stack.push_back({Kind::Elements, -1, itemImplicit});
        continue;
      }
      const std::int64_t end = m_pos + length;
      if ((f.end >= 0 && end > f.end) || end > m_size) return Broken();
      stack.push_back({Kind::Elements, end, itemImplicit});
    }
    if (m_pos != m_size && !metaOnly) return Broken();
    if (metaEnd) *metaEnd = m_pos;
    return {};
  }

  // The meta group's Transfer Syntax UID (0002,0010), once Run has read it.
  const QByteArray& Syntax() const { return m_syntax; }

 private:
  QString Broken() const {
    return UI_TR("Lumetra", "DICOM-strukturen holder ikke ved byte %1").arg(m_pos);
  }
  QString Deep() const {
    return UI_TR("Lumetra", "sekvensene ligger dypere enn %1 nivåer").arg(m_limits.depth);
  }
  bool U16(std::uint16_t& v) {
    if (m_pos + 2 > m_size) return false;
    const unsigned char* p = m_data + m_pos;
    v = m_big ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    m_pos += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (m_pos + 4 > m_size) return false;
    const unsigned char* p = m_data + m_pos;
    v = m_big ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
              : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
    m_pos += 4;
    return true;
  }
  bool Tag(std::uint32_t& tag) {
    std::uint16_t group = 0, element = 0;
    if (!U16(group) || !U16(element)) return false;
    tag = std::uint32_t(group) << 16 | element;
    return true;
  }
  // The next tag is the given one (without moving on).
  bool Peek(std::uint32_t tag) {
    const std::int64_t at = m_pos;
    std::uint32_t next = 0;
    const bool is = Tag(next) && next == tag;
    m_pos = at;
    return is;
  }

  const unsigned char* m_data;
  std::int64_t m_size;
  const DicomScan::Limits& m_limits;
  bool m_big;
  std::int64_t m_pos = 0;
  std::int64_t m_count = 0;
  QByteArray m_syntax;
};

// Raw deflate (no zlib header), as the deflated transfer syntax has it; false when
// the stream is broken or inflates beyond the limit.
bool Inflate(QByteArrayView in, std::int64_t limit, QByteArray& out, bool& tooLong) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char chunk[65536];
  int rc = Z_OK;
  tooLong = false;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    if (out.size() > limit) {
      tooLong = true;
      break;
    }
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END && !tooLong;
}

}  // namespace

QString DicomScan::File(QByteArrayView bytes, const Limits& limits) {
  if (bytes.size() > limits.instance) return UI_TR("Lumetra", "filen er større enn %1 byte").arg(limits.instance);
  if (bytes.size() < 132 || std::memcmp(bytes.data() + 128, "DICM", 4) != 0)
    return UI_TR("Lumetra", "ikke en DICOM-fil");
  std::int64_t metaEnd = 0;
  Walk meta(bytes, limits, false);
  QString why = meta.Run(132, false, true, &metaEnd);
  if (!why.isEmpty()) return why;
  const QByteArray& syntax = meta.Syntax();
  const QByteArrayView rest = bytes.sliced(qsizetype(metaEnd));
  if (syntax == "1.2.840.10008.1.2.1.99") {
    QByteArray inflated;
    bool tooLong = false;
    if (!Inflate(rest, limits.instance, inflated, tooLong))
      return tooLong ? UI_TR("Lumetra", "filen er større enn %1 byte").arg(limits.instance)
                     : UI_TR("Lumetra", "ikke en DICOM-fil");
    return Walk(inflated, limits, false).Run(0, false, false);
  }
  // DCMTK guesses the encoding of a data set whose syntax it does not know; the
  // walk does not guess.
  const bool implicit = syntax == "1.2.840.10008.1.2";
  const bool big = syntax == "1.2.840.10008.1.2.2";
  if (!implicit && !big && syntax != "1.2.840.10008.1.2.1")
    return UI_TR("Lumetra", "overføringssyntaksen «%1» tas ikke imot").arg(QString::fromLatin1(syntax));
  return Walk(rest, limits, big).Run(0, implicit, false);
}

QString DicomScan::File(QByteArrayView bytes) { return File(bytes, Limits{}); }

/*
 * Lays out a map file through Layout, which copies each part to its offset, zero-fills gaps and
 * rejects overlaps. The order is a zeroed header placeholder, then the fifteen fixed icons at
 * their fixed offsets, then the scales block with its icon pixels, then the page block. The header
 * is built last and copied over the placeholder, because it stores the scales and pages addresses
 * and the file length, which are known only after placement.
 */
#include "writer/map_writer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace writer {

const uint32_t kMapFixedIconAddr[15] = {0x5500, 0x58C8, 0x5C30, 0x5F98, 0x6300, 0x6668, 0x69D0, 0x6D38,
                                        0x7160, 0x74C8, 0x7830, 0x7B98, 0x7F00, 0x8328, 0x8690};

namespace {

constexpr uint32_t kHeaderSize = 0x130;
constexpr uint32_t kTitleSize = 0x20;
constexpr uint32_t kScaleRecordSize = 20;
constexpr int kScaleCount = 24;
constexpr int kFixedIconCount = 15;

// The file being laid out: parts at chosen offsets, gaps zero-filled, no
// part over another.
class Layout {
 public:
  // Ranges are half-open [at, end), so parts that merely touch are allowed. An empty part is
  // neither checked nor recorded.
  void Place(uint64_t at, const Bytes& part, const char* what) {
    if (part.empty()) return;
    uint64_t end = at + part.size();
    // The sum is 64-bit, so an offset plus size past 32 bits cannot wrap; every address the header
    // stores is 32-bit.
    if (end > 0x100000000ull) throw std::invalid_argument(std::string(what) + " lies beyond 4 GiB");
    for (const auto& r : used_) {
      if (at < r.second && r.first < end) throw std::invalid_argument(std::string(what) + " overlaps another part");
    }
    used_.emplace_back(at, end);
    if (bytes_.size() < end) bytes_.resize(end, 0);
    std::copy(part.begin(), part.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }

  // First offset at or after from where len bytes meet no placed part.
  uint64_t FreeFrom(uint64_t from, uint64_t len) const {
    // Jumping past one used range may land inside a range the scan already passed, so the scan
    // repeats until a full pass moves nothing. Example: with [10,20) and [20,30) used,
    // FreeFrom(15, 4) moves to 20, then to 30.
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& r : used_) {
        if (from < r.second && r.first < from + len) {
          from = r.second;
          moved = true;
        }
      }
    }
    return from;
  }

  size_t End() const { return bytes_.size(); }
  Bytes& Data() { return bytes_; }

 private:
  Bytes bytes_;
  std::vector<std::pair<uint64_t, uint64_t>> used_;
};

Bytes Title(const std::string& text, const char* what) {
  // Thirty-one characters plus the NUL fill the 32-byte field exactly; PadTo zero-fills shorter
  // titles.
  if (text.size() >= kTitleSize) throw std::invalid_argument(std::string(what) + " is longer than 31 characters");
  ByteWriter w;
  w.Text(text).PadTo(kTitleSize);
  return w.Data();
}

Bytes Header(const MapFileDesc& d, uint32_t scalesAddr, uint32_t pagesAddr) {
  if (d.subName.size() > 119) throw std::invalid_argument("subName is longer than 119 characters");
  ByteWriter w;
  // A longer magic is cut to four characters and a shorter one is padded with zero bytes.
  std::string magic = d.magic.substr(0, 4);
  w.Chars(magic).Zeros(4 - magic.size());
  w.U16(d.version).U16(d.subVersion);
  // The name and its NUL are zero-padded to offset 0x088; the 119-character limit keeps them
  // inside that field.
  w.Text(d.subName).PadTo(0x088);
  for (double v : {d.originLon, d.originLat, d.double4, d.double5, d.double6, d.double7, d.double8, d.double9,
                   d.double10, d.double11, d.refLat}) {
    w.F64(v);
  }
  w.U32(d.long1).U32(d.long2).U32(d.long3).U32(d.long4);
  w.U32(d.scalesElems.value_or(kScaleCount));
  w.U16(d.pagesElems.value_or(static_cast<uint16_t>(d.pages.size()))).U16(0);
  // Traced from the start: 4 + 2 + 2 bytes, the text to 0x088, eleven doubles to 0x0E0, four longs
  // to 0x0F0, the scale count to 0x0F4 and two 16-bit fields to 0x0F8. So this placeholder lies at
  // 0x0F8, where BuildMapFile later writes the length.
  w.U32(0);  // file length, known at the end
  w.U32(d.long6).U32(d.long7).U32(d.long8);
  w.U32(scalesAddr).U32(pagesAddr);
  for (double v : {d.double13, d.double14, d.double15, d.double16}) w.F64(v);
  // Three longs, two addresses and four doubles take 0x0FC on to 0x130, exactly kHeaderSize.
  return w.Data();
}

}  // namespace

Bytes BuildMapFile(const MapFileDesc& d) {
  if (d.scales.size() > kScaleCount) throw std::invalid_argument("more than 24 scale records");
  if (d.fixedIcons.size() > kFixedIconCount) throw std::invalid_argument("more than 15 fixed icons");
  if (d.pages.size() > 0xFFFF) throw std::invalid_argument("more than 65535 page entries");

  Layout file;
  // Reserving the header first makes any scales, pages or icon part placed inside it fail as an
  // overlap.
  file.Place(0, Bytes(kHeaderSize, 0), "header");  // written once the addresses are known

  // Every fixed icon record is written, so that a file is complete.
  for (int j = 0; j < kFixedIconCount; j++) {
    // A missing icon becomes 0 x 0 and is written as two zero sizes, so all fifteen slots hold a
    // record.
    MapFixedIcon icon = j < static_cast<int>(d.fixedIcons.size()) ? d.fixedIcons[j] : MapFixedIcon{};
    ByteWriter w;
    w.U32(icon.rows).U32(icon.cols).Raw(icon.pixels);
    // Only neighbouring offsets are compared; the last icon is bounded only by Place's overlap
    // check.
    if (j + 1 < kFixedIconCount && kMapFixedIconAddr[j] + w.Size() > kMapFixedIconAddr[j + 1]) {
      throw std::invalid_argument("fixed icon " + std::to_string(j + 1) + " runs into the next one");
    }
    file.Place(kMapFixedIconAddr[j], w.Data(), "fixed icon");
  }

  const uint32_t scalesAddr = d.scalesAddr.value_or(kHeaderSize);
  const uint32_t recordsSize = kTitleSize + kScaleCount * kScaleRecordSize;
  ByteWriter scales;
  scales.Raw(Title(d.scalesTitle, "scales title"));
  scales.Zeros(kScaleCount * kScaleRecordSize);
  // Reserves 32 + 24 * 20 = 512 bytes before any pixels, so free-space placement stays out of the
  // records. The real contents are copied over this range after the loop.
  file.Place(scalesAddr, Bytes(recordsSize, 0), "scales block");  // reserved; filled below

  uint64_t cursor = static_cast<uint64_t>(scalesAddr) + recordsSize;
  for (size_t i = 0; i < d.scales.size(); i++) {
    const MapScaleIcon& s = d.scales[i];
    uint32_t offset;
    if (s.dataOffset) {
      offset = *s.dataOffset;
      // An explicit offset is relative to scalesAddr and stored unchanged. The pixels are placed
      // there without moving, so a clash with another part throws.
      file.Place(static_cast<uint32_t>(scalesAddr + offset), s.pixels, "scale icon pixels");
    } else {
      // Without an offset, the pixels go to the first gap at or after the previous icon's end,
      // starting right behind the 512-byte block.
      uint64_t at = file.FreeFrom(cursor, s.pixels.size());
      file.Place(at, s.pixels, "scale icon pixels");
      cursor = at + s.pixels.size();
      offset = static_cast<uint32_t>(at - scalesAddr);
    }
    // Record i starts at 32 + 20 * i in the block; its five fields are patched into the zeroed
    // buffer.
    size_t rec = kTitleSize + i * kScaleRecordSize;
    scales.PutU32At(rec, s.value1);
    scales.PutU32At(rec + 4, s.value2);
    scales.PutU32At(rec + 8, s.value3);
    scales.PutU32At(rec + 12, s.rows);
    scales.PutU32At(rec + 16, offset);
  }
  // The scales buffer is exactly the 512 reserved bytes, so this copy stays inside what Place
  // already sized.
  std::copy(scales.Data().begin(), scales.Data().end(), file.Data().begin() + scalesAddr);

  ByteWriter pages;
  pages.Raw(Title(d.pagesTitle, "pages title"));
  for (const MapPageEntry& p : d.pages) {
    pages.U32(p.number);
    for (uint16_t v : p.shorts) pages.U16(v);
    for (uint32_t v : p.longs) pages.U32(v);
  }
  // By default the page block goes behind the last byte placed so far, after every icon and scale
  // pixel.
  const uint32_t pagesAddr = d.pagesAddr.value_or(static_cast<uint32_t>(file.End()));
  file.Place(pagesAddr, pages.Data(), "page block");

  Bytes& bytes = file.Data();
  Bytes header = Header(d, scalesAddr, pagesAddr);
  // The header can be built only now, when both addresses are final.
  std::copy(header.begin(), header.end(), bytes.begin());
  // The length defaults to the size after all placement. It goes little-endian into 0x0F8, the
  // placeholder Header left zero.
  uint32_t fileLen = d.fileLen.value_or(static_cast<uint32_t>(bytes.size()));
  for (int k = 0; k < 4; k++) bytes[0xF8 + k] = static_cast<uint8_t>(fileLen >> (8 * k));
  return bytes;
}

MapFileDesc MapWithOrigin(double lon0, double lat0, double refLat) {
  MapFileDesc d;
  d.originLon = lon0;
  d.originLat = lat0;
  d.refLat = refLat;
  return d;
}

Bytes PatternPixels(uint32_t cols, uint32_t rows, uint8_t seed) {
  Bytes b(static_cast<size_t>(cols) * rows * 3);
  // Byte k is seed + k truncated to 8 bits, so the pattern repeats every 256 bytes.
  for (size_t k = 0; k < b.size(); k++) b[k] = static_cast<uint8_t>(seed + k);
  return b;
}

}  // namespace writer

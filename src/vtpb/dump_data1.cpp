// Hex listing of "Data1", the POI name records, usually the longest
// section of a dump.
#include <cstring>
#include <vector>

#include "access/reads.h"
#include "vtpb/dump.h"
#include "access/dump_out.h"
#include "vtpb/dump_row.h"

namespace {

constexpr uint32_t kRowBytes = 32;
constexpr uint32_t kBlockBytes = 1u << 20;  // a whole number of rows

// "%02x " of every byte, padded to four characters so that a row's bytes
// are stored a word each; the pad is overwritten by what follows.
struct ByteWords {
  char text[256][4];
};

constexpr ByteWords MakeByteWords() {
  ByteWords w{};
  for (int b = 0; b < 256; b++) {
    w.text[b][0] = "0123456789abcdef"[b >> 4];
    w.text[b][1] = "0123456789abcdef"[b & 15];
    w.text[b][2] = ' ';
    w.text[b][3] = ' ';
  }
  return w;
}

constexpr ByteWords kByteWords = MakeByteWords();

// The row's reservation is the one it always had; the row and the pad of
// its last byte stay well inside it.
void PutRow(DumpOut& text, uint32_t addr, uint32_t offset, const uint8_t* bytes, uint32_t n) {
  char* line = text.Reserve(32 + 3 * kRowBytes);
  char* at = line;
  std::memcpy(at, "    ", 4);
  at = dump_row::Hex(at + 4, addr, 6);
  *at++ = ' ';
  at = dump_row::Hex(at, offset, 6);
  std::memcpy(at, ":  ", 3);
  at += 3;
  for (uint32_t i = 0; i < n; i++, at += 3) std::memcpy(at, kByteWords.text[bytes[i]], 4);
  *at++ = '\n';
  text.Commit(at);
}

}  // namespace

void PrintData1(VtpbHandle* handle) {
  if (!handle) return;
  const uint32_t start = VtxbTabAddr(handle->tabs, kVtpbData1);
  const uint32_t end = start + VtxbTabBitsOrLen(handle->tabs, kVtpbData1);
  DumpOut text(handle->out);
  text.Printf("\n--- xxx %s\n", Dashes(92));
  text.Printf("Data1: %x .. %x, %d=0x%x\n", start, end, static_cast<int>(end - start), end - start);
  text.Printf("%s\n", Dashes(100));

  // The rows are read on from the start of the table in large blocks; the
  // bytes past the end of the file show as 00. Offsets are compared in 64
  // bits so that a table reaching the top of the 32-bit range still ends.
  const uint64_t stop = end;
  uint64_t total = stop > start ? stop - start : 0;
  std::vector<uint8_t> block(total < kBlockBytes ? static_cast<size_t>(total) : kBlockBytes);
  SeekTo(handle->fd, start);
  bool atEnd = false;
  uint64_t offset = 0;
  while (offset < total) {
    uint32_t want = total - offset < kBlockBytes ? static_cast<uint32_t>(total - offset) : kBlockBytes;
    uint32_t got = 0;
    if (!atEnd) {
      long n = Read(handle->fd, block.data(), want);
      got = n > 0 ? static_cast<uint32_t>(n) : 0;
      if (got < want) atEnd = true;
    }
    std::memset(block.data() + got, 0, want - got);
    for (uint32_t i = 0; i < want; i += kRowBytes) {
      uint32_t n = want - i < kRowBytes ? want - i : kRowBytes;
      uint32_t rowOffset = static_cast<uint32_t>(offset + i);
      PutRow(text, start + rowOffset, rowOffset, block.data() + i, n);
    }
    offset += want;
  }
  text.Put("\n", 1);
}

// Hex listing of "Data1", the POI name records, usually the longest
// section of a dump.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "access/lookahead.h"
#include "access/reads.h"
#include "vtpb/dump.h"
#include "access/dump_out.h"
#include "vtpb/dump_row.h"

namespace {

constexpr uint32_t kRowBytes = 32;
constexpr uint32_t kBlockBytes = 1u << 18;  // a whole number of rows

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

// Row text of the bytes of a block, from its byte from up to to (both at
// row starts, or to at the block's end): a row's text is at most kRowText
// characters, and the pad of its last byte stays inside that too.
constexpr uint32_t kRowText = 128;

char* FormatRows(char* at, uint32_t start, uint32_t blockOffset, const uint8_t* bytes, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; i += kRowBytes) {
    const uint32_t n = to - i < kRowBytes ? to - i : kRowBytes;
    const uint32_t rowOffset = blockOffset + i;
    std::memcpy(at, "    ", 4);
    at = dump_row::Hex(at + 4, start + rowOffset, 6);
    *at++ = ' ';
    at = dump_row::Hex(at, rowOffset, 6);
    std::memcpy(at, ":  ", 3);
    at += 3;
    for (uint32_t k = 0; k < n; k++, at += 3) std::memcpy(at, kByteWords.text[bytes[i + k]], 4);
    *at++ = '\n';
  }
  return at;
}

// A block's rows made by the look-ahead threads, a slice each (or here,
// without them), into text; the slices' texts in order.
class RowBlocks {
 public:
  RowBlocks() : threads_(LookAheadWorkers()), text_(new (std::nothrow) char[size_t{kBlockBytes / kRowBytes} * kRowText]) {}
  ~RowBlocks() { delete[] text_; }
  RowBlocks(const RowBlocks&) = delete;
  RowBlocks& operator=(const RowBlocks&) = delete;

  bool Ready() const { return text_ != nullptr; }

  // Writes the rows of the want bytes of block, at blockOffset of the table
  // that starts at file address start, to out.
  void Write(FILE* out, uint32_t start, uint32_t blockOffset, const uint8_t* block, uint32_t want) {
    const uint32_t rows = (want + kRowBytes - 1) / kRowBytes;
    const int slices = threads_ > 0 && rows >= kMinRowsPerSlice ? threads_ : 1;
    const uint32_t perSlice = (rows + static_cast<uint32_t>(slices) - 1) / static_cast<uint32_t>(slices);
    LookAheadLatch latch;
    for (int k = 0; k < slices; k++) {
      const uint32_t from = std::min(want, static_cast<uint32_t>(k) * perSlice * kRowBytes);
      const uint32_t to = std::min(want, (static_cast<uint32_t>(k) + 1) * perSlice * kRowBytes);
      char* at = text_ + size_t{from / kRowBytes} * kRowText;
      auto format = [this, k, at, start, blockOffset, block, from, to] {
        ends_[k] = FormatRows(at, start, blockOffset, block, from, to);
      };
      begins_[k] = at;
      if (slices == 1) {
        format();
      } else {
        latch.Add(1);
        RunOnWorker(k, [&latch, format] {
          format();
          latch.Done();
        });
      }
    }
    latch.Wait();
    for (int k = 0; k < slices && out; k++) std::fwrite(begins_[k], 1, static_cast<size_t>(ends_[k] - begins_[k]), out);
  }

 private:
  static constexpr uint32_t kMinRowsPerSlice = 1024;
  int threads_;
  char* text_;
  char* begins_[kMaxLookAheadThreads];
  char* ends_[kMaxLookAheadThreads];
};

}  // namespace

void PrintData1(VtpbHandle* handle) {
  if (!handle) return;
  const uint32_t start = VtxbTabAddr(handle->tabs, kVtpbData1);
  const uint32_t end = start + VtxbTabBitsOrLen(handle->tabs, kVtpbData1);
  DumpOut text(handle->out);
  text.Printf("\n--- xxx %s\n", Dashes(92));
  text.Printf("Data1: %x .. %x, %d=0x%x\n", start, end, static_cast<int>(end - start), end - start);
  text.Printf("%s\n", Dashes(100));
  // Nothing is printed on either stream while the rows are listed, so the
  // rows need not reach the stream in the blocks of the other listings:
  // they come in blocks of their own, made on the look-ahead threads.
  text.Flush();
  RowBlocks rows;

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
    if (rows.Ready()) {
      rows.Write(handle->out, start, static_cast<uint32_t>(offset), block.data(), want);
    } else {  // no memory for a block's text: row by row
      for (uint32_t i = 0; i < want; i += kRowBytes) {
        const uint32_t to = want - i < kRowBytes ? want : i + kRowBytes;
        text.Commit(FormatRows(text.Reserve(kRowText), start, static_cast<uint32_t>(offset), block.data(), i, to));
      }
    }
    offset += want;
  }
  text.Put("\n", 1);
}

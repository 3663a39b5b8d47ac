// Name records of a listing, decoded ahead of it on the look-ahead threads
// (a chunk at a time, while the listing prints an earlier chunk) and given
// out in the listing's order. A record whose decoding had a warning is not
// kept: it is decoded again in its turn, so that everything printed comes
// out as and where it always did.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "access/lookahead_list.h"
#include "access/records.h"
#include "vtpb/strtree.h"
#include "vtpb/vtpb.h"

class VtpbNameBatch {
 public:
  // A listing of count entries on handle, whose names tree decodes (loaded
  // before, and left as it is while the batch lives); recordOf(i) gives the
  // file offset and the byte budget of entry i's name record (a budget of 0:
  // none). It runs with read warnings held back.
  VtpbNameBatch(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t count,
                std::function<void(uint32_t, uint32_t*, uint32_t*)> recordOf);
  // The same with recordsOf(first, n, records) setting records[e] to
  // Record(offset, budget) of entry first + e, for the n entries from first.
  using RecordsOf = std::function<void(uint32_t first, uint32_t n, uint64_t* records)>;
  VtpbNameBatch(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t count, RecordsOf recordsOf);
  static uint64_t Record(uint32_t start, uint32_t length) { return uint64_t{start} << 32 | length; }

  // What TreeDecode(handle, tree, start, length, poi) does, for entry i of
  // the listing.
  void Decode(uint32_t i, uint32_t start, uint32_t length, VtxbPoi* poi);

  // The texts that Decode stores, without copying them: name, phone,
  // street and house number with their lengths. They lie in the batch, or
  // in scratch when the record is decoded in turn; valid until the next
  // call.
  struct Texts {
    const char* text[4];
    uint32_t length[4];
  };
  void GetTexts(uint32_t i, uint32_t start, uint32_t length, VtxbPoi* scratch, Texts* texts);

  static constexpr uint32_t kChunk = 8192;
  // Entries per look-ahead thread at least: shorter listings use fewer.
  static constexpr uint32_t kMinPerThread = 1024;

 private:
  void LookUp(int thread, const uint64_t* keys, uint32_t from, uint32_t to, std::string& pool, uint32_t* at);
  bool Kept(uint32_t i, uint32_t start, uint32_t length, Texts* texts);

  VtpbHandle* handle_;
  const VtpbStrIdxTab* tree_;
  int threads_;
  // Per kept entry: name, phone, street and house number, each a byte of
  // its length, its characters and a NUL.
  LookAheadList list_;
};

// Addresses of the POIs of a listing, looked up ahead of it. A category's
// POIs lie on streets all over the address file; looked up one after the
// other, each costs a dozen reads at random places. Looked up ahead in
// street order, a chunk of the listing at a time (on the look-ahead threads
// where there are any, while the listing prints an earlier chunk),
// neighbouring lookups share their parts of the tables. The addresses are
// given out in the listing's order, and a lookup that had a warning or
// message is not kept: it is made again in its turn, so that everything
// printed comes out as and where it always did.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "access/lookahead_list.h"
#include "access/records.h"
#include "vttb/vttb.h"

class VttbAddressBatch {
 public:
  // A listing of count entries; poiNrsOf(first, n, poiNrs) reads the POI
  // numbers of the n entries from first on into poiNrs (it runs with read
  // warnings held back).
  using PoiNrsOf = std::function<void(uint32_t first, uint32_t n, uint64_t* poiNrs)>;
  VttbAddressBatch(VttbHandle* handle, uint32_t count, PoiNrsOf poiNrsOf);
  // The same with poiNrOf(i) reading the POI number of entry i.
  VttbAddressBatch(VttbHandle* handle, uint32_t count, std::function<uint32_t(uint32_t)> poiNrOf);

  // Begins looking up the first entries ahead now, before the listing
  // asks for them.
  void Prime() { list_.Prime(); }

  // What VttbGetPoi(handle, poiNr, poi) does, for entry i of the listing.
  void GetPoi(uint32_t i, uint32_t poiNr, VtxbPoi* poi);

  // The texts that GetPoi stores, without copying them: per address block
  // whether it is valid, and its six texts (street, street type, PLZ, city,
  // detailed PLZ, detailed city) with their lengths. They lie in the batch,
  // or in scratch when the address is looked up in turn; valid until the
  // next call.
  struct Texts {
    bool valid[3];
    const char* text[3][6];
    uint32_t length[3][6];
  };
  void GetTexts(uint32_t i, uint32_t poiNr, VtxbPoi* scratch, Texts* texts);

  // Entries looked up ahead at a time: enough for the lookups of a chunk to
  // lie close together in the tables, few enough to keep memory small.
  static constexpr uint32_t kChunk = 8192;
  // Texts kept at most per chunk, however long the file's names are.
  static constexpr size_t kMaxPool = size_t{16} << 20;
  // Entries per look-ahead thread at least: shorter listings use fewer.
  static constexpr uint32_t kMinPerThread = 1024;

 private:
  void LookUp(int thread, const uint64_t* poiNrs, uint32_t from, uint32_t to, std::string& pool, uint32_t* at);
  bool Kept(uint32_t i, uint32_t poiNr, Texts* texts);

  VttbHandle* handle_;
  int threads_;
  // Entries by their POI numbers. Per kept entry: a byte of valid address
  // blocks (bit j for block j), then the six texts of every valid block,
  // each a byte of its length, its characters and a NUL.
  LookAheadList list_;
};

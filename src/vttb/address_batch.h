// Addresses of the POIs of a listing, looked up ahead of it. A category's
// POIs lie on streets all over the address file; looked up one after the
// other, each costs a dozen reads at random places. Looked up ahead in
// street order, a chunk of the listing at a time, neighbouring lookups share
// their parts of the tables. The addresses are given out in the listing's
// order, and a lookup that had a warning or message is not kept: it is made
// again in its turn, so that everything printed comes out as and where it
// always did.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "access/records.h"
#include "vttb/vttb.h"

class VttbAddressBatch {
 public:
  // A listing of count entries; poiNrOf(i) reads the POI number of entry i
  // (it runs with read warnings held back).
  VttbAddressBatch(VttbHandle* handle, uint32_t count, std::function<uint32_t(uint32_t)> poiNrOf);

  // What VttbGetPoi(handle, poiNr, poi) does, for entry i of the listing.
  void GetPoi(uint32_t i, uint32_t poiNr, VtxbPoi* poi);

  // Entries looked up ahead at a time: enough for the lookups of a chunk to
  // lie close together in the tables, few enough to keep memory small.
  static constexpr uint32_t kChunk = 16384;
  // Texts kept at most per chunk, however long the file's names are.
  static constexpr size_t kMaxPool = size_t{16} << 20;

 private:
  void Prepare(uint32_t first);
  bool Fill(uint32_t i, uint32_t poiNr, VtxbPoi* poi) const;

  static constexpr uint32_t kNotKept = 0xFFFFFFFFu;
  VttbHandle* handle_;
  uint32_t count_;
  std::function<uint32_t(uint32_t)> poiNrOf_;
  uint32_t first_ = 0;  // the chunk's first entry
  std::vector<uint32_t> poiNrs_;
  std::vector<uint32_t> at_;  // per entry of the chunk: its place in pool_, or kNotKept
  // Per kept entry: a byte of valid address blocks (bit j for block j),
  // then the six texts of every valid block, each closed by its NUL.
  std::string pool_;
};

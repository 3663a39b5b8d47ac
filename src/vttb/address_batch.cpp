#include "vttb/address_batch.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "access/cache.h"
#include "vttb/lookup.h"
#include "vttb/street.h"

namespace {

// The first street a POI's code names, or none (sorted last).
uint32_t FirstStreet(VttbHandle* h, uint32_t poiNr) {
  uint32_t code = 0;
  uint32_t k = 0;
  uint32_t s = 0xFFFFFFFFu;
  if (VttbPoiStreetCode(h, poiNr, &code)) {
    int count = VttbCodeStreetCount(h, code, &k);
    if (count > 0 && !VttbCodeStreet(h, count, k, 0, &s)) s = 0xFFFFFFFFu;
  }
  return s;
}

// The six texts of address block j.
void AddressTexts(VtxbPoi* p, int j, char* (&texts)[6]) {
  texts[0] = p->addrStreet[j];
  texts[1] = p->addrStrTyp[j];
  texts[2] = p->addrPlz[j];
  texts[3] = p->addrCity[j];
  texts[4] = p->addrPlzDetail[j];
  texts[5] = p->addrCityDetail[j];
}

// Without look-ahead threads the addresses are looked up ahead on the
// listing's thread.
int ThreadsFor(VttbHandle* handle, uint32_t count) {
  return handle ? LookAheadThreadsFor(count, VttbAddressBatch::kMinPerThread) : 0;
}

}  // namespace

VttbAddressBatch::VttbAddressBatch(VttbHandle* handle, uint32_t count, std::function<uint32_t(uint32_t)> poiNrOf)
    : VttbAddressBatch(handle, count, PoiNrsOf([poiNrOf](uint32_t first, uint32_t n, uint64_t* poiNrs) {
                         for (uint32_t e = 0; e < n; e++) poiNrs[e] = poiNrOf(first + e);
                       })) {}

VttbAddressBatch::VttbAddressBatch(VttbHandle* handle, uint32_t count, PoiNrsOf poiNrsOf)
    : handle_(handle),
      threads_(ThreadsFor(handle, count)),
      list_(handle ? count : 0, kChunk, threads_, std::move(poiNrsOf),
            [this](int thread, const uint64_t* keys, uint32_t from, uint32_t to, std::string& pool, uint32_t* at) {
              LookUp(thread, keys, from, to, pool, at);
            }) {}

bool VttbAddressBatch::Kept(uint32_t i, uint32_t poiNr, Texts* texts) {
  const char* from = list_.Kept(i, poiNr);
  if (!from) return false;
  const uint8_t valid = static_cast<uint8_t>(*from++);
  for (int j = 0; j < 3; j++) {
    texts->valid[j] = (valid >> j) & 1u;
    if (!texts->valid[j]) continue;
    for (int k = 0; k < 6; k++) {
      const uint32_t length = static_cast<uint8_t>(*from++);
      texts->text[j][k] = from;
      texts->length[j][k] = length;
      from += length + 1;
    }
  }
  return true;
}

void VttbAddressBatch::GetPoi(uint32_t i, uint32_t poiNr, VtxbPoi* poi) {
  Texts kept;
  if (!poi || !Kept(i, poiNr, &kept)) {
    VttbGetPoi(handle_, poiNr, poi);
    return;
  }
  for (int j = 0; j < 3; j++) {
    char* fields[6];
    AddressTexts(poi, j, fields);
    poi->addrValid[j] = kept.valid[j];
    for (int k = 0; k < 6; k++) {
      if (kept.valid[j]) {
        std::memcpy(fields[k], kept.text[j][k], kept.length[j][k] + 1);  // a field's text, as it was looked up
      } else {
        fields[k][0] = 0;
      }
    }
  }
}

void VttbAddressBatch::GetTexts(uint32_t i, uint32_t poiNr, VtxbPoi* scratch, Texts* texts) {
  if (Kept(i, poiNr, texts)) return;
  VttbGetPoi(handle_, poiNr, scratch);
  for (int j = 0; j < 3; j++) {
    char* fields[6];
    AddressTexts(scratch, j, fields);
    texts->valid[j] = scratch->addrValid[j] != 0;
    for (int k = 0; k < 6; k++) {
      texts->text[j][k] = fields[k];
      texts->length[j][k] = VtxbFieldLength(fields[k]);
    }
  }
}

void VttbAddressBatch::LookUp(int thread, const uint64_t* poiNrs, uint32_t from, uint32_t to, std::string& pool,
                              uint32_t* at) {
  // A look-ahead thread opens its second handle on its first lookup; without
  // one, its entries are looked up in their turn.
  VttbHandle* h = thread == 0 ? handle_ : VttbLookAheadHandle(handle_, thread);
  if (!h) return;
  // Entries in the order of their first streets: the street in the high
  // half of a job, the entry in the low half.
  std::vector<uint64_t> jobs(to - from);
  for (uint32_t e = from; e < to; e++) {
    jobs[e - from] = uint64_t{FirstStreet(h, static_cast<uint32_t>(poiNrs[e]))} << 32 | e;
  }
  std::sort(jobs.begin(), jobs.end());
  pool.reserve(size_t{to - from} * 128);  // a typical address and then some: grown rarely
  const size_t maxPool = kMaxPool / kChunk * (to - from);  // the pool's share of a chunk's
  VtxbPoi poi;
  for (const uint64_t job : jobs) {
    if (pool.size() > maxPool) break;  // the rest is looked up in its turn
    const uint32_t entry = static_cast<uint32_t>(job);
    const uint64_t complaints = gReadComplaints;
    VttbGetPoi(h, static_cast<uint32_t>(poiNrs[entry]), &poi);
    if (complaints != gReadComplaints) continue;
    at[entry] = static_cast<uint32_t>(pool.size());
    uint8_t valid = 0;
    for (int j = 0; j < 3; j++) valid |= poi.addrValid[j] ? 1u << j : 0u;
    pool.push_back(static_cast<char>(valid));
    for (int j = 0; j < 3; j++) {
      if (!poi.addrValid[j]) continue;
      char* texts[6];
      AddressTexts(&poi, j, texts);
      for (const char* t : texts) {
        const size_t length = std::strlen(t);  // below kTextField
        pool.push_back(static_cast<char>(length));
        pool.append(t, length + 1);
      }
    }
  }
}

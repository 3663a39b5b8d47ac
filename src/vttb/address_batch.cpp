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

}  // namespace

VttbAddressBatch::VttbAddressBatch(VttbHandle* handle, uint32_t count, std::function<uint32_t(uint32_t)> poiNrOf)
    : handle_(handle), count_(count), poiNrOf_(std::move(poiNrOf)) {}

void VttbAddressBatch::GetPoi(uint32_t i, uint32_t poiNr, VtxbPoi* poi) {
  if (handle_ && i < count_ && (poiNrs_.empty() || i < first_ || i - first_ >= poiNrs_.size())) Prepare(i);
  if (!Fill(i, poiNr, poi)) VttbGetPoi(handle_, poiNr, poi);
}

void VttbAddressBatch::Prepare(uint32_t first) {
  gQuietReads++;
  first_ = first;
  const uint32_t n = count_ - first < kChunk ? count_ - first : kChunk;
  poiNrs_.resize(n);
  for (uint32_t e = 0; e < n; e++) poiNrs_[e] = poiNrOf_(first + e);
  at_.assign(n, kNotKept);
  pool_.clear();
  pool_.reserve(size_t{n} * 128);  // a typical address and then some: grown rarely

  // Entries in the order of their first streets: the street in the high
  // half of a key, the entry in the low half.
  std::vector<uint64_t> jobs(n);
  for (uint32_t e = 0; e < n; e++) jobs[e] = uint64_t{FirstStreet(handle_, poiNrs_[e])} << 32 | e;
  std::sort(jobs.begin(), jobs.end());
  VtxbPoi poi;
  for (const uint64_t job : jobs) {
    if (pool_.size() > kMaxPool) break;  // the rest is looked up in its turn
    const uint32_t entry = static_cast<uint32_t>(job);
    const uint64_t complaints = gReadComplaints;
    VttbGetPoi(handle_, poiNrs_[entry], &poi);
    if (complaints != gReadComplaints) continue;
    at_[entry] = static_cast<uint32_t>(pool_.size());
    uint8_t valid = 0;
    for (int j = 0; j < 3; j++) valid |= poi.addrValid[j] ? 1u << j : 0u;
    pool_.push_back(static_cast<char>(valid));
    for (int j = 0; j < 3; j++) {
      if (!poi.addrValid[j]) continue;
      char* texts[6];
      AddressTexts(&poi, j, texts);
      for (const char* t : texts) pool_.append(t, std::strlen(t) + 1);
    }
  }
  gQuietReads--;
}

bool VttbAddressBatch::Fill(uint32_t i, uint32_t poiNr, VtxbPoi* poi) const {
  if (!poi || i < first_ || i - first_ >= at_.size()) return false;
  const uint32_t e = i - first_;
  if (at_[e] == kNotKept || poiNrs_[e] != poiNr) return false;
#if defined(__GNUC__)
  // The texts were kept in street order and are given out in listing order:
  // ask for those of a few entries ahead early, so that their memory is at
  // hand when their turn comes.
  constexpr uint32_t kAhead = 8;
  if (e + kAhead < at_.size() && at_[e + kAhead] != kNotKept) {
    const char* ahead = pool_.data() + at_[e + kAhead];
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
  }
#endif
  const char* from = pool_.data() + at_[e];
  const uint8_t valid = static_cast<uint8_t>(*from++);
  for (int j = 0; j < 3; j++) {
    char* texts[6];
    AddressTexts(poi, j, texts);
    poi->addrValid[j] = (valid >> j) & 1u;
    for (char* t : texts) {
      if (!poi->addrValid[j]) {
        t[0] = 0;
        continue;
      }
      const size_t n = std::strlen(from) + 1;  // a field's text, as it was looked up
      std::memcpy(t, from, n);
      from += n;
    }
  }
  return true;
}

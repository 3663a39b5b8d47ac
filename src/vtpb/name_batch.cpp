/*
 * Decodes name records ahead on look-ahead threads through a LookAheadList and hands them out by
 * entry index. Each entry's record is a 64-bit key: start in the high half, byte budget in the low
 * half. LookUp decodes a range of keys with TreeDecode and packs the four texts into that thread's
 * pool, noting where each entry begins. Decode and GetTexts take a kept entry when the list has
 * one for the same record. Otherwise they decode it in turn.
 */
#include "vtpb/name_batch.h"

#include <cstring>
#include <utility>

#include "access/cache.h"

namespace {

// Without look-ahead threads the names are decoded in turn.
int ThreadsFor(VtpbHandle* handle, uint32_t count) {
  // A null handle gives 0 threads, and the list is then built with no entries.
  return handle ? LookAheadThreadsFor(count, VtpbNameBatch::kMinPerThread) : 0;
}

}  // namespace

VtpbNameBatch::VtpbNameBatch(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t count,
                             std::function<void(uint32_t, uint32_t*, uint32_t*)> recordOf)
    : VtpbNameBatch(handle, tree, count, RecordsOf([recordOf](uint32_t first, uint32_t n, uint64_t* records) {
                      for (uint32_t e = 0; e < n; e++) {
                        uint32_t start = 0;
                        uint32_t length = 0;
                        recordOf(first + e, &start, &length);
                        // For example, Record(0x10, 100) is 0x0000001000000064.
                        records[e] = Record(start, length);
                      }
                    })) {}

// list_ reads threads_ during its construction; this works only because threads_ is declared
// before list_ in the class.
VtpbNameBatch::VtpbNameBatch(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t count, RecordsOf recordsOf)
    : handle_(handle),
      tree_(tree),
      threads_(ThreadsFor(handle, count)),
      list_(threads_ > 0 ? count : 0, kChunk, threads_, std::move(recordsOf),
            [this](int thread, const uint64_t* keys, uint32_t from, uint32_t to, std::string& pool, uint32_t* at) {
              LookUp(thread, keys, from, to, pool, at);
            }) {}

bool VtpbNameBatch::Kept(uint32_t i, uint32_t start, uint32_t length, Texts* texts) {
  const char* from = list_.Kept(i, Record(start, length));
  if (!from) return false;
  // Each field is a length byte, its characters and a NUL. For "Cafe" that is 4, the 4 characters
  // and a 0, and the next field starts 6 bytes on.
  for (int k = 0; k < 4; k++) {
    texts->length[k] = static_cast<uint8_t>(*from++);
    texts->text[k] = from;
    from += texts->length[k] + 1;
  }
  return true;
}

void VtpbNameBatch::Decode(uint32_t i, uint32_t start, uint32_t length, VtxbPoi* poi) {
  Texts kept;
  if (!poi || !Kept(i, start, length, &kept)) {
    TreeDecode(handle_, tree_, start, length, poi);
    return;
  }
  char* fields[4] = {poi->name, poi->phone, poi->street, poi->house};
  // length + 1 bytes copies the terminating NUL as well.
  for (int k = 0; k < 4; k++) std::memcpy(fields[k], kept.text[k], kept.length[k] + 1);
}

void VtpbNameBatch::GetTexts(uint32_t i, uint32_t start, uint32_t length, VtxbPoi* scratch, Texts* texts) {
  if (Kept(i, start, length, texts)) return;
  // The texts then point into scratch and change when scratch is decoded into again.
  TreeDecode(handle_, tree_, start, length, scratch);
  const char* fields[4] = {scratch->name, scratch->phone, scratch->street, scratch->house};
  for (int k = 0; k < 4; k++) {
    texts->text[k] = fields[k];
    texts->length[k] = VtxbFieldLength(fields[k]);
  }
}

void VtpbNameBatch::LookUp(int thread, const uint64_t* keys, uint32_t from, uint32_t to, std::string& pool,
                           uint32_t* at) {
  // A look-ahead thread opens its second handle on its first lookup; without
  // one, its entries are looked up in their turn.
  VtpbHandle* h = thread == 0 ? handle_ : VtpbLookAheadHandle(handle_, thread);
  // Without a handle, no entry of the range gets a pool offset.
  if (!h) return;
  // 64 bytes per entry is only a reservation; the pool still grows past it.
  pool.reserve(size_t{to - from} * 64);
  VtxbPoi poi;
  for (uint32_t e = from; e < to; e++) {
    const uint32_t length = static_cast<uint32_t>(keys[e]);
    if (length == 0) continue;
    const uint64_t complaints = gReadComplaints;
    TreeDecode(h, tree_, static_cast<uint32_t>(keys[e] >> 32), length, &poi);
    // A changed complaint counter means this decode warned. The entry is left out, so it is
    // decoded again in its turn and the warning appears there.
    if (complaints != gReadComplaints) continue;
    // at[e] is the offset of the name's length byte in the pool.
    at[e] = static_cast<uint32_t>(pool.size());
    for (const char* field : {poi.name, poi.phone, poi.street, poi.house}) {
      const size_t n = std::strlen(field);  // below kTextField
      pool.push_back(static_cast<char>(n));
      pool.append(field, n + 1);
    }
  }
}

#include "access/lookahead_list.h"

#include <utility>

#include "access/cache.h"

LookAheadList::LookAheadList(uint32_t count, uint32_t chunk, int threads, KeyOf keyOf, LookUp lookUp)
    : count_(count),
      chunk_(chunk > 0 ? chunk : 1),
      threads_(threads < 0 ? 0 : threads > kMaxLookAheadThreads ? kMaxLookAheadThreads : threads),
      keyOf_(std::move(keyOf)),
      lookUp_(std::move(lookUp)) {}

LookAheadList::~LookAheadList() {
  for (Chunk& c : chunks_) c.latch.Wait();
}

void LookAheadList::Start(Chunk& c, uint32_t first) {
  c.latch.Wait();  // whatever it was looking up before
  c.started = true;
  c.first = first;
  c.n = count_ - first < chunk_ ? count_ - first : chunk_;
  c.keys.resize(c.n);
  gQuietReads++;
  for (uint32_t e = 0; e < c.n; e++) c.keys[e] = keyOf_(first + e);
  c.at.assign(c.n, kNotKept);
  if (threads_ == 0) {
    c.pool.assign(c.n, 0);
    c.pools[0].text.clear();
    lookUp_(0, c.keys.data(), 0, c.n, c.pools[0].text, c.at.data());
    gQuietReads--;
    return;
  }
  gQuietReads--;
  c.pool.resize(c.n);
  const uint64_t n = c.n;
  const uint64_t parts = static_cast<uint64_t>(threads_);
  for (int t = 1; t <= threads_; t++) {
    const uint32_t from = static_cast<uint32_t>(n * static_cast<uint64_t>(t - 1) / parts);
    const uint32_t to = static_cast<uint32_t>(n * static_cast<uint64_t>(t) / parts);
    for (uint32_t e = from; e < to; e++) c.pool[e] = static_cast<uint8_t>(t);
    c.latch.Add(1);
    Chunk* chunk = &c;
    RunOnWorker(t - 1, [this, chunk, t, from, to] {
      chunk->pools[t].text.clear();
      lookUp_(t, chunk->keys.data(), from, to, chunk->pools[t].text, chunk->at.data());
      chunk->latch.Done();
    });
  }
}

const char* LookAheadList::Kept(uint32_t i, uint64_t key) {
  if (i >= count_) return nullptr;
  Chunk* c = &chunks_[current_];
  if (!c->Holds(i)) {
    int at = -1;
    for (int k = 1; k < kChunks && at < 0; k++) {
      if (chunks_[(current_ + k) % kChunks].Holds(i)) at = (current_ + k) % kChunks;
    }
    if (at >= 0) {
      current_ = at;
      c = &chunks_[at];
    } else {
      Start(*c, i);
    }
    c->latch.Wait();
    // The chunks after it are looked up while it is printed.
    uint32_t next = c->first + c->n;
    for (int k = 1; k < kChunks && threads_ > 0 && next < count_; k++) {
      Chunk& after = chunks_[(current_ + k) % kChunks];
      if (!after.Holds(next)) Start(after, next);
      next = after.first + after.n;
    }
  }
  const uint32_t e = i - c->first;
  if (c->keys[e] != key || c->at[e] == kNotKept) return nullptr;
  const char* kept = c->pools[c->pool[e]].text.data() + c->at[e];
#if defined(__GNUC__)
  // Answers were kept in the threads' order and are given out in the
  // listing's: ask for one a few entries ahead early, so that its memory is
  // at hand when its turn comes.
  constexpr uint32_t kAhead = 16;
  if (e + kAhead < c->n && c->at[e + kAhead] != kNotKept) {
    const char* ahead = c->pools[c->pool[e + kAhead]].text.data() + c->at[e + kAhead];
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
    __builtin_prefetch(ahead + 128);
  }
#endif
  return kept;
}

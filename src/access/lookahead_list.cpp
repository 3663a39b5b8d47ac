/*
 * Looks up a listing's entries ahead of the listing, using a ring of kChunks chunks. Kept finds or
 * starts the chunk that holds entry i, and StartFollowing then starts the chunks after it so that
 * they are looked up while this one is read. Start reads a chunk's keys and then does one of two
 * things: without threads it looks the whole chunk up on the calling thread, and with threads it
 * hands the chunk's runs to the look-ahead threads. Those threads claim runs through nextRun and
 * mark each one done under doneMutex. A chunk's latch is waited on before the chunk is restarted
 * or destroyed.
 */
#include "access/lookahead_list.h"

#include <new>
#include <utility>

#include "access/cache.h"

// A chunk of 0 becomes 1, and threads is clamped to 0..kMaxLookAheadThreads. For example, with
// chunk 2000 and 4 threads, run_ is 512 and RunsOf gives 3 + 1 = 4 runs per chunk.
LookAheadList::LookAheadList(uint32_t count, uint32_t chunk, int threads, KeysOf keysOf, LookUp lookUp)
    : count_(count),
      chunk_(chunk > 0 ? chunk : 1),
      threads_(threads < 0 ? 0 : threads > kMaxLookAheadThreads ? kMaxLookAheadThreads : threads),
      run_(threads_ > 0 && kRun < chunk_ ? kRun : chunk_),
      keysOf_(std::move(keysOf)),
      lookUp_(std::move(lookUp)) {
  // pools and done are sized for a full chunk once. A chunk's n never exceeds chunk_, so every
  // restart fits them.
  const uint32_t runs = RunsOf(chunk_);
  for (Chunk& c : chunks_) {
    c.pools = NewLineArray<Chunk::Pool>(runs);
    c.done.reset(new std::atomic<bool>[runs]());
    if (!c.pools) throw std::bad_alloc();
  }
}

// No worker may still be writing into a chunk when it is destroyed.
LookAheadList::~LookAheadList() {
  for (Chunk& c : chunks_) c.latch.Wait();
}

void LookAheadList::Start(Chunk& c, uint32_t first) {
  c.latch.Wait();  // whatever it was looking up before
  c.started = true;
  c.first = first;
  // The last chunk is shorter: with count 5000, chunk 2000 and first 4000, n is 1000.
  c.n = count_ - first < chunk_ ? count_ - first : chunk_;
  c.runs = RunsOf(c.n);
  c.keys.resize(c.n);
  gQuietReads++;
  keysOf_(first, c.n, c.keys.data());
  c.at.assign(c.n, kNotKept);
  for (uint32_t r = 0; r < c.runs; r++) {
    c.pools[r].text.clear();
    c.done[r].store(false, std::memory_order_relaxed);
  }
  // Here run_ equals chunk_, so the chunk is the single run 0, looked up with thread 0.
  // gQuietReads is released on this path only after the lookup.
  if (threads_ == 0) {
    lookUp_(0, c.keys.data(), 0, c.n, c.pools[0].text, c.at.data());
    c.done[0].store(true, std::memory_order_relaxed);
    gQuietReads--;
    return;
  }
  gQuietReads--;
  // nextRun must be reset before any worker runs. Each latch count is added before its worker is
  // posted, so a later Wait covers it.
  c.nextRun.store(0, std::memory_order_relaxed);
  for (int t = 1; t <= threads_; t++) {
    c.latch.Add(1);
    Chunk* chunk = &c;
    RunOnWorker(t - 1, [this, chunk, t] {
      TakeRuns(*chunk, t);
      chunk->latch.Done();
    });
  }
}

void LookAheadList::TakeRuns(Chunk& c, int thread) {
  for (;;) {
    const uint32_t r = c.nextRun.fetch_add(1, std::memory_order_relaxed);
    if (r >= c.runs) return;
    const uint32_t from = r * run_;
    // With n 1000 and run_ 512, run 1 gets from 512 and to 1000.
    const uint32_t to = c.n - from < run_ ? c.n : from + run_;
    lookUp_(thread, c.keys.data(), from, to, c.pools[r].text, c.at.data());
    {
      // The store happens under the mutex, so a waiter cannot check the flag and then miss the
      // notify.
      std::lock_guard<std::mutex> lock(c.doneMutex);
      c.done[r].store(true, std::memory_order_release);
    }
    c.doneChanged.notify_all();
  }
}

void LookAheadList::WaitForRun(Chunk& c, uint32_t r) {
  if (c.done[r].load(std::memory_order_acquire)) return;
  std::unique_lock<std::mutex> lock(c.doneMutex);
  c.doneChanged.wait(lock, [&c, r] { return c.done[r].load(std::memory_order_acquire); });
}

void LookAheadList::StartFollowing() {
  const Chunk& c = chunks_[current_];
  uint32_t next = c.first + c.n;
  // The ring is walked forward from current_ until count_ is reached. A slot that already holds
  // next is kept, but next still advances past it.
  for (int k = 1; k < kChunks && threads_ > 0 && next < count_; k++) {
    Chunk& after = chunks_[(current_ + k) % kChunks];
    if (!after.Holds(next)) Start(after, next);
    next = after.first + after.n;
  }
}

void LookAheadList::Prime() {
  if (threads_ == 0 || count_ == 0 || chunks_[current_].started) return;
  Start(chunks_[current_], 0);
  StartFollowing();
}

const char* LookAheadList::Kept(uint32_t i, uint64_t key) {
  if (i >= count_) return nullptr;
  Chunk* c = &chunks_[current_];
  // Entry i may lie in a chunk started ahead, which then becomes current. Otherwise the current
  // slot is restarted at i itself, not at a multiple of chunk.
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
    StartFollowing();  // looked up while this one is printed
  }
  const uint32_t e = i - c->first;
  const uint32_t r = e / run_;
  WaitForRun(*c, r);
  // A key that differs from the one looked up means the entry's answer does not apply.
  if (c->keys[e] != key || c->at[e] == kNotKept) return nullptr;
  const std::string& pool = c->pools[r].text;
  const char* kept = pool.data() + c->at[e];
#if defined(__GNUC__)
  // Answers were kept in the order they were looked up in (street order for
  // addresses) and are given out in the listing's: ask for one a few entries
  // ahead early, so that its memory is at hand when its turn comes.
  constexpr uint32_t kAhead = 16;
  const uint32_t ahead = e + kAhead;
  const uint32_t aheadRun = ahead / run_;
  // The run ahead is read only when it is finished or is the run just waited for, so no entry
  // still being written is touched.
  if (ahead < c->n && (aheadRun == r || c->done[aheadRun].load(std::memory_order_acquire)) &&
      c->at[ahead] != kNotKept) {
    const char* text = c->pools[aheadRun].text.data() + c->at[ahead];
    __builtin_prefetch(text);
    __builtin_prefetch(text + 64);
    __builtin_prefetch(text + 128);
  }
#endif
  // The text stays valid only until this chunk is restarted.
  return kept;
}

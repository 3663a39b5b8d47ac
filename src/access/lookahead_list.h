// The entries of a listing looked up ahead, a chunk at a time. With
// look-ahead threads, the threads take runs of a chunk's entries in turn and
// the next seven chunks are looked up while the listing prints one; the
// listing waits only for the run that holds the entry it prints. Without,
// a chunk is looked up on the listing's thread when the listing reaches it.
// Answers are kept as texts in pools, one per run.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "access/line_array.h"
#include "access/lookahead.h"

class LookAheadList {
 public:
  static constexpr uint32_t kNotKept = 0xFFFFFFFFu;
  // Reads what the n entries from first on are looked up by into keys
  // (entry first + e by keys[e]); on the listing's thread, with read
  // warnings held back, before their chunk is looked up.
  using KeysOf = std::function<void(uint32_t first, uint32_t n, uint64_t* keys)>;
  // Looks up the entries from to to - 1 of a chunk (entry e by keys[e]) on
  // thread (0: the listing's, 1 to threads: look-ahead thread thread - 1),
  // setting at[e] to the place of its answer in pool, or leaving kNotKept.
  // The pool is the run's own and empty.
  using LookUp = std::function<void(int thread, const uint64_t* keys, uint32_t from, uint32_t to, std::string& pool,
                                    uint32_t* at)>;

  // count entries in chunks of chunk entries, on threads look-ahead threads
  // (0: on the listing's thread).
  LookAheadList(uint32_t count, uint32_t chunk, int threads, KeysOf keysOf, LookUp lookUp);
  ~LookAheadList();  // waits for the lookups in flight
  LookAheadList(const LookAheadList&) = delete;
  LookAheadList& operator=(const LookAheadList&) = delete;

  // The answer kept for entry i when it was looked up by key, else null.
  const char* Kept(uint32_t i, uint64_t key);

  // Begins looking up the first chunks on the look-ahead threads now,
  // before the listing asks for its first entry (nothing without threads).
  void Prime();

  // Entries the look-ahead threads take at a time: a thread slowed down by
  // the machine's other work holds up no more than its run, and the
  // listing can print a run as soon as it is looked up.
  static constexpr uint32_t kRun = 512;

 private:
  struct Chunk {
    bool started = false;
    uint32_t first = 0;
    uint32_t n = 0;
    uint32_t runs = 0;
    std::vector<uint64_t> keys;
    std::vector<uint32_t> at;
    // Each run appends to its pool: each in a cache line of its own.
    struct alignas(kCacheLine) Pool {
      std::string text;
    };
    LineArray<Pool> pools;
    alignas(kCacheLine) std::atomic<uint32_t> nextRun{0};
    std::unique_ptr<std::atomic<bool>[]> done;  // per run
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    LookAheadLatch latch;
    bool Holds(uint32_t i) const { return started && i >= first && i - first < n; }
  };
  void Start(Chunk& chunk, uint32_t first);
  // Starts the chunks after the current one that are not started yet.
  void StartFollowing();
  // Looks up runs of the chunk on look-ahead thread thread until none is left.
  void TakeRuns(Chunk& chunk, int thread);
  // Returns once run r of the chunk is looked up.
  static void WaitForRun(Chunk& chunk, uint32_t r);

  uint32_t count_;
  uint32_t chunk_;
  int threads_;
  uint32_t run_;  // entries per run: kRun with threads, else a whole chunk
  uint32_t RunsOf(uint32_t n) const { return n / run_ + (n % run_ != 0); }
  KeysOf keysOf_;
  LookUp lookUp_;
  // The chunk printed and the ones looked up ahead of it, in turn.
  static constexpr int kChunks = 8;
  Chunk chunks_[kChunks];
  int current_ = 0;
};

// Threads for the look-aheads of the listings. A look-ahead runs the lookups
// of a listing ahead of their turn, on threads of their own and on second
// handles of the files (one per thread, with its own descriptor, windows and
// memos; the file blocks in memory are shared), and keeps the answers that
// came without a warning; the listing prints in its own order and looks up
// again, in its turn, whatever was not kept. Everything printed comes out as
// and where it would without the threads.
#pragma once
#include <cstdint>
#include <functional>

// Most threads a look-ahead uses.
constexpr int kMaxLookAheadThreads = 8;

// How many threads the look-aheads use besides the listing's own: one less
// than the processor runs at once, at most kMaxLookAheadThreads; 0 when it
// runs one at a time (the look-aheads then run on the listing's thread).
int LookAheadWorkers();

// Sets that number for the rest of the run (0 to kMaxLookAheadThreads); a
// negative number goes back to the processor's. Only while no look-ahead
// has work in flight.
void SetLookAheadWorkers(int n);

// The look-ahead threads for a listing of count entries, at least
// minPerThread for each, as many as there are workers.
int LookAheadThreadsFor(uint32_t count, uint32_t minPerThread);

// Runs task on thread w (0 to LookAheadWorkers() - 1) after the tasks given
// to it before, with read warnings held back. Each thread reads its files
// through handles of its own, given to it alone.
void RunOnWorker(int w, std::function<void()> task);

// Counts the tasks of a look-ahead that have not ended yet.
class LookAheadLatch {
 public:
  LookAheadLatch();
  ~LookAheadLatch();  // waits for the tasks
  LookAheadLatch(const LookAheadLatch&) = delete;
  LookAheadLatch& operator=(const LookAheadLatch&) = delete;

  void Add(int n);
  void Done();  // called by a task at its end
  void Wait();  // returns when every task added has ended

 private:
  struct State;
  State* state_ = nullptr;
};

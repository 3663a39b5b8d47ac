/*
 * A pool of look-ahead threads, started on first use. Each Worker runs its own queue of tasks in
 * order, with read warnings held back, and each task is bracketed by BlockStoreTaskBegins and
 * BlockStoreTaskEnds. When a thread cannot start, the task runs on the caller's thread, also
 * quietly. LookAheadLatch counts a look-ahead's tasks so the listing can wait for them.
 */
#include "access/lookahead.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "access/block_store.h"
#include "access/cache.h"

namespace {

class Worker {
 public:
  Worker() : thread_(&Worker::Run, this) {}
  // Run returns only when stop_ is set and the queue is empty, so tasks already given still run
  // before the join.
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Give(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    gQuietReads = 1;
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
      BlockStoreTaskEnds();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

int gWanted = -1;  // -1: the processor's
// Started on first use, ended (each after its tasks) when the run ends.
std::vector<std::unique_ptr<Worker>> gWorkers;

}  // namespace

int LookAheadWorkers() {
  if (gWanted >= 0) return gWanted;
  const unsigned cores = std::thread::hardware_concurrency();
  // With one core, or an unknown count (0), there are no workers; 4 cores give 3 and 16 give 8.
  if (cores <= 1) return 0;
  const unsigned workers = cores - 1;
  return workers < static_cast<unsigned>(kMaxLookAheadThreads) ? static_cast<int>(workers) : kMaxLookAheadThreads;
}

int LookAheadThreadsFor(uint32_t count, uint32_t minPerThread) {
  int threads = 0;
  // With minPerThread 100 and count 250, most is 2, so at most two threads however many workers
  // there are.
  const uint32_t most = minPerThread > 0 ? count / minPerThread : count;
  while (threads < LookAheadWorkers() && most > static_cast<uint32_t>(threads)) threads++;
  return threads;
}

void SetLookAheadWorkers(int n) { gWanted = n < 0 ? -1 : n > kMaxLookAheadThreads ? kMaxLookAheadThreads : n; }

void RunOnWorker(int w, std::function<void()> task) {
  // Workers start in index order; when one cannot start, the loop stops and this task runs on the
  // caller's thread.
  while (static_cast<int>(gWorkers.size()) <= w) {
    std::unique_ptr<Worker> worker;
    try {
      worker.reset(new Worker);
    } catch (const std::system_error&) {
      break;
    }
    gWorkers.push_back(std::move(worker));
  }
  if (w < static_cast<int>(gWorkers.size())) {
    BlockStoreTaskBegins();
    gWorkers[static_cast<size_t>(w)]->Give(std::move(task));
    return;
  }
  // No thread could be started: the task runs here, as quietly.
  gQuietReads++;
  task();
  gQuietReads--;
}

struct LookAheadLatch::State {
  std::mutex mutex;
  std::condition_variable done;
  int open = 0;
};

LookAheadLatch::LookAheadLatch() : state_(new State) {}
// Waits first, so that no task calls Done on freed state.
LookAheadLatch::~LookAheadLatch() {
  Wait();
  delete state_;
}

void LookAheadLatch::Add(int n) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->open += n;
}

void LookAheadLatch::Done() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (--state_->open == 0) state_->done.notify_all();
}

void LookAheadLatch::Wait() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->done.wait(lock, [this] { return state_->open <= 0; });
}

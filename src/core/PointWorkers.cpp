#include "core/PointWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace points {

namespace {

using Clock = std::chrono::steady_clock;

// A worker waits this long for the next job of a worst case (the drawing
// between two runs takes about a tenth of a millisecond) before it sleeps, so
// that an idle program burns nothing.
constexpr auto WORKER_SPIN = std::chrono::microseconds(200);
// The caller waits this long for a worker's range before it sleeps (a worker
// the scheduler put aside).
constexpr auto CALLER_SPIN = std::chrono::microseconds(200);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins until value differs from old or the time is up, then sleeps until it
// does; returns the new value.
uint32_t WaitForChange(const std::atomic<uint32_t>& value, uint32_t old, Clock::duration spinFor) {
  uint32_t now = value.load(std::memory_order_acquire);
  if (now != old) return now;
  const Clock::time_point until = Clock::now() + spinFor;
  for (int i = 1;; ++i) {
    CpuRelax();
    now = value.load(std::memory_order_acquire);
    if (now != old) return now;
    if (i % 64 == 0 && Clock::now() > until) break;
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

// Faults of the checked maths on this thread are marked instead of reported
// while a range of a shared job runs.
thread_local bool t_deferFaults = false;
thread_local bool t_faulted = false;
thread_local bool t_onWorker = false;

// Runs job over [from, to) with faults deferred; true when one was marked.
bool RunDeferred(const TPointJob& job, int from, int to) {
  const bool outerDefer = t_deferFaults, outerFaulted = t_faulted;
  t_deferFaults = true;
  t_faulted = false;
  job.Run(job.Context, from, to);
  const bool faulted = t_faulted;
  t_deferFaults = outerDefer;
  t_faulted = outerFaulted || faulted;
  return faulted;
}

// One job as the threads share it: the points in chunks that the caller and
// the workers claim one by one, so that a worker the scheduler wakes late
// never holds the caller up (the caller then runs the chunks itself).
struct TJobRun {
  const TPointJob* Job;
  int Chunks;
  int Bounds[MAX_POINT_CHUNKS + 1];
  std::atomic<int> Seats;  // workers that may still join
  std::atomic<int> Next{0};
  std::atomic<bool> Faulted{false};

  void Work() {
    for (;;) {
      const int c = Next.fetch_add(1, std::memory_order_relaxed);
      if (c >= Chunks) return;
      if (RunDeferred(*Job, Bounds[c], Bounds[c + 1]))
        Faulted.store(true, std::memory_order_relaxed);
    }
  }
};

int UsableProcessors() {
  int n = static_cast<int>(std::thread::hardware_concurrency());
#ifdef __linux__
  // A program started on a few processors (taskset, a container) gets no
  // more threads than it can run at once.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int allowed = CPU_COUNT(&set);
    if (allowed > 0 && (n <= 0 || allowed < n)) n = allowed;
  }
#endif
  return n < 1 ? 1 : n;
}

int DefaultThreads() {
  if (const char* env = std::getenv("VELTRANE_POINT_THREADS")) {
    const int t = std::atoi(env);
    if (t >= 1) return std::min(t, MAX_POINT_THREADS);
  }
  return std::min(UsableProcessors(), MAX_POINT_THREADS);
}

class TPool {
 public:
  ~TPool() {
    stop_.store(true, std::memory_order_relaxed);
    posted_.fetch_add(1, std::memory_order_release);
    posted_.notify_all();
    for (int i = 0; i < started_; ++i) threads_[i].join();
  }

  // Takes the workers for one job; false while another job holds them.
  bool TryTake() { return !busy_.exchange(true, std::memory_order_acquire); }
  void Release() { busy_.store(false, std::memory_order_release); }

  // With the workers taken: runs every chunk of run, on this thread and on
  // up to `workers` others, and returns when all are done.
  void Run(TJobRun& run, int workers) {
    // A worker the system will not start (no memory for its stack, no more
    // threads allowed) leaves its share to the others and to this thread.
    while (started_ < workers && Start(started_)) ++started_;
    run.Seats.store(workers, std::memory_order_relaxed);
    current_.store(&run, std::memory_order_seq_cst);
    posted_.fetch_add(1, std::memory_order_release);
    posted_.notify_all();
    run.Work();
    // A worker that has joined leaves once the chunks it claimed are done;
    // one that looks after this sees no job.
    current_.store(nullptr, std::memory_order_seq_cst);
    int active = active_.load(std::memory_order_seq_cst);
    const Clock::time_point until = Clock::now() + CALLER_SPIN;
    for (int i = 1; active != 0; ++i) {
      if (i % 64 == 0 && Clock::now() > until) {
        active_.wait(active, std::memory_order_acquire);
      } else {
        CpuRelax();
      }
      active = active_.load(std::memory_order_seq_cst);
    }
  }

 private:
  bool Start(int i) {
    try {
      threads_[i] = std::thread([this] { Work(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void Work() {
    t_onWorker = true;
    uint32_t seen = 0;
    for (;;) {
      seen = WaitForChange(posted_, seen, WORKER_SPIN);
      if (stop_.load(std::memory_order_relaxed)) return;
      active_.fetch_add(1, std::memory_order_seq_cst);
      TJobRun* run = current_.load(std::memory_order_seq_cst);
      if (run != nullptr && run->Seats.fetch_sub(1, std::memory_order_relaxed) > 0) run->Work();
      if (active_.fetch_sub(1, std::memory_order_release) == 1) active_.notify_all();
    }
  }

  std::atomic<bool> busy_{false};
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> posted_{0};  // bumped for every job
  std::atomic<TJobRun*> current_{nullptr};
  std::atomic<int> active_{0};  // workers inside a job
  int started_ = 0;
  std::thread threads_[MAX_POINT_THREADS - 1];
};

TPool& Pool() {
  static TPool pool;
  return pool;
}

std::atomic<int> g_threadSetting{0};

}  // namespace

int PointThreads() {
  const int set = g_threadSetting.load(std::memory_order_relaxed);
  if (set >= 1) return set;
  static const int byDefault = DefaultThreads();
  return byDefault;
}

void SetPointThreads(int threads) {
  g_threadSetting.store(std::clamp(threads, 0, MAX_POINT_THREADS), std::memory_order_relaxed);
}

void SplitPoints(int n, int parts, int* bounds) {
  bounds[0] = 0;
  for (int i = 1; i < parts; ++i) {
    const int share = static_cast<int>(static_cast<long long>(n) * i / parts);
    bounds[i] = std::max(bounds[i - 1], share / POINT_RANGE_ALIGN * POINT_RANGE_ALIGN);
  }
  bounds[parts] = n;
}

void RunPointJob(int n, int minPoints, const TPointJob& job) {
  if (n <= 0) return;
  const int threads = PointThreads();
  const int perChunk = std::max(minPoints, POINT_RANGE_ALIGN);
  const int chunks = std::min(n / perChunk, std::min(2 * threads, MAX_POINT_CHUNKS));
  if (threads <= 1 || chunks <= 1 || t_onWorker || !Pool().TryTake()) {
    job.Run(job.Context, 0, n);
    return;
  }
  TJobRun run{&job, chunks, {}, {}};
  SplitPoints(n, chunks, run.Bounds);
  Pool().Run(run, std::min(threads, chunks) - 1);
  Pool().Release();
  // Again on this thread alone, in point order, so that the handler sees
  // every fault as it would without workers.
  if (run.Faulted.load(std::memory_order_relaxed)) job.Run(job.Context, 0, n);
}

bool DeferMathFault() {
  if (!t_deferFaults) return false;
  t_faulted = true;
  return true;
}

}  // namespace points

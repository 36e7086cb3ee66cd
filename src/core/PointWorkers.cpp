#include "core/PointWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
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
constexpr auto WORKER_SPIN = std::chrono::microseconds(500);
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

// One worker's hand-over: the caller writes the range and bumps Posted, the
// worker runs it and copies Posted into Done.
struct alignas(64) TSlot {
  std::atomic<uint32_t> Posted{0};
  std::atomic<uint32_t> Done{0};
  const TPointJob* Job = nullptr;
  int From = 0, To = 0;
  bool Faulted = false;
  bool Stop = false;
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
    for (int i = 0; i < started_; ++i) {
      slots_[i].Stop = true;
      slots_[i].Posted.fetch_add(1, std::memory_order_release);
      slots_[i].Posted.notify_one();
    }
    for (int i = 0; i < started_; ++i) threads_[i].join();
  }

  // Takes the workers for one job; false while another job holds them.
  bool TryTake() { return !busy_.exchange(true, std::memory_order_acquire); }
  void Release() { busy_.store(false, std::memory_order_release); }

  // With the workers taken: runs the ranges of bounds[1..parts] on workers and
  // the first on the caller; true when any range marked a fault.
  bool Run(const TPointJob& job, int parts, const int* bounds) {
    const int workers = parts - 1;
    while (started_ < workers) Start(started_++);
    uint32_t posted[MAX_POINT_THREADS];
    for (int i = 0; i < workers; ++i) {
      TSlot& slot = slots_[i];
      slot.Job = &job;
      slot.From = bounds[i + 1];
      slot.To = bounds[i + 2];
      posted[i] = slot.Posted.fetch_add(1, std::memory_order_release) + 1;
      slot.Posted.notify_one();
    }
    bool faulted = RunDeferred(job, bounds[0], bounds[1]);
    for (int i = 0; i < workers; ++i) {
      TSlot& slot = slots_[i];
      uint32_t done = slot.Done.load(std::memory_order_acquire);
      while (done != posted[i]) done = WaitForChange(slot.Done, done, CALLER_SPIN);
      faulted = faulted || slot.Faulted;
    }
    return faulted;
  }

 private:
  void Start(int i) {
    threads_[i] = std::thread([this, i] { Work(slots_[i]); });
  }

  static void Work(TSlot& slot) {
    t_onWorker = true;
    uint32_t seen = 0;
    for (;;) {
      seen = WaitForChange(slot.Posted, seen, WORKER_SPIN);
      if (slot.Stop) return;
      slot.Faulted = RunDeferred(*slot.Job, slot.From, slot.To);
      slot.Done.store(seen, std::memory_order_release);
      slot.Done.notify_one();
    }
  }

  std::atomic<bool> busy_{false};
  int started_ = 0;
  TSlot slots_[MAX_POINT_THREADS - 1];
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
  const int perRange = std::max(minPoints, POINT_RANGE_ALIGN);
  const int parts = std::min(PointThreads(), n / perRange);
  if (parts <= 1 || t_onWorker || !Pool().TryTake()) {
    job.Run(job.Context, 0, n);
    return;
  }
  int bounds[MAX_POINT_THREADS + 1];
  SplitPoints(n, parts, bounds);
  const bool faulted = Pool().Run(job, parts, bounds);
  Pool().Release();
  // Again on this thread alone, in point order, so that the handler sees
  // every fault as it would without workers.
  if (faulted) job.Run(job.Context, 0, n);
}

bool DeferMathFault() {
  if (!t_deferFaults) return false;
  t_faulted = true;
  return true;
}

}  // namespace points

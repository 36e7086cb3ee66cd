// Point workers: the grid points of a run are independent of one another, so a
// point-wise stage (the simulation over the grid, the dB value, phase angle or
// power of every point) can be shared out over a few threads. The points are
// cut into ranges that the caller and the workers take one at a time; the
// caller returns when all are done.
//
// Every point is computed by the same code whichever thread runs it, so the
// results are the same bits for any number of threads. Ranges start at
// multiples of POINT_RANGE_ALIGN, so that a group of points on vector lanes is
// never split and the one-by-one tail of a stage stays where it is.
//
// The maths-error handler logs and may show a message, so it never runs on a
// worker: while a range runs, a fault of the checked maths only marks the
// range. A job with a marked range is run once more over all its points on the
// calling thread with faults reported as usual, so that the handler sees the
// same calls in the same order as with no workers at all. A job therefore
// writes only its own outputs and may be run twice; it must not throw.
#pragma once

namespace points {

// A group of four points on AVX lanes, two on SSE2 lanes; eight covers both
// and a cache line of doubles.
constexpr int POINT_RANGE_ALIGN = 8;
// Most threads a job is shared over, the caller included.
constexpr int MAX_POINT_THREADS = 4;
// Most pieces a job is cut into: two per thread, so that a thread that comes
// late finds some left and one that comes very late holds nobody up.
constexpr int MAX_POINT_CHUNKS = 2 * MAX_POINT_THREADS;

// fn(context, from, to) computes points [from, to).
struct TPointJob {
  void (*Run)(const void* context, int from, int to);
  const void* Context;
};

// Runs job over points [0, n) on at most PointThreads() threads, cut into at
// most MAX_POINT_CHUNKS ranges of at least minPoints points each. A job started from inside a job,
// or while another thread's job holds the workers, runs on the calling thread alone.
void RunPointJob(int n, int minPoints, const TPointJob& job);

// The same for a callable fn(from, to).
template <class F>
void ForPointRanges(int n, int minPoints, const F& fn) {
  RunPointJob(
      n, minPoints,
      {[](const void* c, int from, int to) { (*static_cast<const F*>(c))(from, to); }, &fn});
}

// Threads a job is shared over, the caller included: the setting if one was
// made, else VELTRANE_POINT_THREADS from the environment, else the processors
// this program may run on, at most MAX_POINT_THREADS (1 on a single core).
int PointThreads();
// 1 runs every job on the caller alone; 0 goes back to the default.
void SetPointThreads(int threads);

// Bounds of the ranges of [0, n) in parts pieces: bounds[0] = 0,
// bounds[parts] = n, the inner bounds multiples of POINT_RANGE_ALIGN close to
// an even share. bounds holds parts + 1 entries.
void SplitPoints(int n, int parts, int* bounds);

// Called by the checked maths on a fault: true while a range of a shared job
// runs on this thread, and the fault is then only marked, not reported.
bool DeferMathFault();

}  // namespace points

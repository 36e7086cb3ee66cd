// The point workers: ranges that cover every point once, and faults of the
// checked maths reported on the calling thread in the order of a run without
// workers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/CheckedMath.h"
#include "core/Formatfunctions.h"
#include "core/MathErrors.h"
#include "core/PointWorkers.h"

namespace {

using points::ForPointRanges;
using points::SetPointThreads;

struct SplitCase {
  int n, parts;
  std::vector<int> bounds;
};

TEST(PointWorkersTest, RangesStartOnWholeLaneGroups) {
  const SplitCase cases[] = {
      {1024, 4, {0, 256, 512, 768, 1024}},
      {1024, 3, {0, 336, 680, 1024}},  // 341 and 682 rounded down to eights
      {2049, 4, {0, 512, 1024, 1536, 2049}},
      {1023, 2, {0, 504, 1023}},
      {17, 2, {0, 8, 17}},
      {5, 1, {0, 5}},
  };
  for (const SplitCase& c : cases) {
    std::vector<int> bounds(c.parts + 1);
    points::SplitPoints(c.n, c.parts, bounds.data());
    EXPECT_EQ(bounds, c.bounds) << c.n << " in " << c.parts;
  }
}

// Every point is computed exactly once, whatever the thread count and the
// number of points.
TEST(PointWorkersTest, EveryPointOnceForAnyThreadCount) {
  for (int threads = 1; threads <= points::MAX_POINT_THREADS; ++threads) {
    SetPointThreads(threads);
    for (int n : {1, 7, 64, 100, 1024, 2049}) {
      std::vector<int> hits(n, 0);
      ForPointRanges(n, 16, [&](int from, int to) {
        for (int k = from; k < to; ++k) ++hits[k];
      });
      EXPECT_EQ(hits, std::vector<int>(n, 1)) << threads << " threads, " << n << " points";
    }
  }
  SetPointThreads(0);
}

// A job returns only when the ranges the workers took are done too, however
// long they take. The caller's ranges are slow enough for the workers to
// wake and take some; theirs are slower.
TEST(PointWorkersTest, ReturnsWhenEveryRangeIsDone) {
  SetPointThreads(points::MAX_POINT_THREADS);
  const std::thread::id caller = std::this_thread::get_id();
  for (int job = 1; job <= 2; ++job) {  // the second with the workers started
    std::vector<int> hits(1024, 0);
    ForPointRanges(1024, 128, [&](int from, int to) {
      const bool onCaller = std::this_thread::get_id() == caller;
      std::this_thread::sleep_for(std::chrono::milliseconds(onCaller ? 5 : 30));
      for (int k = from; k < to; ++k) ++hits[k];
    });
    EXPECT_EQ(hits, std::vector<int>(1024, 1)) << "job " << job;
  }
  SetPointThreads(0);
}

TEST(PointWorkersTest, ThreadSettingIsBounded) {
  SetPointThreads(1);
  EXPECT_EQ(points::PointThreads(), 1);
  SetPointThreads(99);
  EXPECT_EQ(points::PointThreads(), points::MAX_POINT_THREADS);
  SetPointThreads(0);
  EXPECT_GE(points::PointThreads(), 1);
  EXPECT_LE(points::PointThreads(), points::MAX_POINT_THREADS);
}

// log10 of every point, with negative arguments (faults) at the end of the
// caller's range and early in the workers' ranges, so that a worker reporting
// for itself would come first.
class PointFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    ClearMathErrorLogForTesting();
    SetMathErrorLogSink([this](const std::string& line) {
      sunk.push_back(line);
      threads.push_back(std::this_thread::get_id());
    });
    for (int k = 0; k < N; ++k) x[k] = 1.0 + k;
    for (int k : {250, 262, 300, 515, 770}) x[k] = -k;
  }
  void TearDown() override {
    SetMathErrorLogSink(nullptr);
    SetPointThreads(0);
  }

  // The log lines and results of one job over the points.
  std::vector<std::string> Run(int threadCount) {
    SetPointThreads(threadCount);
    sunk.clear();
    threads.clear();
    ForPointRanges(N, 64, [this](int from, int to) {
      for (int k = from; k < to; ++k) y[k] = vm::log10(x[k]);
    });
    return sunk;
  }

  static constexpr int N = 1024;
  double x[N], y[N];
  std::vector<std::string> sunk;
  std::vector<std::thread::id> threads;
};

TEST_F(PointFaultTest, HandlerSeesTheCallsOfARunWithoutWorkers) {
  const std::vector<std::string> alone = Run(1);
  const std::vector<double> aloneResults(y, y + N);
  ASSERT_EQ(alone.size(), 10u);  // two lines for each of the five faults
  EXPECT_EQ(alone[0], "type= DOMAIN    name= log10   arg1= -250   arg2= 0");
  EXPECT_EQ(alone[8], "type= DOMAIN    name= log10   arg1= -770   arg2= 0");
  for (int threadCount = 2; threadCount <= points::MAX_POINT_THREADS; ++threadCount) {
    EXPECT_EQ(Run(threadCount), alone) << threadCount << " threads";
    EXPECT_EQ(std::vector<double>(y, y + N), aloneResults) << threadCount << " threads";
    // The handler ran on this thread only.
    for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  }
}

}  // namespace

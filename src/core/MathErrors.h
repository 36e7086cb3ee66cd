// The math error handler: substitutes finite results for the faults that the
// filter calculations can meet, and logs every fault (two lines each) to a
// sink that the "Math Err" window shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum MathErrorKind {
  MATH_DOMAIN = 1,
  MATH_SING = 2,
  MATH_OVERFLOW = 3,
  MATH_UNDERFLOW = 4,
  MATH_TLOSS = 5,
};

// The record handed to the handler: what failed and the result to return.
struct TMathException {
  int type = 0;
  std::string name;
  double arg1 = 0.0;
  double arg2 = 0.0;
  double retval = 0.0;  // in and out
};

// Returns 1 when it set retval (corrected or side-stepped), else 0.
int MathErrorHandler(TMathException& e);

// Receives each log line as it is appended; the window shows itself on a line.
using MathLogSinkFn = std::function<void(const std::string& line)>;
void SetMathErrorLogSink(MathLogSinkFn sink);

// Every line logged so far in this run, oldest first, whether or not a sink is
// installed (the window keeps its own copy; this one is for tests and batch
// runs). Holds at least the last MATH_ERROR_LOG_LIMIT lines, at most twice that.
constexpr size_t MATH_ERROR_LOG_LIMIT = 10000;
const std::vector<std::string>& MathErrorLog();
// How many lines have been logged since start-up (not lowered by trimming or
// by clearing), so that a caller can tell whether a calculation logged any.
uint64_t MathErrorLinesLogged();
void ClearMathErrorLogForTesting();

/*
 * Turns a math fault into a substitute result chosen by fault kind and function name, and records
 * it as two log lines: the fault with its arguments, then what was done about it. Each line goes
 * into a bounded list and on to the installed sink. One mutex guards the appending, the line
 * counter and the clearing.
 */
#include "core/MathErrors.h"

#include <cmath>
#include <mutex>

#include "core/Formatfunctions.h"

namespace {

std::mutex g_logMutex;
std::vector<std::string> g_log;
MathLogSinkFn g_sink;
uint64_t g_logged = 0;  // lines ever logged; trimming the log does not lower it

const char* KindName(int type) {
  switch (type) {
    case MATH_DOMAIN:
      return "DOMAIN ";
    case MATH_SING:
      return "SING ";
    case MATH_OVERFLOW:
      return "OVERFLOW ";
    case MATH_UNDERFLOW:
      return "UNDERFLOW ";
    case MATH_TLOSS:
      return "TLOSS ";
    default:
      return "???? ";
  }
}

std::string Number(double x) { return FloatToText(x, FloatFormat::General, 4, 1); }

void AppendLine(const std::string& line) {
  {
    // The lock ends before the sink is called: the mutex is not recursive, so a sink that asks for
    // MathErrorLinesLogged would otherwise block on it.
    std::lock_guard<std::mutex> lock(g_logMutex);
    // Drop the older half in one go so that a flood of faults stays cheap.
    if (g_log.size() >= 2 * MATH_ERROR_LOG_LIMIT)
      g_log.erase(g_log.begin(), g_log.begin() + MATH_ERROR_LOG_LIMIT);
    // At 20000 lines the oldest 10000 go first, leaving 10001 after this append.
    g_log.push_back(line);
    ++g_logged;
  }
  if (g_sink) g_sink(line);
}

enum class Outcome { NothingDone, Corrected, SideStepped };

}  // namespace

int MathErrorHandler(TMathException& e) {
  Outcome outcome = Outcome::SideStepped;
  switch (e.type) {
    case MATH_DOMAIN:
      if (e.name == "atan2") {
        e.retval = 0.0;
        outcome = Outcome::Corrected;
      } else if (e.name == "sqrt") {
        // With arg1 = -4 the result is 2, reported as side-stepped since outcome keeps its initial
        // value.
        e.retval = std::sqrt(-e.arg1);  // the root of the magnitude
      } else if (e.name == "log" || e.name == "log10") {
        e.retval = -1e99;
      } else {
        // Here retval stays as the caller passed it, and the handler returns 0.
        outcome = Outcome::NothingDone;
      }
      break;
    case MATH_SING:
      e.retval = 1e99;
      break;
    case MATH_OVERFLOW:
      e.retval = (e.name == "pow" || e.name == "log10") ? 1e99 : 1.0;
      break;
    case MATH_UNDERFLOW:
      e.retval = (e.name == "pow" || e.name == "log10") ? 1e-99 : 1.0;
      break;
    case MATH_TLOSS:
      e.retval = 1.0;
      break;
    default:
      // Unlike an unmatched domain fault, an unknown type does overwrite retval, though it too
      // returns 0.
      e.retval = 0.0;
      outcome = Outcome::NothingDone;
      break;
  }

  AppendLine(std::string("type= ") + KindName(e.type) + "   name= " + e.name +
             "   arg1= " + Number(e.arg1) + "   arg2= " + Number(e.arg2));
  switch (outcome) {
    case Outcome::Corrected:
      AppendLine("Math Error was Corrected. ReturnValue = " + Number(e.retval));
      return 1;
    case Outcome::SideStepped:
      AppendLine("Math Error was Side Stepped. ReturnValue = " + Number(e.retval));
      return 1;
    case Outcome::NothingDone:
      break;
  }
  AppendLine("Nothing was done with the error.");
  return 0;
}

void SetMathErrorLogSink(MathLogSinkFn sink) { g_sink = std::move(sink); }

const std::vector<std::string>& MathErrorLog() { return g_log; }

uint64_t MathErrorLinesLogged() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_logged;
}

void ClearMathErrorLogForTesting() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.clear();
}

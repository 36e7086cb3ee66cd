/*
 * Holds the log and its listener in function-local statics, created on first use.
 */
#include "prototype/Polymain.h"

#include <utility>

namespace {
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
std::function<void(const std::string&)>& Listener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}
}  // namespace

void AppendRootSolverLog(const std::string& line) {
  // Stored before the listener runs, so a listener reading RootSolverLog already finds the line.
  Lines().push_back(line);
  if (Listener()) Listener()(line);
}

const std::vector<std::string>& RootSolverLog() { return Lines(); }

void SetRootSolverLogListener(std::function<void(const std::string&)> listener) {
  Listener() = std::move(listener);
}

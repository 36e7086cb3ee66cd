// The root solver's diagnostic log, held for the "Filter Polynomials" window.
// Engine side only: an append-only list of lines plus one optional listener
// that the window installs to mirror new lines into its memo.
#pragma once

#include <functional>
#include <string>
#include <vector>

void AppendRootSolverLog(const std::string& line);
const std::vector<std::string>& RootSolverLog();
// An empty function removes the listener.
void SetRootSolverLogListener(std::function<void(const std::string&)> listener);

// Any bytes as a settings file. Whatever it holds, the values it leaves are
// written back and read again unchanged: the writer's text is always one
// entry a line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Messages.h"
#include "io/Settings.h"

namespace {

bool Same(const TSettings& a, const TSettings& b) {
  return a.SamplingFreqText == b.SamplingFreqText && a.ThresholdText == b.ThresholdText &&
         a.GraphPositionReadOut == b.GraphPositionReadOut && a.RecentFiles == b.RecentFiles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetMessageSink([](const std::string&, const std::string&) {});
  const auto exists = [](const std::string& path) { return !path.empty(); };
  TSettings read;
  read.VersionText = "Version 2.2";
  if (!ApplySettingsText(std::string(reinterpret_cast<const char*>(data), size), read, exists)) {
    return 0;
  }
  TSettings again = read;
  again.SamplingFreqText = again.ThresholdText = "";
  again.RecentFiles = {};
  if (!ApplySettingsText(SettingsText(read), again, exists) || !Same(read, again)) {
    __builtin_trap();
  }
  return 0;
}

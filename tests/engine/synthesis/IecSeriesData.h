// The E48, E96 and E192 decades as the standard lists them, read from the test
// data (typed from the published tables, not from the program's own).
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Each series by name ("E48", "E96", "E192"): one decade, 1.00 up, and the
// count its heading gives (-1 if it has none).
struct TIecSeriesData {
  std::map<std::string, std::vector<double>> Values;
  std::map<std::string, int> Counts;
};

inline TIecSeriesData ReadIecSeriesData() {
  TIecSeriesData data;
  std::ifstream in(std::string(VELTRANE_TEST_DATA_DIR) + "/iec60063_e48_e96_e192.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string word;
    while (fields >> word) {
      if (word == "series") {
        int count = -1;
        fields >> current >> count;
        data.Counts[current] = count;
        data.Values[current];
      } else {
        data.Values[current].push_back(std::stod(word));
      }
    }
  }
  return data;
}

// Whether x is a value of the decade in some power of ten, to rounding.
inline bool InIecSeries(const std::vector<double>& decade, double x) {
  if (!(x > 0) || !std::isfinite(x)) return false;
  const double scale = std::pow(10.0, std::floor(std::log10(x)));
  for (double v : decade) {
    for (double m : {v * scale, v * scale * 10, v * scale / 10})
      if (std::fabs(x - m) <= 1e-9 * m) return true;
  }
  return false;
}

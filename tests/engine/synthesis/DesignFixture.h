// A design state with the section polynomials set by the test itself, so the
// synthesis tests do not depend on the prototype builder.
#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "core/DesignState.h"

struct TSectionPoly {
  double a, b, c;
};

inline std::unique_ptr<TDesignState> MakeDesign(int circuit,
                                                const std::vector<TSectionPoly>& sections,
                                                double F0, double G, double C1, double C2,
                                                double bandWidth = 1000.0) {
  auto s = std::make_unique<TDesignState>();
  FILT_STRUCT& d = s->Design;
  d.CircuitType = circuit;
  d.NumSections = static_cast<int>(sections.size());
  d.NumPoles = d.NumSections;
  d.SelectedSection = 0;
  d.F0 = F0;
  d.BandWidth = bandWidth;
  d.SectionGain = G;
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    d.C1Value[i] = C1;
    d.C2Value[i] = C2;
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    s->SectA[i] = sections[i].a;
    s->SectB[i] = sections[i].b;
    s->SectC[i] = sections[i].c;
  }
  SetFieldTextUtf8(d.PartsModeName, "ExactButton");
  return s;
}

// Relative difference of two complex values.
inline double RelDiff(std::complex<double> x, std::complex<double> ref) {
  return std::abs(x - ref) / std::abs(ref);
}

// Normalised frequencies s_n = j x at which responses are compared.
inline const std::vector<double>& CheckFrequencies() {
  static const std::vector<double> x = {0.05, 0.31, 0.77, 1.0, 1.3, 2.9, 11.0};
  return x;
}

constexpr double TWO_PI_TEST = 6.283185307179586;

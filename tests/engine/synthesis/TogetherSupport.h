// Pieces shared by the tests of the section figures and of the values chosen
// together: a fixed random generator, a message counter, and sets in and out
// of the parts arrays.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/DesignState.h"
#include "core/Messages.h"

namespace together_test {

// Uniform in [0, 1) from a fixed generator, the same on every library.
class TRandom {
 public:
  explicit TRandom(uint32_t seed) : gen_(seed) {}
  double Uniform() { return gen_() / 4294967296.0; }
  double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double LogBetween(double lo, double hi) { return lo * std::pow(hi / lo, Uniform()); }
  int Below(int n) { return static_cast<int>(gen_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 gen_;
};

// Counts the engine's messages: a band section that cannot be split keeps no
// values of its own.
class TMessageCount {
 public:
  TMessageCount() {
    SetMessageSink([this](const std::string&, const std::string&) { ++count_; });
  }
  ~TMessageCount() { SetMessageSink(nullptr); }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

inline TComponentSet SectionOf(const TPartsArrays& p, int i) {
  return {p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
}

inline TPartsArrays ArraysOf(const TComponentSet& w) {
  TPartsArrays p;
  p.R1[0] = w.R1, p.R2[0] = w.R2, p.R3[0] = w.R3, p.R4[0] = w.R4;
  p.C1[0] = w.C1, p.C2[0] = w.C2;
  return p;
}

inline bool IsFirstOrder(int circuit, const TComponentSet& w) {
  switch (circuit) {
    case VCVS_LPF:
      return w.R2 == 0;
    case MFB_LPF:
      return w.R3 == 0;
    case VCVS_HPF:
    case MFB_HPF:
      return w.R1 > 1e47;
    default:
      return false;
  }
}

}  // namespace together_test

// Noise of the designed circuit: the output noise density of the whole cascade
// (the circuit of SectionNetwork.h, solved by NodalAnalysis.h), each source's
// part of it, the input-referred density and the integrated noise.
//
// Sources, all uncorrelated: every resistor's thermal noise as a current
// sqrt(4 k T / R) across it; per op amp a voltage en sqrt(1 + fce / f) in series
// with the non-inverting input, and a current in sqrt(1 + fci / f) from each
// input to ground. The op amps are noiseless when OpAmpsNoiseless is set (the
// "Ideal Op Amp" setting).
//
// One factorisation per frequency: the adjoint z = Y^-T e_out gives the
// transfer from every source to the output at once, from the sparse factors
// of the sweep that gives H (NodalAnalysis.h).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "analysis/NodalAnalysis.h"
#include "core/DesignState.h"
#include "synthesis/SectionNetwork.h"

constexpr double BOLTZMANN = 1.380649e-23;  // J/K
constexpr double ZERO_CELSIUS = 273.15;     // K

struct TNoiseParams {
  double En = 10e-9;    // op-amp input voltage noise, V/sqrt(Hz)
  double In = 1e-12;    // op-amp input current noise, A/sqrt(Hz)
  double FcE = 0.0;     // 1/f corner of En, Hz (0: white)
  double FcI = 0.0;     // 1/f corner of In, Hz
  double TempC = 25.0;  // temperature of the resistors, Celsius
  bool OpAmpsNoiseless = false;
};

// The noise settings of a design: the figures of the component settings, op
// amps noiseless with "Ideal Op Amp".
TNoiseParams NoiseParamsOf(const TDesignState& s);

enum class TNoiseKind { RESISTOR, OP_AMP_EN, OP_AMP_IN_PLUS, OP_AMP_IN_MINUS };

struct TNoiseSource {
  TNoiseKind Kind = TNoiseKind::RESISTOR;
  // "R2_3" as the SPICE netlist names the part; "op amp 3 en", "op amp 3 in+" for
  // the op amp of section 3.
  std::string Name;
  int A = -1, B = -1;   // unknowns a current enters and leaves (-1: none), or the op amp's row
  double White = 0.0;   // density above the corner: A/sqrt(Hz), or V/sqrt(Hz) for en
  double Corner = 0.0;  // 1/f corner, Hz
};

class TNoiseAnalysis {
 public:
  // Densities at freq[0 .. n-1]. A frequency where the system is singular
  // gets NaN; an invalid circuit gives Valid() false and NaN everywhere.
  void Run(const TCircuit& c, const TOpAmpModel& opAmp, const TNoiseParams& p, const double* freq,
           int n);

  bool Valid() const { return sweep_.System().Valid(); }
  int NumPoints() const { return static_cast<int>(freq_.size()); }
  int NumSources() const { return static_cast<int>(sources_.size()); }
  const TNoiseSource& Source(int j) const { return sources_[j]; }
  double Freq(int k) const { return freq_[k]; }
  // Output noise density, V/sqrt(Hz).
  double Output(int k) const { return output_[k]; }
  // Output density over |H|: the noise at the input that would give it, V/sqrt(Hz);
  // infinite where H is 0.
  double Input(int k) const { return output_[k] / std::abs(gain_[k]); }
  Complex Gain(int k) const { return gain_[k]; }
  // Source j's part of the output density, V/sqrt(Hz).
  double Part(int k, int j) const {
    return std::sqrt(power_[static_cast<size_t>(k) * sources_.size() + j]);
  }
  const std::vector<double>& OutputDensity() const { return output_; }

 private:
  TCascadeSweep sweep_;
  std::vector<TNoiseSource> sources_;
  struct TSourceEntries {
    int a, b;  // adjoint entries, t = z[a] - z[b]
    double white2, corner;
  };
  std::vector<TSourceEntries> source_;
  std::vector<double> freq_, output_;
  std::vector<double> power_;      // each source's part squared, point by point
  std::vector<Complex> gain_, z_;  // z_: every point's adjoint, point by point
  std::vector<Complex> zPoint_;    // one point's adjoint and a zero
};

// sqrt of the integral of density^2 over [fLow, fHigh], V rms, from the points
// freq[0..n-1] (ascending). Between points the power density follows a power of
// f (a straight line on log-log axes; a straight line on linear axes where a
// point is 0), the rule SPICE noise analyses integrate with. Outside the points
// nothing is counted.
double IntegratedNoise(const double* freq, const double* density, int n, double fLow, double fHigh);

// The band of the design's integrated noise: sweep start to F0 (low pass), F0
// to sweep end (high pass), F0 +- bandwidth / 2 (band pass, notch).
void NoiseBand(const TDesignState& s, double& fLow, double& fHigh);

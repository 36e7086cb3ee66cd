// Shared pieces of the analysis tests: a design state with its buffers, and an
// independent nodal analysis of the seven section circuits.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "analysis/DesignPass.h"
#include "core/DesignState.h"
#include "core/Initializevars.h"
#include "core/Messages.h"

// A design state with its buffers, all starting from zero.
struct TestDesignState {
  TDesignState s;

  TestDesignState() {
    AllocateDesignBuffers(s);
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    std::fill_n(s.RefPulse.get(), CURVE_BUFFER_SIZE, 0.0);
    s.Design.F0 = 5000.0;
    s.Design.OpAmpGBW = 1e7;
    s.Design.OpAmpRo = 10.0;
  }

  // The pass's stages for a design given by its numbers, its boxes applied
  // as the window applies them; the op amp stays as it is.
  void Design(CircuitType circuit, ResponseType family, const TDesignNumbers& n) {
    InitDesignDefaults(s);
    s.Design.CircuitType = circuit;
    s.Design.ResponseType = family;
    ApplyDesignInputs(DesignInputsOf(n), s);
    CalculateDesign(s);
  }

  void SetSection(int i, const TComponentSet& w) {
    s.Parts.R1[i] = w.R1;
    s.Parts.R2[i] = w.R2;
    s.Parts.R3[i] = w.R3;
    s.Parts.R4[i] = w.R4;
    s.Parts.C1[i] = w.C1;
    s.Parts.C2[i] = w.C2;
  }
};

// Records engine messages for the life of the object.
struct MessageRecorder {
  std::vector<std::pair<std::string, std::string>> messages;
  MessageRecorder() {
    SetMessageSink(
        [this](const std::string& t, const std::string& c) { messages.emplace_back(t, c); });
  }
  ~MessageRecorder() { SetMessageSink(nullptr); }
};

// Modified nodal analysis in long double. Node 0 is ground; the input node is
// driven by a 1 V source. The op amp is an ideal voltage source A (P - N) at an
// internal node behind Ro. A resistor of 0 ohm is a wire (a 0 V source).
class NodalCircuit {
 public:
  using CL = std::complex<long double>;
  explicit NodalCircuit(int nodes) : nodes_(nodes) {}

  void R(int a, int b, double ohm) {
    if (ohm == 0.0)
      sources_.push_back({a, b, 0.0L});
    else
      admittances_.push_back({a, b, 1.0L / ohm, 0.0L});
  }
  void C(int a, int b, double farad) {
    if (farad != 0.0) admittances_.push_back({a, b, 0.0L, (long double)farad});
  }
  // Output node out, driven through Ro from an internal node.
  void OpAmp(int p, int n, int out, double A, double Ro) {
    const int e = ++nodes_;
    vcvs_.push_back({e, p, n, (long double)A});
    R(e, out, Ro);
  }

  CL Solve(long double omega, int in, int out) const {
    const int nv = nodes_;
    const int ns = 1 + (int)sources_.size() + (int)vcvs_.size();
    const int dim = nv + ns;
    std::vector<std::vector<CL>> m(dim, std::vector<CL>(dim + 1, CL(0)));
    auto idx = [](int node) { return node - 1; };  // ground is dropped
    for (const auto& y : admittances_) {
      const CL Y(y.g, omega * y.c);
      if (y.a) m[idx(y.a)][idx(y.a)] += Y;
      if (y.b) m[idx(y.b)][idx(y.b)] += Y;
      if (y.a && y.b) {
        m[idx(y.a)][idx(y.b)] -= Y;
        m[idx(y.b)][idx(y.a)] -= Y;
      }
    }
    int row = nv;
    auto stampSource = [&](int a, int b, long double v) {
      if (a) m[idx(a)][row] += 1.0L, m[row][idx(a)] += 1.0L;
      if (b) m[idx(b)][row] -= 1.0L, m[row][idx(b)] -= 1.0L;
      m[row][dim] = v;
      ++row;
    };
    stampSource(in, 0, 1.0L);
    for (const auto& s : sources_) stampSource(s.a, s.b, s.v);
    for (const auto& e : vcvs_) {
      m[idx(e.e)][row] += 1.0L;
      m[row][idx(e.e)] += 1.0L;
      if (e.p) m[row][idx(e.p)] -= e.A;
      if (e.n) m[row][idx(e.n)] += e.A;
      ++row;
    }
    // A node that no component touches gets a trivial equation.
    for (int i = 0; i < nv; ++i) {
      bool empty = true;
      for (int k = 0; k < dim; ++k) empty = empty && m[i][k] == CL(0) && m[k][i] == CL(0);
      if (empty) m[i][i] = 1.0L;
    }
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < dim; ++c) {
      int best = c;
      for (int r = c + 1; r < dim; ++r)
        if (std::abs(m[r][c]) > std::abs(m[best][c])) best = r;
      std::swap(m[c], m[best]);
      for (int r = c + 1; r < dim; ++r) {
        const CL f = m[r][c] / m[c][c];
        if (f == CL(0)) continue;
        for (int k = c; k <= dim; ++k) m[r][k] -= f * m[c][k];
      }
    }
    std::vector<CL> x(dim);
    for (int r = dim - 1; r >= 0; --r) {
      CL acc = m[r][dim];
      for (int k = r + 1; k < dim; ++k) acc -= m[r][k] * x[k];
      x[r] = acc / m[r][r];
    }
    return x[idx(out)];
  }

 private:
  struct Admittance {
    int a, b;
    long double g, c;
  };
  struct Source {
    int a, b;
    long double v;
  };
  struct Vcvs {
    int e, p, n;
    long double A;
  };
  int nodes_;
  std::vector<Admittance> admittances_;
  std::vector<Source> sources_;
  std::vector<Vcvs> vcvs_;
};

// Node names of the circuits: IN, X, Y, P (non-inverting), N (inverting), OUT.
enum { GND = 0, IN = 1, X = 2, Y = 3, P = 4, N = 5, OUT = 6, NUM_NODES = 6 };

// The circuit of each topology with the component values of w (already given
// any adjustments the model makes) and an op amp of gain A behind Ro.
inline NodalCircuit BuildSectionCircuit(int circuitType, const TComponentSet& w, double A,
                                        double Ro) {
  NodalCircuit c(NUM_NODES);
  const bool firstOrder = w.R1 > 1e47;
  switch (circuitType) {
    case VCVS_LPF:
      c.R(IN, X, w.R1), c.R(X, P, w.R2), c.C(P, GND, w.C1), c.C(X, OUT, w.C2);
      c.R(N, GND, w.R3), c.R(OUT, N, w.R4);
      c.OpAmp(P, N, OUT, A, Ro);
      break;
    case MFB_LPF:
      c.R(IN, X, w.R1), c.C(X, GND, w.C2), c.R(X, OUT, w.R2), c.R(X, N, w.R3), c.C(N, OUT, w.C1);
      c.OpAmp(GND, N, OUT, A, Ro);
      break;
    case VCVS_HPF:
      if (firstOrder) {
        c.C(IN, P, w.C2), c.R(P, GND, w.R2);
      } else {
        c.C(IN, X, w.C1), c.C(X, P, w.C2), c.R(X, OUT, w.R1), c.R(P, GND, w.R2);
      }
      c.R(N, GND, w.R3), c.R(OUT, N, w.R4);
      c.OpAmp(P, N, OUT, A, Ro);
      break;
    case MFB_HPF:
      if (firstOrder) {
        c.C(IN, N, w.C1), c.C(N, OUT, w.C2), c.R(N, OUT, w.R2);
      } else {
        c.C(IN, X, w.C1), c.R(X, GND, w.R1), c.C(X, OUT, w.C2), c.C(X, N, w.C1);
        c.R(N, OUT, w.R2);
      }
      c.OpAmp(GND, N, OUT, A, Ro);
      break;
    case VCVS_BPF:
      c.R(IN, X, w.R1), c.R(X, OUT, w.R2), c.C(X, P, w.C1), c.C(X, GND, w.C1);
      c.R(P, GND, w.R3), c.R(OUT, N, w.R4), c.R(N, GND, w.R4);
      c.OpAmp(P, N, OUT, A, Ro);
      break;
    case MFB_BPF:
      c.R(IN, X, w.R1), c.R(X, GND, w.R2), c.C(X, OUT, w.C1), c.C(X, N, w.C2), c.R(N, OUT, w.R3);
      c.OpAmp(GND, N, OUT, A, Ro);
      break;
    case NOTCH:
      c.R(IN, X, w.R1), c.R(X, P, w.R2), c.C(X, GND, 2.0 * w.C1);
      c.C(IN, Y, w.C1), c.C(Y, P, w.C1), c.R(Y, OUT, w.R3);
      c.OpAmp(P, OUT, OUT, A, Ro);  // voltage follower
      break;
  }
  return c;
}

inline Complex NodalResponse(int circuitType, const TComponentSet& w, double A, double Ro,
                             double freqHz) {
  const auto c = BuildSectionCircuit(circuitType, w, A, Ro);
  const auto h = c.Solve(6.283185307179586L * freqHz, IN, OUT);
  return Complex((double)h.real(), (double)h.imag());
}

inline double RelativeError(Complex a, Complex b) { return std::abs(a - b) / std::abs(b); }

// Component values of the synthesis for one section a s^2 + b s + c with gain
// G (band pass: B, C, H; notch: b = Qn), w = 2 pi F0, written out here so the
// tests do not depend on the synthesis code.
inline TComponentSet Synthesize(int circuit, double a, double b, double c, double G, double w) {
  TComponentSet v;
  v.C1 = 10e-9;
  v.C2 = 100e-9;
  switch (circuit) {
    case VCVS_LPF: {
      double sum;
      if (a == 0) {
        v.R2 = 0, v.C2 = 1e50;
        v.R1 = 1 / (w * v.C1 * c);
        sum = v.R1;
      } else {
        v.C1 = 0.2 * v.C2;
        const double D = v.C2 * v.C2 * (4 * c * (G - 1) + b * b) - 4 * c * v.C1 * v.C2;
        v.R1 = 2 / ((std::sqrt(D) + b * v.C2) * w);
        v.R2 = 1 / (c * v.C1 * v.C2 * v.R1 * w * w);
        sum = v.R1 + v.R2;
      }
      if (G > 1.001)
        v.R3 = sum * G / (G - 1), v.R4 = sum * G;
      else
        v.R4 = 0, v.R3 = 1e50;
      break;
    }
    case MFB_LPF:
      v.R4 = -1e50;
      if (a == 0) {
        v.R3 = 0, v.C2 = 0;
        v.R2 = 1 / (w * v.C1 * c), v.R1 = v.R2 / G;
      } else {
        v.C1 = 0.1 * v.C2;
        const double D = b * b * v.C2 * v.C2 - 4 * c * v.C1 * v.C2 * (G + 1);
        v.R2 = 2 * (G + 1) / ((std::sqrt(D) + b * v.C2) * w);
        v.R1 = v.R2 / G;
        v.R3 = 1 / (c * v.C1 * v.C2 * v.R2 * w * w);
      }
      break;
    case VCVS_HPF:
      if (a == 0) {
        v.C1 = 1e50, v.C2 = 10e-9, v.R1 = 1e50;
        v.R2 = c / (v.C2 * w);
      } else {
        v.C2 = v.C1;
        v.R2 = 4 * c / ((std::sqrt(8 * c * (G - 1) + b * b) + b) * v.C1 * w);
        v.R1 = c / (v.C1 * v.C1 * v.R2 * w * w);
      }
      if (G > 1.001)
        v.R3 = G * v.R2 / (G - 1), v.R4 = G * v.R2;
      else
        v.R4 = 0, v.R3 = 1e50;
      break;
    case MFB_HPF:
      v.R3 = v.R4 = -1e50;
      v.C2 = v.C1 / G;
      if (a == 0) {
        v.R2 = c / (v.C2 * w), v.R1 = 1e50;
      } else {
        const double k = 2 * v.C1 + v.C2;
        v.R1 = b / (w * k);
        v.R2 = k * c / (v.C1 * v.C2 * b * w);
      }
      break;
    case VCVS_BPF: {  // b = B, c = C, G = H
      v.C2 = -1e50;
      v.R1 = 2 / (G * w * v.C1);
      const double t = std::sqrt((G - b) * (G - b) + 8 * c);
      v.R2 = 2 / (w * v.C1 * (t - b));
      v.R3 = (1 / v.R1 + 1 / v.R2) / (w * w * v.C1 * v.C1 * c);
      v.R4 = 2 * v.R3;
      break;
    }
    case MFB_BPF:
      v.C2 = 12e-9, v.R4 = -1e50;
      v.R1 = 1 / (G * w * v.C1);
      v.R2 = (b / w) / ((c - b * G) * v.C1 + c * v.C2);
      v.R3 = (1 / v.C1 + 1 / v.C2) / (b * w);
      break;
    case NOTCH:  // b = Qn
      v.R1 = 0.5 / (w * b * v.C1);
      v.R2 = 2 * b / (w * v.C1);
      v.R3 = v.R1 * v.R2 / (v.R1 + v.R2);
      v.R4 = -1e50;
      break;
  }
  return v;
}

// Modified nodal analysis of a whole cascade (the circuit of SectionNetwork.h)
// with single-pole op amps: the circuit-true model.
//
// The system. Unknowns are the voltages of every node except ground and the
// input (driven to 1 V by the source), plus the internal node E of each op amp
// that has an output resistance (E-Ro-Out). Each unknown has one row: the
// current law at that node, except at a node an op amp drives (E, or Out when
// Ro = 0), whose row is the op amp's own equation with its output current left
// out (that current appears in no other row):
//     V(E) / A(s) - V(plus) + V(minus) = 0,   1 / A(s) = 1 / A0 + s / (2 pi GBW)
// which is A(s) = A0 / (1 + s A0 / (2 pi GBW)) written without the huge gain in
// the matrix (flat op amp: 1 / A0 only). The matrix is therefore Y(s) = G + s C
// with two real matrices fixed per circuit, and the right-hand side is minus
// the input node's column of Y. Cin is a capacitor from each input to ground.
//
// Two ways to solve it:
// - TNodalSystem::Factor(omega) makes a dense LU factorisation (partial
//   pivoting) of Y(j omega); Solve(b) then solves Y x = b and
//   SolveTransposed(c) solves Y^T z = c from the same factors. The adjoint
//   z = Y^-T e with e the output row gives in one solve the transfer from every
//   injected current to V(out): z[Unknown(node)] for a current into a node, and
//   z[OpAmpRow(k)] for a voltage added to op amp k's differential input (its
//   input noise); a current into an op-amp-driven node does not reach the output.
// - TCascadeSweep sweeps a grid fast: one elimination order is chosen by
//   partial pivoting at a reference frequency, and every grid point (several
//   at a time on vector lanes) is eliminated in that order touching only the
//   nonzero entries; a point whose pivot falls below a thousandth of its
//   column is solved again by the dense factorisation. The same elimination
//   leaves the sparse factors, so the adjoint of every point costs one more
//   backward pass over the multipliers.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "core/DesignState.h"
#include "synthesis/SectionNetwork.h"

// The op amp of the circuit-true model. A flat op amp of infinite A0 is the
// ideal one: 1 / A = 0 leaves its row V(plus) = V(minus), a nullor.
struct TOpAmpModel {
  double A0 = 1e5;    // open-loop gain at DC
  double GBW = 1e7;   // Hz; the pole sits at GBW / A0
  bool Flat = false;  // A0 at every frequency
  double Ro = 0.0;    // output resistance, ohm
  double Cin = 0.0;   // capacitance of each input to ground, farad

  bool Ideal() const { return Flat && A0 == std::numeric_limits<double>::infinity(); }
};

constexpr double SINGLE_POLE_A0 = 1e5;
// The single-pole op amp's A0 as the component window takes it, in dB.
constexpr double OP_AMP_A0_DB_MIN = 40.0, OP_AMP_A0_DB_DEFAULT = 100.0, OP_AMP_A0_DB_MAX = 160.0;
// 10^(dB / 20); 100 dB is 1e5 exactly.
double OpAmpA0FromDb(double db);

// The ideal op amp: inputs at one voltage, the output an ideal source.
TOpAmpModel IdealOpAmpModel();

// The model of the current design: its A0, GBW, Ro and input capacitance, or
// with "Ideal Op Amp" the ideal op amp (Ro = 0, no Cin).
TOpAmpModel OpAmpModelOf(const TDesignState& s);

class TNodalSystem {
 public:
  // Assembles G, C and the input column. A circuit whose op amp drives ground,
  // the input or a node another op amp drives has no solution: Valid() false.
  void Build(const TCircuit& c, const TOpAmpModel& opAmp);

  bool Valid() const { return valid_; }
  int Size() const { return n_; }
  // The unknown of a circuit node, or -1 for ground and the input.
  int Unknown(int node) const { return node < 0 ? -1 : unknownOfNode_[node]; }
  // The row (and unknown) of op amp k's equation, k counting op amps in the
  // order of the circuit's elements.
  int OpAmpRow(int k) const { return opAmpRow_[k]; }
  // The unknown of the output, or -1 when the output is the input itself.
  int OutputUnknown() const { return Unknown(output_); }
  int OutputNode() const { return output_; }

  // Y(j omega) factorised; false when it is singular.
  bool Factor(double omega);
  // In place, after Factor: b becomes x with Y x = b, c becomes z with Y^T z = c.
  void Solve(std::vector<Complex>& b) const;
  void SolveTransposed(std::vector<Complex>& c) const;
  // Minus the input's column of Y(j omega): the right-hand side of a 1 V input.
  void InputRhs(double omega, std::vector<Complex>& b) const;
  // V(out) / V(in) at j omega through the dense factorisation; NaN when singular.
  Complex Transfer(double omega);

  // The same equations, unknown for unknown, as other's.
  bool SameAs(const TNodalSystem& other) const;

  // Entries of G and C (row, column), and of the input column.
  double G(int r, int k) const { return g_[r * n_ + k]; }
  double C(int r, int k) const { return c_[r * n_ + k]; }
  double GIn(int r) const { return gIn_[r]; }
  double CIn(int r) const { return cIn_[r]; }

 private:
  bool valid_ = false;
  int n_ = 0;
  int output_ = 0;
  std::vector<int> unknownOfNode_, opAmpRow_;
  std::vector<double> g_, c_, gIn_, cIn_;
  std::vector<Complex> lu_;
  std::vector<int> perm_;
};

// An elimination order of TCascadeSweep, chosen for a circuit at one frequency.
struct TNodalPlan;

// Response[k] = V(out) / V(in) at freq[k], k = 0 .. n-1, for the system built
// from the circuit: the whole cascade in one solve per point. Keeps its plans
// for the next circuit of the same shape; allocates only when the circuit
// grows or needs another plan.
class TCascadeSweep {
 public:
  TCascadeSweep();
  ~TCascadeSweep();
  TCascadeSweep(const TCascadeSweep&) = delete;
  TCascadeSweep& operator=(const TCascadeSweep&) = delete;

  // Builds System() from the circuit and sweeps it. The same system on the
  // same points as one of the last two Runs gives that Run's response again
  // unsolved.
  void Run(const TCircuit& c, const TOpAmpModel& opAmp, const double* freq, int n,
           Complex* response);
  // Sweeps System() as built. With adjoint (n * System().Size() entries),
  // adjoint[k * Size() + r] = z[r] at freq[k], z = Y^-T e_out as
  // TNodalSystem::SolveTransposed gives it (0 where the output is the input,
  // NaN for an invalid circuit or a singular point).
  void Sweep(const double* freq, int n, Complex* response, Complex* adjoint = nullptr);
  // Points of the last Run that the dense factorisation solved again.
  int DensePoints() const { return densePoints_; }
  // Size of the elimination in use: entries kept, and updates per point.
  int PlanSlots() const;
  int PlanUpdates() const;
  TNodalSystem& System() {
    runs_.clear();  // the caller may build another system
    return system_;
  }
  const TNodalSystem& System() const { return system_; }

 private:
  TNodalSystem system_;
  std::vector<std::unique_ptr<TNodalPlan>> plans_;  // the one in use first
  std::unique_ptr<TNodalPlan> spare_;
  struct alignas(64) TLaneBlock {
    double lane[8];
  };
  std::vector<TLaneBlock> values_;  // the entries of a group of points, lane by lane
  std::vector<TLaneBlock> steps_;   // the adjoint of a group, step by step
  std::vector<Complex> denseZ_, denseB_;
  int densePoints_ = 0;
  // The last Runs of system_, newest first; built_ takes the next system.
  struct TRun {
    std::vector<double> freq;
    std::vector<Complex> response;
    int densePoints = 0;
  };
  TNodalSystem built_;
  std::vector<TRun> runs_;
};

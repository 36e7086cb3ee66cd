#include "analysis/NodalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <tuple>

#include "analysis/VectorLanes.h"

namespace {

constexpr double TWO_PI_HZ = 6.283185307179586;  // omega = TWO_PI_HZ * f
// A kept pivot must be at least this fraction of the largest entry below it in
// its column; otherwise the point is solved with its own pivoting.
constexpr double PIVOT_THRESHOLD = 1e-3;

const Complex NOT_A_NUMBER(std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::quiet_NaN());

}  // namespace

TOpAmpModel OpAmpModelOf(const TDesignState& s) {
  TOpAmpModel m;
  m.A0 = SINGLE_POLE_A0;
  if (s.Design.IdealOpAmp != 0) {
    m.Flat = true;
    return m;  // Ro = 0, no Cin
  }
  m.GBW = s.Design.OpAmpGBW;
  m.Ro = s.Design.OpAmpRo;
  m.Cin = s.OpAmpCin;
  return m;
}

void TNodalSystem::Build(const TCircuit& c, const TOpAmpModel& opAmp) {
  valid_ = true;
  output_ = c.Output;
  const int numNodes = c.NumNodes;
  const bool withRo = opAmp.Ro > 0.0;

  // Unknowns section by section, each section's output after its inner nodes
  // (and the op amps' E nodes), so that elimination stays within a section and
  // its neighbour; the cascade's output comes last.
  struct TKey {
    int section, rank, id;
  };
  std::vector<TKey> keys;
  keys.reserve(numNodes + c.NumOpAmps);
  for (int node = INPUT_NODE + 1; node < numNodes; ++node) {
    const bool isOut = std::strcmp(c.NodeLabel[node], "out") == 0;
    keys.push_back({c.NodeSection[node], node == c.Output ? 3 : (isOut ? 2 : 0), node});
  }
  std::vector<int> opAmpSection;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind == TElementKind::OP_AMP) opAmpSection.push_back(e.Section);
  }
  const int numOpAmps = static_cast<int>(opAmpSection.size());
  if (withRo) {
    for (int k = 0; k < numOpAmps; ++k) keys.push_back({opAmpSection[k], 1, numNodes + k});
  }
  std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    return std::tie(a.section, a.rank, a.id) < std::tie(b.section, b.rank, b.id);
  });
  n_ = static_cast<int>(keys.size());
  // Ids numNodes.. are the E nodes.
  unknownOfNode_.assign(numNodes + numOpAmps, -1);
  for (int u = 0; u < n_; ++u) unknownOfNode_[keys[u].id] = u;

  g_.assign(static_cast<size_t>(n_) * n_, 0.0);
  c_.assign(static_cast<size_t>(n_) * n_, 0.0);
  gIn_.assign(n_, 0.0);
  cIn_.assign(n_, 0.0);
  opAmpRow_.assign(numOpAmps, -1);

  // The rows an op amp's equation takes over.
  std::vector<char> driven(n_, 0);
  int k = 0;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind != TElementKind::OP_AMP) continue;
    const int source = withRo ? numNodes + k : e.Out;
    const int row = unknownOfNode_[source];
    if (row < 0 || driven[row] || e.Out <= INPUT_NODE) {
      valid_ = false;  // drives ground, the input, or a node already driven
      return;
    }
    driven[row] = 1;
    opAmpRow_[k++] = row;
  }

  // A current-law row of a node, -1 for ground, the input and driven nodes.
  auto lawRow = [&](int node) {
    const int u = unknownOfNode_[node];
    return u >= 0 && !driven[u] ? u : -1;
  };
  // y = g + s cap between nodes a and b.
  auto stamp = [&](int a, int b, double g, double cap) {
    for (int side = 0; side < 2; ++side) {
      const int self = side == 0 ? a : b, other = side == 0 ? b : a;
      const int r = lawRow(self);
      if (r < 0) continue;
      g_[r * n_ + r] += g;
      c_[r * n_ + r] += cap;
      if (other == INPUT_NODE) {
        gIn_[r] -= g;
        cIn_[r] -= cap;
      } else if (other != GROUND_NODE) {
        const int col = unknownOfNode_[other];
        g_[r * n_ + col] -= g;
        c_[r * n_ + col] -= cap;
      }
    }
  };
  // An entry of an op amp's row at a node's voltage.
  auto opAmpEntry = [&](int row, int node, double g) {
    if (node == INPUT_NODE) {
      gIn_[row] += g;
    } else if (node != GROUND_NODE) {
      g_[row * n_ + unknownOfNode_[node]] += g;
    }
  };

  k = 0;
  for (const TCircuitElement& e : c.Elements) {
    switch (e.Kind) {
      case TElementKind::RESISTOR:
        stamp(e.A, e.B, 1.0 / e.Value, 0.0);
        break;
      case TElementKind::CAPACITOR:
        stamp(e.A, e.B, 0.0, e.Value);
        break;
      case TElementKind::WIRE:
        break;  // its nodes are one already
      case TElementKind::OP_AMP: {
        const int row = opAmpRow_[k];
        g_[row * n_ + row] += 1.0 / opAmp.A0;
        if (!opAmp.Flat) c_[row * n_ + row] += 1.0 / (TWO_PI_HZ * opAmp.GBW);
        opAmpEntry(row, e.A, -1.0);
        opAmpEntry(row, e.B, 1.0);
        if (withRo) stamp(numNodes + k, e.Out, 1.0 / opAmp.Ro, 0.0);
        if (opAmp.Cin > 0.0) {
          stamp(e.A, GROUND_NODE, 0.0, opAmp.Cin);
          stamp(e.B, GROUND_NODE, 0.0, opAmp.Cin);
        }
        ++k;
        break;
      }
    }
  }
}

bool TNodalSystem::Factor(double omega) {
  const int n = n_;
  lu_.resize(static_cast<size_t>(n) * n);
  perm_.resize(n);
  for (int i = 0; i < n * n; ++i) lu_[i] = Complex(g_[i], omega * c_[i]);
  for (int i = 0; i < n; ++i) perm_[i] = i;
  if (!valid_) return false;
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    double big = std::abs(lu_[col * n + col]);
    for (int r = col + 1; r < n; ++r) {
      const double v = std::abs(lu_[r * n + col]);
      if (v > big) big = v, pivot = r;
    }
    if (!(big > 0.0)) return false;
    if (pivot != col) {
      const std::ptrdiff_t width = n;  // row offsets in the iterator's own type
      std::swap_ranges(lu_.begin() + col * width, lu_.begin() + (col + 1) * width,
                       lu_.begin() + pivot * width);
      std::swap(perm_[col], perm_[pivot]);
    }
    const Complex inv = 1.0 / lu_[col * n + col];
    for (int r = col + 1; r < n; ++r) {
      Complex& l = lu_[r * n + col];
      if (l == Complex(0.0)) continue;
      l *= inv;
      for (int j = col + 1; j < n; ++j) lu_[r * n + j] -= l * lu_[col * n + j];
    }
  }
  return true;
}

// P Y = L U with L unit lower: Y x = b is L U x = P b.
void TNodalSystem::Solve(std::vector<Complex>& b) const {
  const int n = n_;
  std::vector<Complex> y(n);
  for (int i = 0; i < n; ++i) {
    Complex v = b[perm_[i]];
    for (int j = 0; j < i; ++j) v -= lu_[i * n + j] * y[j];
    y[i] = v;
  }
  for (int i = n - 1; i >= 0; --i) {
    Complex v = y[i];
    for (int j = i + 1; j < n; ++j) v -= lu_[i * n + j] * y[j];
    y[i] = v / lu_[i * n + i];
  }
  b = y;
}

// Y^T z = c is U^T L^T (P z) = c.
void TNodalSystem::SolveTransposed(std::vector<Complex>& c) const {
  const int n = n_;
  std::vector<Complex> w(n);
  for (int i = 0; i < n; ++i) {
    Complex v = c[i];
    for (int j = 0; j < i; ++j) v -= lu_[j * n + i] * w[j];
    w[i] = v / lu_[i * n + i];
  }
  for (int i = n - 1; i >= 0; --i) {
    Complex v = w[i];
    for (int j = i + 1; j < n; ++j) v -= lu_[j * n + i] * w[j];
    w[i] = v;
  }
  for (int i = 0; i < n; ++i) c[perm_[i]] = w[i];
}

void TNodalSystem::InputRhs(double omega, std::vector<Complex>& b) const {
  b.resize(n_);
  for (int r = 0; r < n_; ++r) b[r] = Complex(-gIn_[r], -omega * cIn_[r]);
}

Complex TNodalSystem::Transfer(double omega) {
  const int out = OutputUnknown();
  if (!valid_) return NOT_A_NUMBER;
  if (out < 0) return output_ == INPUT_NODE ? Complex(1.0) : Complex(0.0);
  if (!Factor(omega)) return NOT_A_NUMBER;
  std::vector<Complex> x;
  InputRhs(omega, x);
  Solve(x);
  return x[out];
}

// ---------------------------------------------------------------------------
// The sweep: one elimination order for all points.

struct TNodalPlan {
  int numSlots = 0;
  // Initial value of a slot: G + j omega C.
  std::vector<int> loadSlot;
  std::vector<double> loadG, loadC;
  struct TStep {
    int pivot, rowBegin, rowEnd;
  };
  struct TRowOp {
    int lower, updBegin, updEnd;  // the entry below the pivot, its updates
  };
  std::vector<TStep> steps;
  std::vector<TRowOp> rows;
  std::vector<int> updTarget, updSource;
  int outPivot = -1, outRhs = -1;
  bool ok = false;

  // Scratch of Make.
  std::vector<Complex> w;
  std::vector<int> slot;
  std::vector<char> done;

  // Gaussian elimination of [Y | b] at the reference frequency, recording the
  // order and the entries it touches (fill included).
  void Make(const TNodalSystem& sys, double omega) {
    const int n = sys.Size(), cols = n + 1;
    ok = false;
    numSlots = 0;
    loadSlot.clear(), loadG.clear(), loadC.clear();
    steps.clear(), rows.clear(), updTarget.clear(), updSource.clear();
    w.assign(static_cast<size_t>(n) * cols, Complex(0.0));
    slot.assign(static_cast<size_t>(n) * cols, -1);
    done.assign(n, 0);
    for (int r = 0; r < n; ++r) {
      for (int k = 0; k <= n; ++k) {
        const double g = k < n ? sys.G(r, k) : -sys.GIn(r);
        const double c = k < n ? sys.C(r, k) : -sys.CIn(r);
        if (g == 0.0 && c == 0.0) continue;
        slot[r * cols + k] = numSlots++;
        loadSlot.push_back(slot[r * cols + k]);
        loadG.push_back(g);
        loadC.push_back(c);
        w[r * cols + k] = Complex(g, omega * c);
      }
    }
    int lastRow = -1;
    for (int k = 0; k < n; ++k) {
      int pivot = -1;
      double big = 0.0;
      for (int r = 0; r < n; ++r) {
        if (done[r] || slot[r * cols + k] < 0) continue;
        const double v = std::abs(w[r * cols + k]);
        if (pivot < 0 || v > big) big = v, pivot = r;
      }
      if (pivot < 0 || !(big > 0.0)) return;  // singular here: every point goes dense
      done[pivot] = 1;
      lastRow = pivot;
      TStep step{slot[pivot * cols + k], static_cast<int>(rows.size()), 0};
      const Complex inv = 1.0 / w[pivot * cols + k];
      for (int r = 0; r < n; ++r) {
        if (done[r] || slot[r * cols + k] < 0) continue;
        TRowOp op{slot[r * cols + k], static_cast<int>(updTarget.size()), 0};
        const Complex l = w[r * cols + k] * inv;
        for (int j = k + 1; j <= n; ++j) {
          const int source = slot[pivot * cols + j];
          if (source < 0) continue;
          int& target = slot[r * cols + j];
          if (target < 0) target = numSlots++;  // fill
          updTarget.push_back(target);
          updSource.push_back(source);
          w[r * cols + j] -= l * w[pivot * cols + j];
        }
        op.updEnd = static_cast<int>(updTarget.size());
        rows.push_back(op);
      }
      step.rowEnd = static_cast<int>(rows.size());
      steps.push_back(step);
    }
    outPivot = slot[lastRow * cols + (n - 1)];
    outRhs = slot[lastRow * cols + n];
    ok = true;
  }
};

namespace {

using TLanePair = double __attribute__((vector_size(16)));
using TLaneQuad = double __attribute__((vector_size(32)));
using TMaskPair = long long __attribute__((vector_size(16)));
using TMaskQuad = long long __attribute__((vector_size(32)));

// LANES points at once: the same operations in the same order on every lane.
// Returns a bit per lane whose pivots did not all pass the threshold.
template <class V, class M, int LANES>
[[gnu::always_inline]] inline unsigned EliminateGroup(const TNodalPlan& plan, const double* omega,
                                                      V* re, V* im, double* outRe, double* outIm) {
  V w;
  __builtin_memcpy(&w, omega, sizeof w);
  const V zero = {};
  for (int i = 0; i < plan.numSlots; ++i) re[i] = zero, im[i] = zero;
  const size_t numLoads = plan.loadSlot.size();
  for (size_t i = 0; i < numLoads; ++i) {
    const int sl = plan.loadSlot[i];
    re[sl] = zero + plan.loadG[i];
    im[sl] = w * plan.loadC[i];
  }
  M bad = {};
  const double tau2 = PIVOT_THRESHOLD * PIVOT_THRESHOLD;
  for (const TNodalPlan::TStep& step : plan.steps) {
    const V pr = re[step.pivot], pi = im[step.pivot];
    const V size = pr * pr + pi * pi;
    V below = zero;
    for (int r = step.rowBegin; r < step.rowEnd; ++r) {
      const int sl = plan.rows[r].lower;
      const V m = re[sl] * re[sl] + im[sl] * im[sl];
      below = m > below ? m : below;
    }
    bad |= ~(size >= tau2 * below) | ~(size > zero);  // NaN fails too
    const V invRe = pr / size, invIm = -pi / size;
    for (int r = step.rowBegin; r < step.rowEnd; ++r) {
      const TNodalPlan::TRowOp& op = plan.rows[r];
      const V ar = re[op.lower], ai = im[op.lower];
      const V lr = ar * invRe - ai * invIm, li = ar * invIm + ai * invRe;
      re[op.lower] = lr, im[op.lower] = li;
      for (int u = op.updBegin; u < op.updEnd; ++u) {
        const int t = plan.updTarget[u], s = plan.updSource[u];
        const V sr = re[s], si = im[s];
        re[t] = re[t] - (lr * sr - li * si);
        im[t] = im[t] - (lr * si + li * sr);
      }
    }
  }
  // V(out) = b / u of the last pivot row.
  const V ur = re[plan.outPivot], ui = im[plan.outPivot];
  const V br = plan.outRhs >= 0 ? re[plan.outRhs] : zero;
  const V bi = plan.outRhs >= 0 ? im[plan.outRhs] : zero;
  const V d = ur * ur + ui * ui;
  const V hr = (br * ur + bi * ui) / d, hi = (bi * ur - br * ui) / d;
  __builtin_memcpy(outRe, &hr, sizeof hr);
  __builtin_memcpy(outIm, &hi, sizeof hi);
  unsigned mask = 0;
  for (int l = 0; l < LANES; ++l) mask |= bad[l] != 0 ? 1u << l : 0u;
  return mask;
}

template <class V, class M, int LANES, class B>
[[gnu::always_inline]] inline void SweepLanes(TNodalPlan& plan, std::vector<B>& values,
                                              const double* freq, int n, TNodalSystem& sys,
                                              Complex* response, int& densePoints) {
  static_assert(sizeof(B) >= sizeof(V) && alignof(B) >= alignof(V));
  for (int k0 = 0; k0 < n; k0 += LANES) {
    double omega[LANES], hr[LANES], hi[LANES];
    for (int l = 0; l < LANES; ++l) omega[l] = TWO_PI_HZ * freq[std::min(k0 + l, n - 1)];
    unsigned bad = ~0u;
    // A plan that fails here is made again at the first failing point: along
    // a sweep the best pivots change rarely, and the new plan serves the
    // points that follow.
    for (int attempt = 0; attempt < 2 && bad != 0; ++attempt) {
      if (attempt > 0) {
        const int first = __builtin_ctz(bad);
        plan.Make(sys, omega[first]);
        if (!plan.ok) break;
      }
      values.resize(static_cast<size_t>(plan.numSlots) * 2);
      V* re = reinterpret_cast<V*>(values.data());
      bad = EliminateGroup<V, M, LANES>(plan, omega, re, re + plan.numSlots, hr, hi);
    }
    for (int l = 0; l < LANES && k0 + l < n; ++l) {
      if (bad & (1u << l)) {
        response[k0 + l] = sys.Transfer(omega[l]);
        ++densePoints;
      } else {
        response[k0 + l] = Complex(hr[l], hi[l]);
      }
    }
  }
}

template <class B>
void SweepSse2(TNodalPlan& plan, std::vector<B>& values, const double* freq, int n,
               TNodalSystem& sys, Complex* response, int& densePoints) {
  SweepLanes<TLanePair, TMaskPair, 2>(plan, values, freq, n, sys, response, densePoints);
}

template <class B>
[[gnu::target("avx")]] void SweepAvx(TNodalPlan& plan, std::vector<B>& values, const double* freq,
                                     int n, TNodalSystem& sys, Complex* response,
                                     int& densePoints) {
  SweepLanes<TLaneQuad, TMaskQuad, 4>(plan, values, freq, n, sys, response, densePoints);
}

}  // namespace

TCascadeSweep::TCascadeSweep() : plan_(new TNodalPlan) {}
TCascadeSweep::~TCascadeSweep() { delete plan_; }
int TCascadeSweep::PlanSlots() const { return plan_->numSlots; }
int TCascadeSweep::PlanUpdates() const { return static_cast<int>(plan_->updTarget.size()); }

void TCascadeSweep::Run(const TCircuit& c, const TOpAmpModel& opAmp, const double* freq, int n,
                        Complex* response) {
  densePoints_ = 0;
  if (n <= 0) return;
  system_.Build(c, opAmp);
  const int out = system_.OutputUnknown();
  if (!system_.Valid() || out < 0) {
    const Complex h = !system_.Valid()         ? NOT_A_NUMBER
                      : c.Output == INPUT_NODE ? Complex(1.0)
                                               : Complex(0.0);
    for (int k = 0; k < n; ++k) response[k] = h;
    return;
  }
  plan_->Make(system_, TWO_PI_HZ * freq[n / 2]);
  if (!plan_->ok || out != system_.Size() - 1) {
    for (int k = 0; k < n; ++k) response[k] = system_.Transfer(TWO_PI_HZ * freq[k]);
    densePoints_ = n;
    return;
  }
  if (UseAvxLanes()) {
    SweepAvx(*plan_, values_, freq, n, system_, response, densePoints_);
  } else {
    SweepSse2(*plan_, values_, freq, n, system_, response, densePoints_);
  }
}

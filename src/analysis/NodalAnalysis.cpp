#include "analysis/NodalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>

#include "analysis/Circuitanalysis.h"
#include "analysis/VectorLanes.h"

namespace {

constexpr double TWO_PI_HZ = 6.283185307179586;  // omega = TWO_PI_HZ * f
// A kept pivot must be at least this fraction of the largest entry below it in
// its column; otherwise the point is solved with its own pivoting.
constexpr double PIVOT_THRESHOLD = 1e-3;
// Elimination orders kept per circuit: a sweep from low to high frequencies
// needs two or three.
constexpr size_t MAX_PLANS = 4;

const Complex NOT_A_NUMBER(std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::quiet_NaN());

// Equal to the bit (-0 and +0 differ here).
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

double OpAmpA0FromDb(double db) { return std::pow(10.0, db / 20.0); }

TOpAmpModel IdealOpAmpModel() {
  TOpAmpModel m;
  m.A0 = std::numeric_limits<double>::infinity();
  m.Flat = true;
  return m;  // Ro = 0, no Cin
}

TOpAmpModel OpAmpModelOf(const TDesignState& s) {
  if (s.Design.IdealOpAmp != 0) return IdealOpAmpModel();
  TOpAmpModel m;
  m.A0 = s.OpAmpA0;
  m.GBW = s.Design.OpAmpGBW;
  m.Ro = ModelRo(s.Design);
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
  // its neighbour; the circuit's output comes last, also one inside the cascade.
  struct TKey {
    int section, rank, id;
  };
  std::vector<TKey> keys;
  keys.reserve(numNodes + c.NumOpAmps);
  for (int node = INPUT_NODE + 1; node < numNodes; ++node) {
    const bool isOut = std::strcmp(c.NodeLabel[node], "out") == 0;
    const int section = node == c.Output ? std::numeric_limits<int>::max() : c.NodeSection[node];
    keys.push_back({section, node == c.Output ? 3 : (isOut ? 2 : 0), node});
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

bool TNodalSystem::SameAs(const TNodalSystem& other) const {
  return valid_ == other.valid_ && n_ == other.n_ && output_ == other.output_ &&
         unknownOfNode_ == other.unknownOfNode_ && opAmpRow_ == other.opAmpRow_ &&
         SameBits(g_, other.g_) && SameBits(c_, other.c_) && SameBits(gIn_, other.gIn_) &&
         SameBits(cIn_, other.cIn_);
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
  // Slots 0 .. numLoads - 1 start at G + j omega C; the rest are fill, from 0.
  int numSlots = 0;
  int numLoads = 0;
  int size = 0;
  std::vector<double> loadG, loadC;
  std::vector<int> loadAt;  // row * (size + 1) + column of each loaded slot, ascending
  struct TStep {
    int pivot, rowBegin, rowEnd;
    int pivotRow;  // the equation this step's pivot row is
  };
  struct TRowOp {
    int lower, updBegin, updEnd;  // the entry below the pivot, its updates
    int laterStep;                // the step whose pivot row this row becomes
  };
  struct TUpdate {
    int target, source;
    bool fill;  // the first value of a fill entry: target = -l source
  };
  std::vector<TStep> steps;
  std::vector<TRowOp> rows;
  std::vector<TUpdate> updates;
  int outPivot = -1, outRhs = -1;
  bool ok = false;

  // The elimination as one stream for slots of slotBytes bytes (a group's
  // real lanes, then its imaginary lanes), offsets in bytes: per step the
  // pivot and the number of rows; per row the entry below the pivot, the
  // numbers of fills and of updates, then each one's target and source, the
  // fills first. Fill entries need no zeroing that way.
  std::vector<int> program;
  // The adjoint's backward pass, steps from the second last down: the number
  // of rows, then per row its multiplier and the adjoint part of the step it
  // became (offsets in bytes).
  std::vector<int> back;
  std::vector<int> pivotRows;  // the equation of each step's pivot row
  int programSlotBytes = 0;

  void Compile(int slotBytes) {
    if (programSlotBytes == slotBytes) return;
    programSlotBytes = slotBytes;
    program.clear(), back.clear(), pivotRows.clear();
    for (int k = static_cast<int>(steps.size()) - 2; k >= 0; --k) {
      back.push_back(steps[k].rowEnd - steps[k].rowBegin);
      for (int r = steps[k].rowBegin; r < steps[k].rowEnd; ++r) {
        back.push_back(rows[r].lower * slotBytes);
        back.push_back(rows[r].laterStep * slotBytes);
      }
    }
    for (const TStep& step : steps) pivotRows.push_back(step.pivotRow);
    for (const TStep& step : steps) {
      program.push_back(step.pivot * slotBytes);
      program.push_back(step.rowEnd - step.rowBegin);
      for (int r = step.rowBegin; r < step.rowEnd; ++r) {
        program.push_back(rows[r].lower * slotBytes);
        const size_t counts = program.size();
        program.push_back(0), program.push_back(0);
        for (const bool fill : {true, false}) {
          for (int u = rows[r].updBegin; u < rows[r].updEnd; ++u) {
            if (updates[u].fill != fill) continue;
            ++program[counts + (fill ? 0 : 1)];
            program.push_back(updates[u].target * slotBytes);
            program.push_back(updates[u].source * slotBytes);
          }
        }
      }
    }
  }

  // Whether sys has this plan's entries (and only those): then its pivots
  // may serve it, with Reload's values.
  bool Fits(const TNodalSystem& sys) const {
    const int n = sys.Size(), cols = n + 1;
    if (!ok || n != size) return false;
    size_t next = 0;
    for (int r = 0; r < n; ++r) {
      for (int k = 0; k <= n; ++k) {
        const bool has = k < n ? sys.G(r, k) != 0.0 || sys.C(r, k) != 0.0
                               : sys.GIn(r) != 0.0 || sys.CIn(r) != 0.0;
        if (!has) continue;
        if (next == loadAt.size() || loadAt[next] != r * cols + k) return false;
        ++next;
      }
    }
    return next == loadAt.size();
  }

  void Reload(const TNodalSystem& sys) {
    const int cols = size + 1;
    for (size_t i = 0; i < loadAt.size(); ++i) {
      const int r = loadAt[i] / cols, k = loadAt[i] % cols;
      loadG[i] = k < size ? sys.G(r, k) : -sys.GIn(r);
      loadC[i] = k < size ? sys.C(r, k) : -sys.CIn(r);
    }
  }

  // Scratch of Make.
  std::vector<Complex> w;
  std::vector<int> slot, stepOfRow;
  std::vector<char> done;

  // Gaussian elimination of [Y | b] at the reference frequency, recording the
  // order and the entries it touches (fill included). What it leaves in the
  // slots is P Y = L U: the multipliers of L where the entries below each
  // pivot were, the rows of U in the pivot rows.
  void Make(const TNodalSystem& sys, double omega) {
    const int n = sys.Size(), cols = n + 1;
    ok = false;
    programSlotBytes = 0;
    numSlots = 0;
    size = n;
    loadG.clear(), loadC.clear(), loadAt.clear();
    steps.clear(), rows.clear(), updates.clear();
    w.assign(static_cast<size_t>(n) * cols, Complex(0.0));
    slot.assign(static_cast<size_t>(n) * cols, -1);
    done.assign(n, 0);
    stepOfRow.assign(n, -1);
    for (int r = 0; r < n; ++r) {
      for (int k = 0; k <= n; ++k) {
        const double g = k < n ? sys.G(r, k) : -sys.GIn(r);
        const double c = k < n ? sys.C(r, k) : -sys.CIn(r);
        if (g == 0.0 && c == 0.0) continue;
        slot[r * cols + k] = numSlots++;
        loadAt.push_back(r * cols + k);
        loadG.push_back(g);
        loadC.push_back(c);
        w[r * cols + k] = Complex(g, omega * c);
      }
    }
    numLoads = numSlots;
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
      stepOfRow[pivot] = k;
      lastRow = pivot;
      TStep step{slot[pivot * cols + k], static_cast<int>(rows.size()), 0, pivot};
      const Complex inv = 1.0 / w[pivot * cols + k];
      for (int r = 0; r < n; ++r) {
        if (done[r] || slot[r * cols + k] < 0) continue;
        TRowOp op{slot[r * cols + k], static_cast<int>(updates.size()), 0, r};
        const Complex l = w[r * cols + k] * inv;
        for (int j = k + 1; j <= n; ++j) {
          const int source = slot[pivot * cols + j];
          if (source < 0) continue;
          int& target = slot[r * cols + j];
          const bool fill = target < 0;
          if (fill) target = numSlots++;
          updates.push_back({target, source, fill});
          w[r * cols + j] -= l * w[pivot * cols + j];
        }
        op.updEnd = static_cast<int>(updates.size());
        rows.push_back(op);
      }
      step.rowEnd = static_cast<int>(rows.size());
      steps.push_back(step);
    }
    for (TRowOp& op : rows) op.laterStep = stepOfRow[op.laterStep];
    outPivot = slot[lastRow * cols + (n - 1)];
    outRhs = slot[lastRow * cols + n];
    ok = true;
  }
};

namespace {

// Four points at a time: one AVX register a value, or two SSE2 registers; the
// plan's offsets and loops are read once for the four. Eight on AVX-512, in
// one register: the entries of a group then no longer fit the first-level
// cache, but the instructions halve (with two AVX registers the cache misses
// made it slower). Every width does the same operations in the same order
// on each lane: the same plan gives the same bits. (Eight-point groups may
// switch to another plan a few points earlier or later.)
using TLanePair = double __attribute__((vector_size(16)));
using TLaneQuad = double __attribute__((vector_size(32)));
using TLaneOctet = double __attribute__((vector_size(64)));
using TMaskPair = long long __attribute__((vector_size(16)));
using TMaskQuad = long long __attribute__((vector_size(32)));
using TMaskOctet = long long __attribute__((vector_size(64)));

// LANES = P * (lanes of V) points at once: the same operations in the same
// order on every lane. A slot is P vectors of its real lanes, then P of its
// imaginary lanes; the plan is compiled for that size. With adjoint, step k's
// part of the adjoint goes to y as a slot of its own (see SweepLanes).
// Returns a bit per lane whose pivots did not all pass the threshold.
template <class V, class M, int P>
struct TGroupKernel {
  static constexpr int WIDTH = sizeof(V) / sizeof(double);
  static constexpr int LANES = P * WIDTH;
  static constexpr int SLOT_BYTES = 2 * P * static_cast<int>(sizeof(V));

  [[gnu::always_inline]] static V* At(char* base, int offset) {
    return reinterpret_cast<V*>(base + offset);
  }

  [[gnu::always_inline]] static unsigned Eliminate(const TNodalPlan& plan, const double* omega,
                                                   void* values, void* adjoint, double* outRe,
                                                   double* outIm) {
    V* __restrict v = static_cast<V*>(values);
    V* __restrict y = static_cast<V*>(adjoint);
    V w[P];
    __builtin_memcpy(w, omega, sizeof w);
    const V zero = {}, one = zero + 1.0;
    const double* __restrict loadG = plan.loadG.data();
    const double* __restrict loadC = plan.loadC.data();
    const int numLoads = plan.numLoads;
    for (int i = 0; i < numLoads; ++i) {
      V g;
      for (int l = 0; l < WIDTH; ++l) g[l] = loadG[i];  // a broadcast, without adding 0
      const double c = loadC[i];
      for (int p = 0; p < P; ++p) v[2 * P * i + p] = g, v[2 * P * i + P + p] = w[p] * c;
    }

    // A kept pivot p passes when |a| <= |p| / PIVOT_THRESHOLD for every entry a
    // below it, that is when every multiplier l = a / p has |l|^2 <= limit.
    const V limit = zero + 1.0 / (PIVOT_THRESHOLD * PIVOT_THRESHOLD);
    M good[P];
    for (int p = 0; p < P; ++p) good[p] = ~M{};
    char* const base = reinterpret_cast<char*>(v);
    const int* __restrict op = plan.program.data();
    const int numSteps = static_cast<int>(plan.steps.size());
    for (int k = 0; k < numSteps; ++k) {
      const int numRows = op[1];
      const V* pivot = At(base, op[0]);
      op += 2;
      V invRe[P], invIm[P];
      for (int p = 0; p < P; ++p) {
        const V pr = pivot[p], pi = pivot[P + p];
        const V size = pr * pr + pi * pi;
        good[p] &= size > zero;  // NaN fails too
        const V inv = one / size;
        invRe[p] = pr * inv, invIm[p] = zero - pi * inv;
      }
      for (int r = 0; r < numRows; ++r) {
        V* lower = At(base, op[0]);
        const int numFills = op[1], numUpdates = op[2];
        op += 3;
        V lr[P], li[P];
        for (int p = 0; p < P; ++p) {
          const V ar = lower[p], ai = lower[P + p];
          lr[p] = ar * invRe[p] - ai * invIm[p], li[p] = ar * invIm[p] + ai * invRe[p];
          lower[p] = lr[p], lower[P + p] = li[p];
          good[p] &= lr[p] * lr[p] + li[p] * li[p] <= limit;
        }
        for (const int* end = op + 2 * std::ptrdiff_t{numFills}; op != end; op += 2) {
          V* t = At(base, op[0]);
          const V* s = At(base, op[1]);
          for (int p = 0; p < P; ++p) {
            const V sr = s[p], si = s[P + p];
            t[p] = zero - (lr[p] * sr - li[p] * si);
            t[P + p] = zero - (lr[p] * si + li[p] * sr);
          }
        }
        for (const int* end = op + 2 * std::ptrdiff_t{numUpdates}; op != end; op += 2) {
          V* t = At(base, op[0]);
          const V* s = At(base, op[1]);
          for (int p = 0; p < P; ++p) {
            const V sr = s[p], si = s[P + p];
            t[p] = t[p] - (lr[p] * sr - li[p] * si);
            t[P + p] = t[P + p] - (lr[p] * si + li[p] * sr);
          }
        }
      }
    }
    // V(out) = b / u of the last pivot row.
    const V* u = At(base, plan.outPivot * SLOT_BYTES);
    const V* b = plan.outRhs >= 0 ? At(base, plan.outRhs * SLOT_BYTES) : nullptr;
    V d[P];
    for (int p = 0; p < P; ++p) {
      const V ur = u[p], ui = u[P + p];
      const V br = b != nullptr ? b[p] : zero, bi = b != nullptr ? b[P + p] : zero;
      d[p] = one / (ur * ur + ui * ui);
      const V hr = (br * ur + bi * ui) * d[p], hi = (bi * ur - br * ui) * d[p];
      __builtin_memcpy(outRe + std::ptrdiff_t{p} * WIDTH, &hr, sizeof hr);
      __builtin_memcpy(outIm + std::ptrdiff_t{p} * WIDTH, &hi, sizeof hi);
    }

    if (y != nullptr) {
      // Y^T z = e_out is U^T L^T (P z) = e_out. The output is the last
      // unknown, so U^T w = e_out leaves only w = 1 / u at the last step, and
      // L^T runs back from there: step k's part is minus the sum, over the rows
      // it eliminated, of their multiplier times the part of the step each
      // became.
      char* const parts = reinterpret_cast<char*>(y);
      V* last = At(parts, (numSteps - 1) * SLOT_BYTES);
      for (int p = 0; p < P; ++p) last[p] = u[p] * d[p], last[P + p] = zero - u[P + p] * d[p];
      const int* __restrict bp = plan.back.data();
      for (int k = numSteps - 2; k >= 0; --k) {
        const int numRows = *bp++;
        V sr[P], si[P];
        for (int p = 0; p < P; ++p) sr[p] = zero, si[p] = zero;
        for (const int* end = bp + 2 * std::ptrdiff_t{numRows}; bp != end; bp += 2) {
          const V* l = At(base, bp[0]);
          const V* z = At(parts, bp[1]);
          for (int p = 0; p < P; ++p) {
            sr[p] = sr[p] + (l[p] * z[p] - l[P + p] * z[P + p]);
            si[p] = si[p] + (l[p] * z[P + p] + l[P + p] * z[p]);
          }
        }
        V* out = At(parts, k * SLOT_BYTES);
        for (int p = 0; p < P; ++p) out[p] = zero - sr[p], out[P + p] = zero - si[p];
      }
    }
    unsigned mask = 0;
    for (int p = 0; p < P; ++p) {
      for (int l = 0; l < WIDTH; ++l) mask |= good[p][l] == 0 ? 1u << (p * WIDTH + l) : 0u;
    }
    return mask;
  }
};

// The dense solve of one point, for a point the plan does not serve: the
// transfer, and with adjoint the whole z = Y^-T e_out (NaN when singular).
Complex DensePoint(TNodalSystem& sys, double omega, Complex* adjoint, std::vector<Complex>& z,
                   std::vector<Complex>& b) {
  if (adjoint == nullptr) return sys.Transfer(omega);
  const int n = sys.Size();
  if (!sys.Factor(omega)) {
    for (int r = 0; r < n; ++r) adjoint[r] = NOT_A_NUMBER;
    return NOT_A_NUMBER;
  }
  z.assign(n, Complex(0.0));
  z[sys.OutputUnknown()] = 1.0;
  sys.SolveTransposed(z);
  sys.InputRhs(omega, b);
  Complex h = 0.0;
  for (int r = 0; r < n; ++r) h += z[r] * b[r], adjoint[r] = z[r];
  return h;
}

struct TSweepBuffers {
  std::vector<Complex>& z;
  std::vector<Complex>& b;
};

// The plans of the circuit being swept, the one in use first, and a spare
// that a new plan is made in.
struct TPlanSet {
  std::vector<std::unique_ptr<TNodalPlan>>& plans;
  std::unique_ptr<TNodalPlan>& spare;
};

// response[k] for k = 0 .. n-1, and with adjoint its z at adjoint[k * Size() + r].
template <class Kernel, class B>
[[gnu::always_inline]] inline void SweepLanes(TPlanSet set, std::vector<B>& values,
                                              std::vector<B>& steps, const double* freq, int n,
                                              TNodalSystem& sys, Complex* response,
                                              Complex* adjoint, TSweepBuffers dense,
                                              int& densePoints) {
  constexpr int LANES = Kernel::LANES;
  static_assert(Kernel::SLOT_BYTES % sizeof(B) == 0 && alignof(B) >= 64);
  constexpr size_t BLOCKS = Kernel::SLOT_BYTES / sizeof(B);  // per slot
  std::vector<std::unique_ptr<TNodalPlan>>& plans = set.plans;
  const int size = sys.Size();
  double omega[LANES], hr[LANES], hi[LANES];
  B* y = nullptr;
  // Inlined, so that it takes the vector instructions of the caller.
  auto eliminate = [&](TNodalPlan & plan) __attribute__((always_inline)) {
    values.resize(plan.numSlots * BLOCKS);
    plan.Compile(Kernel::SLOT_BYTES);
    if (adjoint != nullptr) {
      steps.resize(plan.steps.size() * BLOCKS);
      y = steps.data();
    }
    return Kernel::Eliminate(plan, omega, values.data(), y, hr, hi);
  };
  for (int k0 = 0; k0 < n; k0 += LANES) {
    for (int l = 0; l < LANES; ++l) omega[l] = TWO_PI_HZ * freq[std::min(k0 + l, n - 1)];
    // Along a sweep the best pivots change rarely: a group that the plan in
    // use fails tries the circuit's other plans, then a new plan made at its
    // first failing point, which then serves the points that follow.
    TNodalPlan* used = plans[0].get();
    unsigned bad = eliminate(*used);
    for (size_t i = 1; bad != 0 && i < plans.size(); ++i) {
      used = plans[i].get();
      bad = eliminate(*used);
      if (bad == 0) std::swap(plans[0], plans[i]);
    }
    if (bad != 0) {
      set.spare->Make(sys, omega[__builtin_ctz(bad)]);
      if (set.spare->ok) {
        if (plans.size() < MAX_PLANS) plans.push_back(std::make_unique<TNodalPlan>());
        std::swap(plans.back(), set.spare);  // the oldest plan becomes the spare
        std::swap(plans[0], plans.back());
        used = plans[0].get();
        bad = eliminate(*used);
      }
    }
    for (int l = 0; l < LANES && k0 + l < n; ++l) {
      Complex* z = adjoint != nullptr ? adjoint + static_cast<size_t>(k0 + l) * size : nullptr;
      if (bad & (1u << l)) {
        response[k0 + l] = DensePoint(sys, omega[l], z, dense.z, dense.b);
        ++densePoints;
        continue;
      }
      response[k0 + l] = Complex(hr[l], hi[l]);
      if (z == nullptr) continue;
      const double* part = reinterpret_cast<const double*>(steps.data()) + l;
      const int* const pivotRows = used->pivotRows.data();
      for (int k = 0; k < size; ++k, part += 2 * std::ptrdiff_t{LANES}) {
        z[pivotRows[k]] = Complex(part[0], part[LANES]);
      }
    }
  }
}

template <class B>
void SweepSse2(TPlanSet set, std::vector<B>& values, std::vector<B>& steps, const double* freq,
               int n, TNodalSystem& sys, Complex* response, Complex* adjoint, TSweepBuffers dense,
               int& densePoints) {
  SweepLanes<TGroupKernel<TLanePair, TMaskPair, 2>>(set, values, steps, freq, n, sys, response,
                                                    adjoint, dense, densePoints);
}

// The wider groups exist only where the processor can have them: GCC refuses
// an x86 target attribute on any other processor.
#if VELTRANE_AVX_LANES
template <class B>
[[gnu::target("avx")]] void SweepAvx(TPlanSet set, std::vector<B>& values, std::vector<B>& steps,
                                     const double* freq, int n, TNodalSystem& sys,
                                     Complex* response, Complex* adjoint, TSweepBuffers dense,
                                     int& densePoints) {
  SweepLanes<TGroupKernel<TLaneQuad, TMaskQuad, 1>>(set, values, steps, freq, n, sys, response,
                                                    adjoint, dense, densePoints);
}

template <class B>
[[gnu::target("avx512f,avx512dq")]] void SweepAvx512(TPlanSet set, std::vector<B>& values,
                                                     std::vector<B>& steps, const double* freq,
                                                     int n, TNodalSystem& sys, Complex* response,
                                                     Complex* adjoint, TSweepBuffers dense,
                                                     int& densePoints) {
  SweepLanes<TGroupKernel<TLaneOctet, TMaskOctet, 1>>(set, values, steps, freq, n, sys, response,
                                                      adjoint, dense, densePoints);
}
#endif

}  // namespace

TCascadeSweep::TCascadeSweep() : spare_(std::make_unique<TNodalPlan>()) {}
TCascadeSweep::~TCascadeSweep() = default;
int TCascadeSweep::PlanSlots() const { return plans_.empty() ? 0 : plans_[0]->numSlots; }
int TCascadeSweep::PlanUpdates() const {
  return plans_.empty() ? 0 : static_cast<int>(plans_[0]->updates.size());
}

void TCascadeSweep::Run(const TCircuit& c, const TOpAmpModel& opAmp, const double* freq, int n,
                        Complex* response) {
  built_.Build(c, opAmp);
  // A pass simulates the design on its grid, on the pulse grid, and on its
  // grid again: the third solve is the first one.
  if (!runs_.empty() && built_.SameAs(system_)) {
    for (const TRun& run : runs_) {
      if (n != static_cast<int>(run.freq.size()) || !std::equal(freq, freq + n, run.freq.begin()))
        continue;
      std::copy(run.response.begin(), run.response.end(), response);
      densePoints_ = run.densePoints;
      return;
    }
  } else {
    std::swap(system_, built_);
    runs_.clear();
  }
  std::vector<TRun> kept;
  kept.swap(runs_);
  Sweep(freq, n, response);
  // Sweep forgets the runs; the newest goes first, in the older one's storage.
  if (kept.size() < 2) kept.emplace_back();
  std::rotate(kept.begin(), kept.end() - 1, kept.end());
  TRun& run = kept.front();
  run.freq.assign(freq, freq + std::max(n, 0));
  run.response.assign(response, response + std::max(n, 0));
  run.densePoints = densePoints_;
  runs_.swap(kept);
}

void TCascadeSweep::Sweep(const double* freq, int n, Complex* response, Complex* adjoint) {
  runs_.clear();
  densePoints_ = 0;
  if (n <= 0) return;
  const int out = system_.OutputUnknown();
  const size_t size = static_cast<size_t>(system_.Size());
  if (!system_.Valid() || out < 0) {
    // No solution, or the output is the input (or ground), which no source reaches.
    const Complex h = !system_.Valid()                     ? NOT_A_NUMBER
                      : system_.OutputNode() == INPUT_NODE ? Complex(1.0)
                                                           : Complex(0.0);
    for (int k = 0; k < n; ++k) response[k] = h;
    if (adjoint != nullptr) std::fill_n(adjoint, n * size, system_.Valid() ? Complex(0.0) : h);
    return;
  }
  // The plans of the last sweep serve a circuit with the same entries (the
  // next run of a worst-case simulation, the pulse grid, the next design of
  // the same shape); the threshold still checks every point.
  if (!plans_.empty() && plans_[0]->Fits(system_)) {
    for (std::unique_ptr<TNodalPlan>& plan : plans_) plan->Reload(system_);
  } else {
    plans_.clear();
    spare_->Make(system_, TWO_PI_HZ * freq[n / 2]);
    if (spare_->ok) {
      plans_.push_back(std::move(spare_));
      spare_ = std::make_unique<TNodalPlan>();
    }
  }
  if (plans_.empty() || out != system_.Size() - 1) {
    for (int k = 0; k < n; ++k) {
      Complex* z = adjoint != nullptr ? adjoint + k * size : nullptr;
      response[k] = DensePoint(system_, TWO_PI_HZ * freq[k], z, denseZ_, denseB_);
    }
    densePoints_ = n;
    return;
  }
  const TSweepBuffers dense{denseZ_, denseB_};
  const TPlanSet set{plans_, spare_};
#if VELTRANE_AVX_LANES
  if (UseAvx512Lanes()) {
    SweepAvx512(set, values_, steps_, freq, n, system_, response, adjoint, dense, densePoints_);
    return;
  }
  if (UseAvxLanes()) {
    SweepAvx(set, values_, steps_, freq, n, system_, response, adjoint, dense, densePoints_);
    return;
  }
#endif
  SweepSse2(set, values_, steps_, freq, n, system_, response, adjoint, dense, densePoints_);
}

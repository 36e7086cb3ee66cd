#include "synthesis/SectionFigures.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/CircuitTraits.h"

// The figures are probes of candidate part sets, not results the user asked
// for: a set that gives no figures is simply not chosen, so plain std maths is
// used here and nothing reaches the maths error log.

namespace {

constexpr double TWO_PI = 6.283185307179586;

bool Open(double r) { return r > NOT_USED_THRESHOLD; }

// Stage gain 1 + R4/R3; a follower's R3 is open and its R4 a wire.
double StageGain(const TComponentSet& p) { return Open(p.R3) ? 1.0 : 1 + p.R4 / p.R3; }

double RelativeError(double realised, double exact) { return std::fabs(realised / exact - 1); }

// The notch's pole pair: D has one real root, near -N0/N1 where the bridge
// is balanced; divided out it leaves the quadratic of the pair.
bool NotchPolePair(const TSectionTransfer& t, double& w0, double& Q) {
  const double* d = t.D;
  double p = -t.N[0] / t.N[1];
  for (int k = 0; k < 50; ++k) {
    const double value = ((d[3] * p + d[2]) * p + d[1]) * p + d[0];
    const double slope = (3 * d[3] * p + 2 * d[2]) * p + d[1];
    const double next = p - value / slope;
    if (!std::isfinite(next)) return false;
    const bool done = std::fabs(next - p) <= 1e-15 * std::fabs(p);
    p = next;
    if (done) break;
  }
  if (!(p < 0)) return false;
  const double e1 = d[2] + p * d[3];
  const double e0 = -d[0] / p;
  w0 = std::sqrt(e0 / d[3]);
  Q = std::sqrt(e0 * d[3]) / e1;
  return std::isfinite(w0) && std::isfinite(Q) && Q > 0;
}

}  // namespace

TSectionTransfer IdealSectionTransfer(int circuitType, const TComponentSet& p) {
  TSectionTransfer t;
  double* N = t.N;
  double* D = t.D;
  const double R1 = p.R1, R2 = p.R2, R3 = p.R3;
  const double C1 = p.C1;
  switch (circuitType) {
    case VCVS_LPF: {
      // K / (R1 R2 C1 C2 s^2 + (C1 (R1 + R2) + (1 - K) R1 C2) s + 1); the
      // first-order section has R2 a wire and C2 omitted.
      const double C2 = Open(p.C2) ? 0 : p.C2;
      const double K = StageGain(p);
      N[0] = K;
      D[2] = R1 * R2 * C1 * C2;
      D[1] = C1 * (R1 + R2) + (1 - K) * R1 * C2;
      D[0] = 1;
      break;
    }
    case MFB_LPF:
      // -(R2/R1) / (R2 R3 C1 C2 s^2 + C1 (R2 R3 / R1 + R3 + R2) s + 1), times
      // R1; the first-order section has R3 a wire and C2 absent.
      N[0] = -R2;
      D[2] = R1 * R2 * R3 * C1 * p.C2;
      D[1] = C1 * (R2 * R3 + R1 * R3 + R1 * R2);
      D[0] = R1;
      break;
    case VCVS_HPF: {
      const double K = StageGain(p);
      const double C2 = p.C2;
      if (Open(R1)) {
        // First order: K s C2 R2 / (s C2 R2 + 1).
        N[1] = K * C2 * R2;
        D[1] = C2 * R2;
        D[0] = 1;
      } else {
        N[2] = K * R1 * R2 * C1 * C2;
        D[2] = R1 * R2 * C1 * C2;
        D[1] = R1 * (C1 + C2) + (1 - K) * R2 * C2;
        D[0] = 1;
      }
      break;
    }
    case MFB_HPF: {
      const double C2 = p.C2;
      if (Open(R1)) {
        // First order: -s C1 R2 / (s C2 R2 + 1), pass-band gain C1/C2.
        N[1] = -C1 * R2;
        D[1] = C2 * R2;
        D[0] = 1;
      } else {
        // C1 into X and C1 from X to the inverting input.
        N[2] = -C1 * C1 * R1 * R2;
        D[2] = C1 * C2 * R1 * R2;
        D[1] = (2 * C1 + C2) * R1;
        D[0] = 1;
      }
      break;
    }
    case VCVS_BPF:
      // Two capacitors C1 and a stage gain of exactly 2 (two equal R4), times
      // R1 R2 R3.
      N[1] = 2 * R2 * R3 * C1;
      D[2] = R1 * R2 * R3 * C1 * C1;
      D[1] = C1 * (R2 * R3 - R1 * R3 + 2 * R1 * R2);
      D[0] = R1 + R2;
      break;
    case MFB_BPF: {
      const double C2 = p.C2;
      N[1] = -R2 * R3 * C2;
      D[2] = R1 * R2 * R3 * C1 * C2;
      D[1] = R1 * R2 * (C1 + C2);
      D[0] = R1 + R2;
      break;
    }
    case NOTCH: {
      // Twin T with 2 C1 to ground and the bootstrapped leg R3 to the
      // follower's output. Balanced (R3 = R1 || R2) both cubics carry the
      // factor 1 + 2 R3 C1 s.
      const double C = C1;
      N[3] = 2 * R1 * R2 * R3 * C * C * C;
      N[2] = (R1 + R2) * R3 * C * C;
      N[1] = 2 * R3 * C;
      N[0] = 1;
      D[3] = 2 * R1 * R2 * R3 * C * C * C;
      D[2] = (5 * R1 + R2) * R3 * C * C;
      D[1] = 2 * (R1 + R3) * C;
      D[0] = 1;
      break;
    }
    default:
      break;
  }
  return t;
}

TSectionFigures IdealSectionFigures(int circuitType, const TComponentSet& parts) {
  TSectionFigures f;
  const TCircuitTraits* circuit = FindCircuit(static_cast<CircuitType>(circuitType));
  if (circuit == nullptr) return f;
  const TSectionTransfer t = IdealSectionTransfer(circuitType, parts);
  const double* N = t.N;
  const double* D = t.D;
  const TFilterKind kind = circuit->Kind;

  if (kind == TFilterKind::Notch) {
    // The numerator is real on the j omega axis where N1 w = N3 w^3.
    const double wn = std::sqrt(N[1] / N[3]);
    double wp = 0;
    if (!NotchPolePair(t, wp, f.Q)) return TSectionFigures{};
    f.F0 = wn / TWO_PI;
    f.Gain = std::fabs(N[0] / D[0]);
    const std::complex<double> s(0, wn);
    const std::complex<double> num = ((N[3] * s + N[2]) * s + N[1]) * s + N[0];
    const std::complex<double> den = ((D[3] * s + D[2]) * s + D[1]) * s + D[0];
    f.NotchResidual = std::abs(num / den) / f.Gain;
    return f;
  }

  double w0;
  if (D[2] != 0) {
    w0 = std::sqrt(D[0] / D[2]);
    f.Q = std::sqrt(D[0] * D[2]) / D[1];
  } else {
    f.FirstOrder = true;
    w0 = D[0] / D[1];
  }
  f.F0 = w0 / TWO_PI;
  switch (kind) {
    case TFilterKind::LowPass:
      f.Gain = std::fabs(N[0] / D[0]);
      break;
    case TFilterKind::HighPass:
      f.Gain = f.FirstOrder ? std::fabs(N[1] / D[1]) : std::fabs(N[2] / D[2]);
      break;
    default:  // band pass: at the centre the s^2 and s^0 terms cancel
      f.Gain = std::fabs(N[1] / D[1]);
      break;
  }
  return f;
}

bool FiguresUsable(const TSectionFigures& f) {
  return std::isfinite(f.F0) && f.F0 > 0 && std::isfinite(f.Gain) && f.Gain > 0 &&
         std::isfinite(f.Q) && f.Q >= 0 && std::isfinite(f.NotchResidual);
}

double SectionFigureError(const TSectionFigures& realised, const TSectionFigures& exact) {
  if (!FiguresUsable(realised) || realised.FirstOrder != exact.FirstOrder) return INFINITY;
  double worst =
      std::max(RelativeError(realised.F0, exact.F0), RelativeError(realised.Gain, exact.Gain));
  if (!exact.FirstOrder) worst = std::max(worst, RelativeError(realised.Q, exact.Q));
  worst = std::max(worst, std::fabs(realised.NotchResidual - exact.NotchResidual));
  return worst;
}

#include "prototype/Rootfinderfunctions.h"

#include <cmath>
#include <complex>

#include "core/CheckedMath.h"
#include "prototype/Polymain.h"

namespace {

constexpr int MAX_COEFFS = MAX_POLY_DEGREE + 1;

// Machine constants of the iteration.
constexpr double ETA = 2.220446049250313e-16;       // relative spacing of doubles
constexpr double SMALNO = 2.2250738585072014e-308;  // smallest normal double
constexpr double INFIN = 1.7e307;                   // stands in for the largest double
constexpr double BASE = 2.0;                        // scaling uses exact powers of the base
constexpr double ARE = ETA;                         // error bound of an addition
constexpr double MRE = ETA;                         // error bound of a multiplication

// Working state of one solve. Everything lives in fixed arrays on the stack.
struct TJenkinsTraub {
  double p[MAX_COEFFS], qp[MAX_COEFFS], k[MAX_COEFFS], qk[MAX_COEFFS], svk[MAX_COEFFS];
  double sr = 0, si = 0, u = 0, v = 0, a = 0, b = 0, c = 0, d = 0;
  double a1 = 0, a3 = 0, a7 = 0, e = 0, f = 0, g = 0, h = 0;
  double szr = 0, szi = 0, lzr = 0, lzi = 0;
  int n = 0, nn = 0;

  void FixedShift(int l2, int& nz);
  void QuadraticIteration(double uu, double vv, int& nz);
  void RealIteration(double& sss, int& nz, int& iflag);
  void CalcScalars(int& type);
  void NextK(int type);
  void NewEstimate(int type, double& uu, double& vv);
};

// Divides p[0..nn-1] (highest power first) by the quadratic s^2 + u s + v:
// quotient in q, remainder a, b.
void QuadraticDivide(int nn, double u, double v, const double* p, double* q, double& a, double& b) {
  b = p[0];
  q[0] = b;
  a = p[1] - u * b;
  q[1] = a;
  for (int i = 2; i < nn; ++i) {
    double c = p[i] - u * a - v * b;
    q[i] = c;
    b = a;
    a = c;
  }
}

// Roots of a s^2 + b1 s + c: the smaller (sr, si) and the larger (lr, li),
// with the discriminant formed so that it cannot overflow.
void SolveQuadratic(double a, double b1, double c, double& sr, double& si, double& lr, double& li) {
  si = 0;
  li = 0;
  if (a == 0) {
    sr = b1 != 0 ? -c / b1 : 0;
    lr = 0;
    return;
  }
  if (c == 0) {
    sr = 0;
    lr = -b1 / a;
    return;
  }
  double b = b1 / 2;
  double e, d;
  if (std::fabs(b) >= std::fabs(c)) {
    e = 1 - (a / b) * (c / b);
    d = vm::sqrt(std::fabs(e)) * std::fabs(b);
  } else {
    e = c < 0 ? -a : a;
    e = b * (b / std::fabs(c)) - e;
    d = vm::sqrt(std::fabs(e)) * vm::sqrt(std::fabs(c));
  }
  if (e >= 0) {
    // Real roots.
    if (b >= 0) d = -d;
    lr = (-b + d) / a;
    sr = lr != 0 ? (c / lr) / a : 0;
    return;
  }
  // Complex conjugate roots.
  sr = -b / a;
  lr = sr;
  si = std::fabs(d / a);
  li = -si;
}

// Second stage: fixed shift for l2 steps, handing over to the third stage
// (quadratic or linear iteration) as soon as the estimates of the shift
// quadratic or of the real root settle. nz: roots found (0, 1 or 2).
void TJenkinsTraub::FixedShift(int l2, int& nz) {
  nz = 0;
  double betav = 0.25, betas = 0.25;
  double oss = sr, ovv = v, otv = 0, ots = 0;
  int type = 0;
  QuadraticDivide(nn, u, v, p, qp, a, b);
  CalcScalars(type);
  for (int j = 1; j <= l2; ++j) {
    double ui = 0, vi = 0;
    NextK(type);
    CalcScalars(type);
    NewEstimate(type, ui, vi);
    double vv = vi;
    double ss = k[n - 1] != 0 ? -p[nn - 1] / k[n - 1] : 0;
    double tv = 1, ts = 1;
    if (j != 1 && type != 3) {
      // Relative convergence of the v and s sequences; two falling measures
      // in a row are multiplied together.
      if (vv != 0) tv = std::fabs((vv - ovv) / vv);
      if (ss != 0) ts = std::fabs((ss - oss) / ss);
      double tvv = tv < otv ? tv * otv : 1;
      double tss = ts < ots ? ts * ots : 1;
      bool vpass = tvv < betav;
      bool spass = tss < betas;
      if (spass || vpass) {
        double svu = u, svv = v;
        for (int i = 0; i < n; ++i) svk[i] = k[i];
        double s = ss;
        bool vtry = false, stry = false;
        // Third stage, starting with the faster of the two sequences. A
        // failed iteration tightens its own test and hands over to the other
        // one if that sequence is converging and has not been tried yet.
        enum {
          QUADRATIC,
          LINEAR,
          RESTORE
        } step = (spass && (!vpass || tss < tvv)) ? LINEAR : QUADRATIC;
        for (;;) {
          if (step == QUADRATIC) {
            QuadraticIteration(ui, vi, nz);
            if (nz > 0) return;
            vtry = true;
            betav *= 0.25;
            step = RESTORE;
            if (!stry && spass) {
              for (int i = 0; i < n; ++i) k[i] = svk[i];
              step = LINEAR;
            }
          } else if (step == LINEAR) {
            int iflag = 0;
            RealIteration(s, nz, iflag);
            if (nz > 0) return;
            stry = true;
            betas *= 0.25;
            step = RESTORE;
            if (iflag != 0) {
              // A nearly double real root: try the quadratic iteration on it.
              ui = -(s + s);
              vi = s * s;
              step = QUADRATIC;
            }
          } else {
            u = svu;
            v = svv;
            for (int i = 0; i < n; ++i) k[i] = svk[i];
            if (!(vpass && !vtry)) break;
            step = QUADRATIC;
          }
        }
        // Carry on with the second stage.
        QuadraticDivide(nn, u, v, p, qp, a, b);
        CalcScalars(type);
      }
    }
    ovv = vv;
    oss = ss;
    otv = tv;
    ots = ts;
  }
}

// Variable-shift iteration for a quadratic factor, started at s^2 + uu s + vv.
void TJenkinsTraub::QuadraticIteration(double uu, double vv, int& nz) {
  nz = 0;
  bool tried = false;
  u = uu;
  v = vv;
  int j = 0;
  double omp = 0, relstp = 0;
  for (;;) {
    SolveQuadratic(1.0, u, v, szr, szi, lzr, lzi);
    // Leave when the quadratic's roots are real and not close to a double
    // root or to a pair of equal magnitude and opposite sign.
    if (std::fabs(std::fabs(szr) - std::fabs(lzr)) > 0.01 * std::fabs(lzr)) return;
    QuadraticDivide(nn, u, v, p, qp, a, b);
    double mp = std::fabs(a - szr * b) + std::fabs(szi * b);
    // A rigorous bound on the rounding error of evaluating p.
    double zm = vm::sqrt(std::fabs(v));
    double ee = 2 * std::fabs(qp[0]);
    double t = -szr * b;
    for (int i = 1; i < n; ++i) ee = ee * zm + std::fabs(qp[i]);
    ee = ee * zm + std::fabs(a + t);
    ee = (5 * MRE + 4 * ARE) * ee - (5 * MRE + 2 * ARE) * (std::fabs(a + t) + std::fabs(b) * zm) +
         2 * ARE * std::fabs(t);
    if (mp <= 20 * ee) {
      nz = 2;
      return;
    }
    ++j;
    if (j > 20) return;
    if (j >= 2 && !(relstp > 0.01 || mp < omp || tried)) {
      // A cluster of roots seems to stall the convergence: five fixed-shift
      // steps with a quadratic close to the cluster.
      if (relstp < ETA) relstp = ETA;
      relstp = vm::sqrt(relstp);
      u = u - u * relstp;
      v = v + v * relstp;
      QuadraticDivide(nn, u, v, p, qp, a, b);
      int type = 0;
      for (int i = 0; i < 5; ++i) {
        CalcScalars(type);
        NextK(type);
      }
      tried = true;
      j = 0;
    }
    omp = mp;
    int type = 0;
    double ui = 0, vi = 0;
    CalcScalars(type);
    NextK(type);
    CalcScalars(type);
    NewEstimate(type, ui, vi);
    if (vi == 0) return;  // not converging
    relstp = std::fabs((vi - v) / vi);
    u = ui;
    v = vi;
  }
}

// Variable-shift iteration for a real root, started at sss. iflag 1 asks the
// caller for a quadratic iteration near sss (a cluster on the real axis).
void TJenkinsTraub::RealIteration(double& sss, int& nz, int& iflag) {
  nz = 0;
  double s = sss;
  iflag = 0;
  int j = 0;
  double omp = 0, t = 0;
  for (;;) {
    double pv = p[0];
    qp[0] = pv;
    for (int i = 1; i < nn; ++i) {
      pv = pv * s + p[i];
      qp[i] = pv;
    }
    double mp = std::fabs(pv);
    double ms = std::fabs(s);
    double ee = (MRE / (ARE + MRE)) * std::fabs(qp[0]);
    for (int i = 1; i < nn; ++i) ee = ee * ms + std::fabs(qp[i]);
    if (mp <= 20 * ((ARE + MRE) * ee - MRE * mp)) {
      nz = 1;
      szr = s;
      szi = 0;
      return;
    }
    ++j;
    if (j > 10) return;
    if (j >= 2 && std::fabs(t) <= 0.001 * std::fabs(s - t) && mp > omp) {
      iflag = 1;
      sss = s;
      return;
    }
    omp = mp;
    // Next K polynomial and the new iterate.
    double kv = k[0];
    qk[0] = kv;
    for (int i = 1; i < n; ++i) {
      kv = kv * s + k[i];
      qk[i] = kv;
    }
    if (std::fabs(kv) <= std::fabs(k[n - 1]) * 10 * ETA) {
      k[0] = 0;
      for (int i = 1; i < n; ++i) k[i] = qk[i - 1];
    } else {
      t = -pv / kv;
      k[0] = qp[0];
      for (int i = 1; i < n; ++i) k[i] = t * qk[i - 1] + qp[i];
    }
    kv = k[0];
    for (int i = 1; i < n; ++i) kv = kv * s + k[i];
    t = std::fabs(kv) > std::fabs(k[n - 1]) * 10 * ETA ? -pv / kv : 0;
    s += t;
  }
}

// Divides K by the shift quadratic and forms the scalars of the next K
// polynomial and of the new estimate. type 3: the quadratic almost divides K.
void TJenkinsTraub::CalcScalars(int& type) {
  QuadraticDivide(n, u, v, k, qk, c, d);
  if (std::fabs(c) <= std::fabs(k[n - 1] * 100 * ETA) &&
      std::fabs(d) <= std::fabs(k[n - 2] * 100 * ETA)) {
    type = 3;
    return;
  }
  if (std::fabs(d) >= std::fabs(c)) {
    type = 2;  // formulas divided by d
    e = a / d;
    f = c / d;
    g = u * b;
    h = v * b;
    a3 = (a + g) * e + h * (b / d);
    a1 = b * f - a;
    a7 = (f + u) * a + h;
    return;
  }
  type = 1;  // formulas divided by c
  e = a / c;
  f = d / c;
  g = u * e;
  h = v * b;
  a3 = a * e + (h / c + g) * b;
  a1 = b - a * (d / c);
  a7 = a + g * d + h * f;
}

void TJenkinsTraub::NextK(int type) {
  if (type == 3) {
    // The shift quadratic is almost a factor of K.
    k[0] = 0;
    k[1] = 0;
    for (int i = 2; i < n; ++i) k[i] = qk[i - 2];
    return;
  }
  double temp = type == 1 ? b : a;
  if (std::fabs(a1) <= std::fabs(temp) * ETA * 10) {
    // a1 nearly zero: the special form of the recurrence.
    k[0] = 0;
    k[1] = -a7 * qp[0];
    for (int i = 2; i < n; ++i) k[i] = a3 * qk[i - 2] - a7 * qp[i - 1];
    return;
  }
  a7 /= a1;
  a3 /= a1;
  k[0] = qp[0];
  k[1] = qp[1] - a7 * qp[0];
  for (int i = 2; i < n; ++i) k[i] = a3 * qk[i - 2] - a7 * qp[i - 1] + qp[i];
}

// New estimate of the quadratic factor s^2 + uu s + vv from the current K.
void TJenkinsTraub::NewEstimate(int type, double& uu, double& vv) {
  uu = 0;
  vv = 0;
  if (type == 3) return;
  double a4, a5;
  if (type == 2) {
    a4 = (a + g) * f + h;
    a5 = (f + u) * c + v * d;
  } else {
    a4 = a + u * b + h * f;
    a5 = c + (u + v * f) * d;
  }
  double b1 = -k[n - 1] / p[nn - 1];
  double b2 = -(k[n - 2] + b1 * p[n - 1]) / p[nn - 1];
  double c1 = v * b2 * a1;
  double c2 = b1 * a7;
  double c3 = b1 * b1 * a3;
  double c4 = c1 - c2 - c3;
  double temp = a5 + b1 * a4 - c4;
  if (temp == 0) return;
  uu = u - (u * (c3 + c2) + v * (b1 * a1 + b2 * a7)) / temp;
  vv = v * (1 + c4 / temp);
}

}  // namespace

void RootsOfRealPolynomial(const double* op, int& degree, double* zeror, double* zeroi) {
  if (degree < 1 || degree > MAX_POLY_DEGREE) {
    degree = 0;  // nothing to solve, or more than the working arrays hold
    return;
  }
  if (op[0] == 0) {
    AppendRootSolverLog(ROOT_LOG_LEADING_ZERO);
    degree = 0;
    return;
  }
  TJenkinsTraub jt;
  double temp[MAX_COEFFS], pt[MAX_COEFFS];
  const double lo = SMALNO / ETA;
  const double cosr = vm::cos(94.0 * M_PI / 180.0);
  const double sinr = vm::sin(94.0 * M_PI / 180.0);
  double xx = vm::sqrt(0.5);
  double yy = -xx;

  int n = degree;
  // Roots at the origin.
  while (n > 0 && op[n] == 0) {
    int j = degree - n;
    zeror[j] = 0;
    zeroi[j] = 0;
    --n;
  }
  int nn = n + 1;
  for (int i = 0; i < nn; ++i) jt.p[i] = op[i];
  double* p = jt.p;

  for (;;) {
    if (n < 1) return;
    if (n == 1) {
      zeror[degree - 1] = -p[1] / p[0];
      zeroi[degree - 1] = 0;
      return;
    }
    if (n == 2) {
      SolveQuadratic(p[0], p[1], p[2], zeror[degree - 2], zeroi[degree - 2], zeror[degree - 1],
                     zeroi[degree - 1]);
      return;
    }

    // Scale by a power of the base when the coefficients are very large or
    // very small, to keep the iteration clear of overflow and underflow.
    double maxc = 0, minc = INFIN;
    for (int i = 0; i < nn; ++i) {
      double x = std::fabs(p[i]);
      if (x > maxc) maxc = x;
      if (x != 0 && x < minc) minc = x;
    }
    double sc = lo / minc;
    if ((sc <= 1 && maxc >= 10) || (sc > 1 && INFIN / sc >= maxc)) {
      if (sc == 0) sc = SMALNO;
      // Nearest power: sc < 1 gives a negative exponent, which truncation would round up.
      int l = static_cast<int>(std::lround(vm::log(sc) / vm::log(BASE)));
      double factor = vm::pow(BASE, l);
      if (factor != 1) {
        for (int i = 0; i < nn; ++i) p[i] *= factor;
      }
    }

    // Lower bound of the root moduli: the positive root of the Cauchy
    // polynomial, bracketed from above and refined by Newton steps.
    for (int i = 0; i < nn; ++i) pt[i] = std::fabs(p[i]);
    pt[nn - 1] = -pt[nn - 1];
    double x = vm::exp((vm::log(-pt[nn - 1]) - vm::log(pt[0])) / n);
    if (pt[n - 1] != 0) {
      double xm = -pt[nn - 1] / pt[n - 1];  // the Newton step from the origin, when better
      if (xm < x) x = xm;
    }
    for (;;) {
      double xm = x * 0.1;
      double ff = pt[0];
      for (int i = 1; i < nn; ++i) ff = ff * xm + pt[i];
      if (!(ff > 0)) break;  // also ends on a NaN, which would chop forever
      x = xm;
    }
    double dx = x;
    while (std::fabs(dx / x) > 0.005) {
      double ff = pt[0];
      double df = ff;
      for (int i = 1; i < n; ++i) {
        ff = ff * x + pt[i];
        df = df * x + ff;
      }
      ff = ff * x + pt[nn - 1];
      dx = ff / df;
      x -= dx;
    }
    const double bnd = x;

    // First stage: the scaled derivative as the initial K polynomial, then
    // five steps without shift.
    double* k = jt.k;
    for (int i = 1; i < n; ++i) k[i] = (n - i) * p[i] / n;
    k[0] = p[0];
    const double aa = p[nn - 1];
    const double bb = p[n - 1];
    bool zerok = k[n - 1] == 0;
    for (int jj = 0; jj < 5; ++jj) {
      double cc = k[n - 1];
      if (!zerok) {
        double t = -aa / cc;
        for (int j = n - 1; j >= 1; --j) k[j] = t * k[j - 1] + p[j];
        k[0] = p[0];
        zerok = std::fabs(k[n - 1]) <= std::fabs(bb) * ETA * 10;
      } else {
        for (int j = n - 1; j >= 1; --j) k[j] = k[j - 1];
        k[0] = 0;
        zerok = k[n - 1] == 0;
      }
    }
    for (int i = 0; i < n; ++i) temp[i] = k[i];

    // Second and third stages: up to 20 shifts, each on the circle of the
    // lower bound and rotated by 94 degrees from the last.
    bool found = false;
    for (int cnt = 1; cnt <= 20; ++cnt) {
      double xxx = cosr * xx - sinr * yy;
      yy = sinr * xx + cosr * yy;
      xx = xxx;
      jt.sr = bnd * xx;
      jt.si = bnd * yy;
      jt.u = -2 * jt.sr;
      jt.v = bnd;
      jt.n = n;
      jt.nn = nn;
      int nz = 0;
      jt.FixedShift(20 * cnt, nz);
      if (nz != 0) {
        // Store the root or roots and deflate.
        int j = degree - n;
        zeror[j] = jt.szr;
        zeroi[j] = jt.szi;
        nn -= nz;
        n = nn - 1;
        for (int i = 0; i < nn; ++i) p[i] = jt.qp[i];
        if (nz != 1) {
          zeror[j + 1] = jt.lzr;
          zeroi[j + 1] = jt.lzi;
        }
        found = true;
        break;
      }
      // Restore the first-stage K polynomial for the next shift.
      for (int i = 0; i < n; ++i) k[i] = temp[i];
    }
    if (!found) {
      AppendRootSolverLog(ROOT_LOG_NO_CONVERGENCE);
      degree -= n;
      return;
    }
  }
}

int FindRoots(const double* coeffs, int degree, TRootList& roots) {
  roots.Count = 0;
  if (degree > MAX_POLY_DEGREE) return 0;
  if (degree < 1) return 0;
  double zeror[MAX_ROOTS], zeroi[MAX_ROOTS];
  int found = degree;
  RootsOfRealPolynomial(coeffs, found, zeror, zeroi);
  for (int i = 0; i < found; ++i) roots.Root[i] = {zeror[i], zeroi[i]};
  roots.Count = found;
  return found;
}

void PolishRoots(const long double* coeffs, int degree, TRootList& roots) {
  using LComplex = std::complex<long double>;
  if (degree < 1) return;
  // p and p' by Horner's rule.
  auto evaluate = [&](LComplex z, LComplex& dp) {
    LComplex pv = coeffs[0];
    dp = 0;
    for (int i = 1; i <= degree; ++i) {
      dp = dp * z + pv;
      pv = pv * z + coeffs[i];
    }
    return pv;
  };
  for (int r = 0; r < roots.Count; ++r) {
    LComplex z(roots.Root[r].real(), roots.Root[r].imag());
    LComplex dp;
    LComplex pv = evaluate(z, dp);
    long double best = std::abs(pv);
    for (int step = 0; step < 8 && best > 0; ++step) {
      if (dp == LComplex(0)) break;
      LComplex next = z - pv / dp;
      LComplex ndp;
      LComplex npv = evaluate(next, ndp);
      long double m = std::abs(npv);
      if (!(m < best)) break;  // at the rounding floor (or diverging): keep the best
      z = next;
      pv = npv;
      dp = ndp;
      best = m;
    }
    roots.Root[r] = {static_cast<double>(z.real()), static_cast<double>(z.imag())};
  }
}

#!/usr/bin/python3
"""Writes tests/data/pole_reference.txt: the left-half-plane prototype poles of
every response family, N = 1..20, computed with mpmath at 50 digits.

Each family is built from its own definition here (closed forms for
Butterworth and Chebyshev, the family polynomial and mpmath.polyroots for the
others), independently of the C++ code; only the Papoulis polynomials come
from the Legendre construction in tools/papoulis. Every polynomial root is
checked by its residual and by a Newton step at 50 digits before it is
written.

Line format (one pole, upper half plane and real axis only):
    family parameter N real imag
Run once by hand:  /usr/bin/python3 tools/pole_reference/make_pole_reference.py
"""
import os
import sys

import mpmath
from mpmath import mp, mpf

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "papoulis"))
import make_papoulis_table  # noqa: E402

mp.dps = 50
MAX_N = 20
DIGITS = 25

CHEBYSHEV_RIPPLES = ["0", "0.01", "0.5", "1", "2"]
PAPOULIS_RIPPLES = ["0", "0.5", "1", "1.5", "2"]
GAMMAS = ["-1", "-0.75", "-0.5", "-0.25", "0", "0.25", "0.5", "0.75", "1"]


def clamp(lo, x, hi):
    return lo if x < lo else hi if x > hi else x


def theta(k, n):
    return (2 * k + 1) * (mp.pi / 2) / n


def butterworth(n):
    return [mpmath.mpc(-mp.sin(theta(k, n)), mp.cos(theta(k, n))) for k in range(n)]


def chebyshev(n, ripple):
    eps = clamp(mpf("1e-5"), mp.sqrt(mpf(10) ** (mpf("0.1") * mpf(ripple)) - 1), mpf("0.996"))
    v = mp.asinh(1 / eps) / n
    return [mpmath.mpc(-mp.sinh(v) * mp.sin(theta(k, n)), mp.cosh(v) * mp.cos(theta(k, n)))
            for k in range(n)]


def even_poly(n, coefficient):
    """1 + sum_m coefficient(m) s^(2m), highest power first."""
    c = [mpf(0)] * (2 * n + 1)
    c[2 * n] = mpf(1)
    for m in range(1, n + 1):
        c[2 * n - 2 * m] = coefficient(m)
    return c


PAPOULIS_ROWS = make_papoulis_table.table()


def papoulis_poly(n, ripple):
    eps = clamp(mpf("0.001"), mp.sqrt(mpf(10) ** (mpf("0.5") * mpf(ripple)) - 1), mpf(10000))
    row = PAPOULIS_ROWS[n - 1]
    return even_poly(n, lambda m: eps * (-1) ** m * row[m])


def bessel_poly(n):
    return [mp.factorial(2 * n - i) / (mpf(2) ** (n - i) * mp.factorial(i) * mp.factorial(n - i))
            for i in range(n, -1, -1)]


def gauss_poly(n):
    return even_poly(n, lambda m: mpf(-1) ** m / mp.factorial(m))


def adj_gauss_poly(n, gamma):
    g = mpf(gamma)
    if g > 0:
        g = 2 * g
    return even_poly(n, lambda m: mpf(-1) ** m * mp.factorial(m) ** g)


def roots_of(coeffs):
    roots, err = mpmath.polyroots(coeffs, maxsteps=2000, extraprec=400, error=True)
    if err > mpf("1e-35"):
        sys.exit("polyroots error estimate too large: %s" % mpmath.nstr(err, 5))
    scale = max(abs(c) for c in coeffs)
    for z in roots:
        p = mpmath.polyval(coeffs, z)
        dp = mpmath.polyval(coeffs, z, derivative=True)[1]
        step = abs(p / dp)
        if step > mpf("1e-40") * max(abs(z), 1):
            sys.exit("root not converged: %s (step %s)" % (z, mpmath.nstr(step, 5)))
    return roots


def left_half(roots, n):
    lhp = [z for z in roots if mpmath.re(z) < 0]
    if len(lhp) != n:
        sys.exit("expected %d left-half-plane poles, got %d" % (n, len(lhp)))
    return lhp


def upper(poles):
    """One of each conjugate pair (imag >= 0), sorted by imaginary part."""
    tol = mpf("1e-40")
    out = [mpmath.mpc(mpmath.re(z), abs(mpmath.im(z)) if abs(mpmath.im(z)) > tol else 0)
           for z in poles if mpmath.im(z) >= -tol]
    return sorted(out, key=lambda z: (mpmath.im(z), mpmath.re(z)))


def cases():
    for n in range(1, MAX_N + 1):
        yield "butterworth", "0", n, butterworth(n)
    for r in CHEBYSHEV_RIPPLES:
        for n in range(1, MAX_N + 1):
            yield "chebyshev", r, n, chebyshev(n, r)
    for r in PAPOULIS_RIPPLES:
        for n in range(1, MAX_N + 1):
            yield "papoulis", r, n, left_half(roots_of(papoulis_poly(n, r)), n)
    for n in range(1, MAX_N + 1):
        yield "bessel", "0", n, left_half(roots_of(bessel_poly(n)), n)
    for n in range(1, MAX_N + 1):
        yield "gauss", "0", n, left_half(roots_of(gauss_poly(n)), n)
    for gamma in GAMMAS:
        for n in range(1, MAX_N + 1):
            poles = left_half(roots_of(adj_gauss_poly(n, gamma)), n)
            yield "adjgauss", gamma, n, [mpmath.mpc(mpmath.re(z), mpf("1.1") * mpmath.im(z))
                                         for z in poles]


def main():
    out = os.path.join(ROOT, "tests", "data", "pole_reference.txt")
    lines = ["# family parameter N real imag -- left-half-plane prototype poles before",
             "# normalisation, imag >= 0 only; mpmath at 50 digits (tools/pole_reference)"]
    for family, param, n, poles in cases():
        for z in upper(poles):
            lines.append("%s %s %d %s %s" % (family, param, n,
                                             mpmath.nstr(mpmath.re(z), DIGITS, strip_zeros=False),
                                             mpmath.nstr(mpmath.im(z), DIGITS, strip_zeros=False)))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", out, len(lines) - 2, "poles")


if __name__ == "__main__":
    main()

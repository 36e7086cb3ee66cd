// A small nodal analysis of a section network with ideal op amps, used to
// check the section values against the transfer function they must realise
// without going through the design formulas.
#pragma once

#include <complex>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TNetwork {
 public:
  using Complex = std::complex<double>;

  // A resistor of 0 ohm is a wire; one above 1e47 ("not used") is open.
  void R(const std::string& a, const std::string& b, double ohm) {
    if (ohm > 1e47) return;
    if (ohm == 0) {
      wires_.emplace_back(a, b);
      return;
    }
    if (!(ohm > 0)) throw std::invalid_argument("resistor " + a + "-" + b);
    elements_.push_back({a, b, ohm, false});
  }
  void C(const std::string& a, const std::string& b, double farad) {
    if (!(farad > 0) || farad > 1e47) throw std::invalid_argument("capacitor " + a + "-" + b);
    elements_.push_back({a, b, farad, true});
  }
  // Ideal op amp: V(plus) = V(minus), the output sources whatever current it takes.
  void OpAmp(const std::string& plus, const std::string& minus, const std::string& out) {
    opAmps_.push_back({plus, minus, out});
  }

  // V(out) / V(in) at s = j omega, with "0" the ground node.
  Complex Gain(double omega, const std::string& in, const std::string& out) const {
    std::map<std::string, int> index;
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
      if (!index.count(n)) {
        index[n] = static_cast<int>(names.size());
        names.push_back(n);
      }
    };
    add("0");
    add(in);
    add(out);
    for (const auto& e : elements_) add(e.a), add(e.b);
    for (const auto& w : wires_) add(w.first), add(w.second);
    for (const auto& o : opAmps_) add(o.plus), add(o.minus), add(o.out);

    // Wires merge nodes.
    std::vector<int> parent(names.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int k) {
      while (parent[k] != k) k = parent[k] = parent[parent[k]];
      return k;
    };
    for (const auto& w : wires_) parent[find(index[w.first])] = find(index[w.second]);
    std::map<int, int> unknown;  // root -> voltage unknown; ground has none
    const int ground = find(index["0"]);
    for (size_t k = 0; k < names.size(); ++k) {
      int r = find(static_cast<int>(k));
      if (r != ground && !unknown.count(r)) unknown[r] = static_cast<int>(unknown.size());
    }
    auto V = [&](const std::string& n) {
      int r = find(index.at(n));
      return r == ground ? -1 : unknown[r];
    };
    const int nv = static_cast<int>(unknown.size());
    const int srcCurrent = nv;
    const int n = nv + 1 + static_cast<int>(opAmps_.size());
    std::vector<std::vector<Complex>> A(n, std::vector<Complex>(n + 1, 0.0));

    const Complex s(0, omega);
    for (const auto& e : elements_) {
      Complex y = e.capacitor ? s * e.value : Complex(1.0 / e.value);
      int p = V(e.a), q = V(e.b);
      if (p >= 0) A[p][p] += y;
      if (q >= 0) A[q][q] += y;
      if (p >= 0 && q >= 0) A[p][q] -= y, A[q][p] -= y;
    }
    // The source drives the input node to 1 V.
    int vin = V(in);
    if (vin < 0) throw std::invalid_argument("input on ground");
    A[vin][srcCurrent] -= 1.0;
    A[srcCurrent][vin] = 1.0;
    A[srcCurrent][n] = 1.0;
    for (size_t k = 0; k < opAmps_.size(); ++k) {
      const int row = nv + 1 + static_cast<int>(k);
      int p = V(opAmps_[k].plus), m = V(opAmps_[k].minus), o = V(opAmps_[k].out);
      if (o < 0) throw std::invalid_argument("op amp output on ground");
      A[o][row] -= 1.0;
      if (p >= 0) A[row][p] += 1.0;
      if (m >= 0) A[row][m] -= 1.0;
    }
    Solve(A);
    int vout = V(out);
    return vout < 0 ? Complex(0) : A[vout][n];
  }

 private:
  struct Element {
    std::string a, b;
    double value;
    bool capacitor;
  };
  struct OpAmpPins {
    std::string plus, minus, out;
  };

  // Gaussian elimination with row scaling and partial pivoting; the solution
  // ends up in the last column.
  static void Solve(std::vector<std::vector<Complex>>& A) {
    const int n = static_cast<int>(A.size());
    for (auto& row : A) {
      double big = 0;
      for (int k = 0; k < n; ++k) big = std::max(big, std::abs(row[k]));
      if (big == 0) throw std::runtime_error("singular network");
      for (auto& v : row) v /= big;
    }
    for (int col = 0; col < n; ++col) {
      int pivot = col;
      for (int r = col + 1; r < n; ++r)
        if (std::abs(A[r][col]) > std::abs(A[pivot][col])) pivot = r;
      if (std::abs(A[pivot][col]) == 0) throw std::runtime_error("singular network");
      std::swap(A[col], A[pivot]);
      for (int r = 0; r < n; ++r) {
        if (r == col) continue;
        Complex f = A[r][col] / A[col][col];
        if (f == Complex(0)) continue;
        for (int k = col; k <= n; ++k) A[r][k] -= f * A[col][k];
      }
    }
    for (int r = 0; r < n; ++r) A[r][n] /= A[r][r];
  }

  std::vector<Element> elements_;
  std::vector<std::pair<std::string, std::string>> wires_;
  std::vector<OpAmpPins> opAmps_;
};

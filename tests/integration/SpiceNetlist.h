// SPICE netlists of a designed cascade and one ngspice batch run over them, so
// that an independent circuit simulator can check the section models and the
// synthesis. Each circuit is written node for node as the section tables draw
// it; the op amp is the program's gain as a behavioural source behind its output
// resistance, or an exactly ideal op amp.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/DesignState.h"

// How the op amp of every section is written.
enum class TSpiceGain {
  PROGRAM,  // real gain min(1e5, GBW / max(f, 100)) at every analysis frequency
  NULLOR,   // infinite gain: P and N held equal, the output current free
};

struct TSpiceOpAmp {
  TSpiceGain gain = TSpiceGain::PROGRAM;
  double gbw = 1e8;  // Hz, PROGRAM
  double ro = 0.0;   // output resistance, ohm
  // A unity-gain VCVS stage (R4 a wire, R3 open) drawn with R3 = (Ro + 1) * 1e4 as
  // the program's model evaluates it; false leaves R3 open, as it is built.
  bool unityGainLoad = false;
  // The notch's capacitor to ground: exactly 2 C1 (the model) or the listed C2.
  bool notchListedC2 = false;
  // Each section driven through an ideal unity buffer from the one before, as
  // the simulation multiplies section responses; false: sections wired
  // directly, so that an op amp with Ro > 0 is loaded by the next section.
  bool bufferedSections = true;
};

// Writes the elements of one cascade. Node names carry the prefix, element
// names carry the prefix and the section number, so that several cascades can
// share one netlist and one analysis.
class SpiceCascadeWriter {
 public:
  SpiceCascadeWriter(std::ostringstream& out, const std::string& prefix, const TSpiceOpAmp& opAmp)
      : out_(out), prefix_(prefix), opAmp_(opAmp) {}

  // The input node (Cascade drives it with 1 V AC) and the output node.
  std::string InputNode() const { return prefix_ + "in"; }
  std::string OutputNode(int numSections) const {
    return numSections == 0 ? InputNode() : Node(numSections - 1, "out");
  }

  void Cascade(int circuit, const TPartsArrays& parts, int numSections) {
    out_ << "V" << prefix_ << "src " << InputNode() << " 0 dc 0 ac 1\n";
    for (int i = 0; i < numSections; ++i) {
      const TComponentSet w{parts.R1[i], parts.R2[i], parts.R3[i],
                            parts.R4[i], parts.C1[i], parts.C2[i]};
      std::string in = i == 0 ? InputNode() : Node(i - 1, "out");
      if (i > 0 && opAmp_.bufferedSections) {
        section_ = i;
        out_ << Name('E', "buf") << " " << Node(i, "in") << " 0 " << in << " 0 1\n";
        in = Node(i, "in");
      }
      Section(circuit, w, i, in);
    }
  }

 private:
  std::ostringstream& out_;
  std::string prefix_;
  TSpiceOpAmp opAmp_;
  int section_ = 0;
  int serial_ = 0;

  std::string Node(int section, const char* name) const {
    return prefix_ + "s" + std::to_string(section) + "_" + name;
  }

  static std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }

  std::string Name(char kind, const char* label) {
    return std::string(1, kind) + label + "_" + prefix_ + std::to_string(section_) + "_" +
           std::to_string(serial_++);
  }

  // A resistor of 0 ohm is a wire: a 0 V source joins its nodes exactly.
  void R(const char* label, const std::string& a, const std::string& b, double ohm) {
    if (ohm == 0.0)
      out_ << Name('V', label) << " " << a << " " << b << " 0\n";
    else
      out_ << Name('R', label) << " " << a << " " << b << " " << Num(ohm) << "\n";
  }
  void C(const char* label, const std::string& a, const std::string& b, double farad) {
    out_ << Name('C', label) << " " << a << " " << b << " " << Num(farad) << "\n";
  }
  // Gain stage of the VCVS circuits: N-R3-ground, OUT-R4-N.
  void VcvsStage(const TComponentSet& w, const std::string& n, const std::string& out) {
    double r3 = w.R3;
    if (opAmp_.unityGainLoad && w.R4 < 0.0001) r3 = (opAmp_.ro + 1.0) * 10000.0;
    if (r3 <= NOT_USED_THRESHOLD) R("3", n, "0", r3);
    R("4", out, n, w.R4);
  }
  // Output = gain (P - N) behind Ro; p "0" is a grounded non-inverting input.
  void OpAmp(const std::string& p, const std::string& n, const std::string& out) {
    const std::string src = opAmp_.ro > 0.0 ? Node(section_, "e") : out;
    switch (opAmp_.gain) {
      case TSpiceGain::PROGRAM: {
        const std::string vp = p == "0" ? "0" : "v(" + p + ")";
        out_ << Name('B', "op") << " " << src << " 0 v = (" << vp << " - v(" << n
             << ")) * min(1e5, " << Num(opAmp_.gbw) << " / max(hertz, 100))\n";
        break;
      }
      case TSpiceGain::NULLOR: {
        // A 0 V source P-N forces V(P) = V(N); one F source returns its current
        // to the inputs, so they draw none, and another drives it into the
        // output: the exact limit of infinite gain, without a huge gain in the
        // matrix.
        const std::string v = Name('V', "null");
        out_ << v << " " << p << " " << n << " 0\n";
        out_ << Name('F', "in") << " " << n << " " << p << " " << v << " 1\n";
        out_ << Name('F', "out") << " 0 " << src << " " << v << " 1\n";
        break;
      }
    }
    if (opAmp_.ro > 0.0) R("o", src, out, opAmp_.ro);
  }

  void Section(int circuit, const TComponentSet& w, int i, const std::string& in) {
    section_ = i;
    const std::string x = Node(i, "x"), y = Node(i, "y"), p = Node(i, "p"), n = Node(i, "n"),
                      out = Node(i, "out");
    const bool firstOrder = w.R1 > NOT_USED_THRESHOLD;  // high-pass circuits mark R1
    switch (circuit) {
      case VCVS_LPF:  // Sallen-Key; the first-order section has R2 = 0 and no C2
        R("1", in, x, w.R1), R("2", x, p, w.R2), C("1", p, "0", w.C1);
        if (w.C2 <= NOT_USED_THRESHOLD && w.C2 != 0.0) C("2", x, out, w.C2);
        VcvsStage(w, n, out);
        OpAmp(p, n, out);
        break;
      case MFB_LPF:  // the first-order section has R3 = 0 and C2 = 0
        R("1", in, x, w.R1), R("2", x, out, w.R2), R("3", x, n, w.R3), C("1", n, out, w.C1);
        if (w.C2 != 0.0) C("2", x, "0", w.C2);
        OpAmp("0", n, out);
        break;
      case VCVS_HPF:
        if (firstOrder) {
          C("2", in, p, w.C2), R("2", p, "0", w.R2);
        } else {
          C("1", in, x, w.C1), C("2", x, p, w.C2), R("1", x, out, w.R1), R("2", p, "0", w.R2);
        }
        VcvsStage(w, n, out);
        OpAmp(p, n, out);
        break;
      case MFB_HPF:
        if (firstOrder) {
          C("1", in, n, w.C1), C("2", n, out, w.C2), R("2", n, out, w.R2);
        } else {
          C("1", in, x, w.C1), R("1", x, "0", w.R1), C("2", x, out, w.C2);
          C("1b", x, n, w.C1), R("2", n, out, w.R2);
        }
        OpAmp("0", n, out);
        break;
      case VCVS_BPF:  // two C1 and two R4 (stage gain 2)
        R("1", in, x, w.R1), R("2", x, out, w.R2), C("1", x, p, w.C1), C("1b", x, "0", w.C1);
        R("3", p, "0", w.R3), R("4", out, n, w.R4), R("4b", n, "0", w.R4);
        OpAmp(p, n, out);
        break;
      case MFB_BPF:
        R("1", in, x, w.R1), R("2", x, "0", w.R2), C("1", x, out, w.C1), C("2", x, n, w.C2);
        R("3", n, out, w.R3);
        OpAmp("0", n, out);
        break;
      case NOTCH:  // twin T, its centre leg bootstrapped from the follower's output
        R("1", in, x, w.R1), R("2", x, p, w.R2);
        C("2", x, "0", opAmp_.notchListedC2 ? w.C2 : 2.0 * w.C1);
        C("1", in, y, w.C1), C("1b", y, p, w.C1), R("3", y, out, w.R3);
        OpAmp(p, out, out);
        break;
      default:
        break;
    }
  }
};

// Complex node voltages of one ac sweep: freq[k] and v[probe][k].
struct TSpiceSweep {
  std::vector<double> freq;
  std::vector<std::vector<Complex>> v;
};

// The ngspice executable on PATH, or "" when there is none.
inline std::string FindNgspice() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string exe = (dir.empty() ? std::string(".") : dir) + "/ngspice";
    if (access(exe.c_str(), X_OK) == 0) return exe;
  }
  return "";
}

// True in CI (CI set, and neither "false" nor "0").
inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::string(ci) != "false" && std::string(ci) != "0";
}

// For a test's SetUp: exe becomes the ngspice on PATH. Without one the
// cross-check is skipped on a developer's machine, but fails in CI: a lost
// package must not let the suite pass with no referee.
#define REQUIRE_NGSPICE(exe)                                                             \
  do {                                                                                   \
    (exe) = FindNgspice();                                                               \
    if (!(exe).empty()) break;                                                           \
    if (RunningInCi()) FAIL() << "ngspice is not installed, and CI must run this check"; \
    GTEST_SKIP() << "ngspice is not installed (Debian package ngspice)";                 \
  } while (false)

// Runs one ngspice batch job: the elements, a decade sweep fStart..fStop with
// pointsPerDecade, and the probes written by wrdata at 17 significant digits
// (so the frequencies read back are ngspice's own doubles). Files go into dir.
// Returns false with the reason in error.
inline bool RunNgspiceAc(const std::string& ngspice, const std::string& dir,
                         const std::string& elements, const std::vector<std::string>& probes,
                         double fStart, double fStop, int pointsPerDecade, TSpiceSweep& result,
                         std::string& error) {
  const std::string deck = dir + "/cascade.cir", data = dir + "/ac.txt", log = dir + "/ngspice.log";
  {
    std::ofstream f(deck);
    char sweep[160];
    std::snprintf(sweep, sizeof sweep, "ac dec %d %.17g %.17g", pointsPerDecade, fStart, fStop);
    f << "designed cascade\n"
      << elements << ".control\nset numdgt=16\nset wr_singlescale\n"
      << sweep << "\nwrdata " << data;
    for (const auto& p : probes) f << " v(" << p << ")";
    f << "\nquit\n.endc\n.end\n";
  }
  std::remove(data.c_str());
  const std::string cmd = "'" + ngspice + "' -b '" + deck + "' >'" + log + "' 2>&1 </dev/null";
  const int raw = std::system(cmd.c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
    error = "ngspice failed (" + std::to_string(raw) + "), log in " + log;
    return false;
  }
  std::ifstream in(data);
  if (!in) {
    error = "ngspice wrote no data, log in " + log;
    return false;
  }
  result = {};
  result.v.assign(probes.size(), {});
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    double f;
    if (!(row >> f)) continue;  // header line
    result.freq.push_back(f);
    for (auto& col : result.v) {
      double re = 0, im = 0;
      row >> re >> im;
      col.emplace_back(re, im);
    }
    if (!row) {
      error = "short data row in " + data;
      return false;
    }
  }
  if (result.freq.empty()) {
    error = "no data rows in " + data;
    return false;
  }
  return true;
}

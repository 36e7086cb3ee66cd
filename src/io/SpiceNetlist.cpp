#include "io/SpiceNetlist.h"

#include <charconv>
#include <cmath>

#include "analysis/NodalAnalysis.h"
#include "core/StringCopyWarning.h"
#include "io/Filesaveread.h"
#include "synthesis/SectionNetwork.h"

namespace {

constexpr double TWO_PI_HZ = 6.283185307179586;
constexpr const char* OP_AMP_MODEL = "VELTRANE_OPAMP";

// 15 significant digits, the shortest form, never the locale's separator.
std::string Num(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

struct TLines {
  std::string text;
  TLines& operator<<(const std::string& t) {
    text += t;
    return *this;
  }
  void End() { text += "\r\n"; }
};

// The op-amp noise source x as the voltage across a resistor alone from node
// nx to ground: sqrt(4 k T R) of thermal noise, and with a corner the 1/f part
// of a resistor model with af = 0, kf / f of current (so R^2 kf / f of
// voltage) without a bias current.
void NoiseResistor(TLines& out, const std::string& x, double r, double kf) {
  out << "RN" << x << " n" << x << " 0 " << Num(r);
  if (kf > 0.0) out << " FLICKER_" << x;
  out.End();
  if (kf > 0.0) out << ".model FLICKER_" << x << " R (kf=" << Num(kf) << " af=0)", out.End();
}

// The single-pole op amp: a transconductance of 1 S into A0 ohm parallel with
// 1 / (2 pi GBW) farad gives A0 (vp - vn) / (1 + s A0 / (2 pi GBW)), buffered
// and put behind Ro. A flat op amp is the gain A0 alone; the ideal one a
// nullor: a 0 V source holds the inputs at one voltage, one current source
// gives its current back to the inputs, so they draw none, and another drives
// it into the output, whose current is then free. With noise,
// A0 ohm and Ro are conductances (noiseless), en sits between inp and the
// gain's input, and each input's current noise flows from it to ground.
void OpAmpSubcircuit(TLines& out, const TOpAmpModel& m, const TSpiceOptions& o) {
  out << ".subckt " << OP_AMP_MODEL << " inp inn out", out.End();
  if (m.Cin > 0.0) {
    out << "CINP inp 0 " << Num(m.Cin), out.End();
    out << "CINN inn 0 " << Num(m.Cin), out.End();
  }
  const TNoiseParams& p = o.Noise;
  const bool sources = o.NoiseSources && !p.OpAmpsNoiseless;
  const double kT4 = 4.0 * BOLTZMANN * (p.TempC + ZERO_CELSIUS);
  std::string plus = "inp";
  if (sources && p.En > 0.0) {
    const double r = p.En * p.En / kT4;
    out << "* en " << Num(p.En) << " V/rtHz, 1/f corner " << Num(p.FcE) << " Hz", out.End();
    NoiseResistor(out, "E", r, p.FcE > 0.0 ? p.En * p.En * p.FcE / (r * r) : 0.0);
    out << "EN inpe inp nE 0 1", out.End();
    plus = "inpe";
  }
  if (sources && p.In > 0.0) {
    const double r = kT4 / (p.In * p.In);
    const double kf = p.FcI > 0.0 ? p.In * p.In * p.FcI : 0.0;
    out << "* in " << Num(p.In) << " A/rtHz at each input, 1/f corner " << Num(p.FcI) << " Hz",
        out.End();
    NoiseResistor(out, "P", r, kf);
    out << "GNP inp 0 nP 0 " << Num(1.0 / r), out.End();
    NoiseResistor(out, "M", r, kf);
    out << "GNM inn 0 nM 0 " << Num(1.0 / r), out.End();
  }
  const std::string source = m.Ro > 0.0 ? "e" : "out";
  if (m.Ideal()) {
    out << "VNULL " << plus << " inn 0", out.End();
    out << "FNULLIN inn " << plus << " VNULL 1", out.End();
    out << "FNULLOUT 0 " << source << " VNULL 1", out.End();
  } else if (m.Flat) {
    out << "EA " << source << " 0 " << plus << " inn " << Num(m.A0), out.End();
  } else {
    out << "GA 0 pole " << plus << " inn 1", out.End();
    if (o.NoiseSources) {
      out << "GRA pole 0 pole 0 " << Num(1.0 / m.A0), out.End();
    } else {
      out << "RA pole 0 " << Num(m.A0), out.End();
    }
    out << "CA pole 0 " << Num(1.0 / (TWO_PI_HZ * m.GBW)), out.End();
    out << "EA " << source << " 0 pole 0 1", out.End();
  }
  if (m.Ro > 0.0) {
    if (o.NoiseSources) {
      out << "GRO e out e out " << Num(1.0 / m.Ro), out.End();
    } else {
      out << "RO e out " << Num(m.Ro), out.End();
    }
  }
  out << ".ends " << OP_AMP_MODEL, out.End();
}

// The sweep as SPICE has it: 1024 points from FStart, spaced as the program's
// grid (the program moves its first point a decade lower; SPICE starts at
// FStart). A span of whole octaves or decades matches the grid exactly.
std::string SweepText(const TDesignState& s) {
  const double last = s.Freq[NUM_GRID_POINTS - 1];
  const double first = s.FStart;
  if (s.SweepType == SWEEP_LINEAR) {
    return "lin " + std::to_string(NUM_GRID_POINTS) + " " + Num(first) + " " + Num(last);
  }
  const double decades = std::log10(s.FStop / s.FStart);
  const double octaves = std::log2(s.FStop / s.FStart);
  const double perDecade = NUM_GRID_POINTS / decades, perOctave = NUM_GRID_POINTS / octaves;
  if (std::abs(perOctave - std::round(perOctave)) < 1e-9 &&
      std::abs(perDecade - std::round(perDecade)) > 1e-9) {
    return "oct " + std::to_string(static_cast<long>(std::lround(perOctave))) + " " + Num(first) +
           " " + Num(last);
  }
  return "dec " + std::to_string(static_cast<long>(std::lround(perDecade))) + " " + Num(first) +
         " " + Num(last);
}

}  // namespace

std::string SpiceElementName(const TCircuitElement& e) {
  if (e.Kind == TElementKind::OP_AMP) {
    GCC12_STRING_COPY_WARNING_OFF
    std::string name = "X" + std::string(e.Part) + "_" + std::to_string(e.Section);
    GCC12_STRING_COPY_WARNING_ON
    return name;
  }
  const char kind = e.Kind == TElementKind::CAPACITOR ? 'C' : 'R';
  const char* part = e.Part;
  if (*part == kind) ++part;  // "R1" -> R + "1"
  return std::string(1, kind) + part + "_" + std::to_string(e.Section);
}

std::string SpiceDataFileName(const std::string& netlistPath) {
  std::string name = netlistPath;
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty() || name == "-") name = "veltrane";
  return name + ".txt";
}

std::string SpiceNoiseDataFileName(const std::string& dataFile) {
  const size_t dot = dataFile.find_last_of('.');
  const size_t slash = dataFile.find_last_of('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasExtension ? dataFile.substr(0, dot) + "_noise" + dataFile.substr(dot)
                      : dataFile + "_noise";
}

std::string SpiceNetlistText(const TDesignState& s, const std::string& dataFile,
                             const TSpiceOptions& options) {
  const FILT_STRUCT& d = s.Design;
  const int numSections =
      d.NumSections < 0 ? 0 : (d.NumSections > MAX_SECTIONS ? MAX_SECTIONS : d.NumSections);
  TCircuit c;
  BuildCascadeCircuit(d.CircuitType, s.Parts, numSections, c);
  const TOpAmpModel m = OpAmpModelOf(s);

  TLines out;
  out << DesignTitle(d), out.End();
  out << "* F0 " << Num(d.F0) << " Hz, bandwidth " << Num(d.BandWidth) << " Hz, section gain "
      << Num(d.SectionGain) << ", " << std::to_string(numSections) << " sections",
      out.End();
  out << "* parts " << FieldTextUtf8(d.PartsModeName) << ", R " << FieldTextUtf8(d.RTolName)
      << ", C " << FieldTextUtf8(d.CTolName),
      out.End();
  if (m.Ideal()) {
    out << "* op amp: ideal (infinite gain: inputs at one voltage), Ro 0, no Cin", out.End();
  } else if (m.Flat) {
    out << "* op amp: flat gain " << Num(m.A0) << ", Ro " << Num(m.Ro) << " ohm, Cin " << Num(m.Cin)
        << " F",
        out.End();
  } else {
    out << "* op amp: single pole, A0 " << Num(m.A0) << ", GBW " << Num(m.GBW) << " Hz (pole at "
        << Num(m.GBW / m.A0) << " Hz), Ro " << Num(m.Ro) << " ohm, Cin " << Num(m.Cin) << " F",
        out.End();
  }
  out << "VIN in 0 AC 1", out.End();
  int section = -1;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Section != section) {
      section = e.Section;
      out << "* section " << std::to_string(section), out.End();
    }
    switch (e.Kind) {
      case TElementKind::RESISTOR:
      case TElementKind::CAPACITOR:
        out << SpiceElementName(e) << " " << NodeName(c, e.A) << " " << NodeName(c, e.B) << " "
            << Num(e.Value),
            out.End();
        break;
      case TElementKind::WIRE:
        out << "* " << SpiceElementName(e) << " is a wire (0 ohm)", out.End();
        break;
      case TElementKind::OP_AMP:
        out << SpiceElementName(e) << " " << NodeName(c, e.A) << " " << NodeName(c, e.B) << " "
            << NodeName(c, e.Out) << " " << OP_AMP_MODEL,
            out.End();
        break;
    }
  }
  OpAmpSubcircuit(out, m, options);
  if (options.NoiseSources) out << ".temp " << Num(options.Noise.TempC), out.End();
  const std::string sweep = SweepText(s);
  out << ".ac " << sweep, out.End();
  out << ".control", out.End();
  out << "set wr_singlescale", out.End();
  out << "set numdgt=15", out.End();
  out << "run", out.End();
  out << "let mag_db = db(v(out))", out.End();
  out << "let phase_deg = 180 / pi * ph(v(out))", out.End();
  out << "wrdata " << dataFile << " mag_db phase_deg", out.End();
  if (options.NoiseSources) {
    const std::string noiseFile = SpiceNoiseDataFileName(dataFile);
    out << "noise v(out) VIN " << sweep, out.End();
    out << "setplot noise1", out.End();
    out << "wrdata " << noiseFile << " onoise_spectrum inoise_spectrum", out.End();
    out << "setplot noise2", out.End();
    out << "set appendwrite", out.End();
    out << "wrdata " << noiseFile << " onoise_total inoise_total", out.End();
  }
  out << "quit", out.End();
  out << ".endc", out.End();
  out << ".end", out.End();
  return out.text;
}

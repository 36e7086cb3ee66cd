// Batch mode's options in the words of filters (--circuit, --family, --order,
// --f0, --bandwidth, --ripple, --gain, --parts): each sets the input that the
// window's control sets, so a design said either way is the same design, to
// the byte of every output; a value that is no such number is a bad command
// line, and one beyond its box's range is corrected and said as the box's.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/DesignState.h"
#include "core/StringCopyWarning.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct TRun {
  int status = -1;
  std::string err;
  std::string values, curves, bitmap, design;  // the outputs, "" where none was written
  FILT_STRUCT record{};                        // the design saved
};

class BatchFilterOptions : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    char templ[] = "/tmp/veltrane-filter-options-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
  }
  void TearDown() override { std::system(("rm -rf " + Quote(dir)).c_str()); }

  // A run without settings that writes the values, curves, bitmap and design.
  TRun Run(const std::vector<std::string>& args) {
    std::system(("rm -f " + Quote(dir) + "/out.*").c_str());
    std::string cmd = "env HOME=" + Quote(dir) + " XDG_RUNTIME_DIR=" + Quote(dir) +
                      " LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen " + Quote(VELTRANE_EXE) +
                      " --batch --no-settings";
    GCC12_STRING_COPY_WARNING_OFF
    for (const std::string& a : args) cmd += " " + Quote(a);
    GCC12_STRING_COPY_WARNING_ON
    cmd += " --values " + Quote(dir + "/out.txt") + " --curves " + Quote(dir + "/out.csv") +
           " --bitmap " + Quote(dir + "/out.bmp") + " --save " + Quote(dir + "/out.kv_opamp") +
           " >/dev/null 2>" + Quote(dir + "/err") + " </dev/null";
    const int raw = std::system(cmd.c_str());
    TRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadAll(dir + "/err");
    r.values = ReadAll(dir + "/out.txt");
    r.curves = ReadAll(dir + "/out.csv");
    r.bitmap = ReadAll(dir + "/out.bmp");
    r.design = ReadAll(dir + "/out.kv_opamp");
    if (r.design.size() == sizeof r.record)
      std::memcpy(&r.record, r.design.data(), sizeof r.record);
    return r;
  }
};

// A design in the words of filters and the same design through the window's
// controls: the choices are made without a pass of their own, as the boxes
// are typed into, so every output and every word on standard error agree.
TEST_F(BatchFilterOptions, WordsOfFiltersMakeTheDesignOfTheWindowsControls) {
  const struct {
    const char* name;
    std::vector<std::string> words, controls;
  } cases[] = {
      {"Chebyshev MFB low pass",
       {"--circuit", "mfb-lowpass", "--family", "chebyshev", "--order", "5", "--ripple", "0.5",
        "--f0", "2k"},
       {"--set", "NumPolesBox=5", "--set", "RippleBox=0.5", "--set", "F0Box=2", "--check",
        "MFBLowPass", "--check", "ChebyshevMenu"}},
      {"band pass with its bandwidth and gain",
       {"--circuit", "vcvs-bandpass", "--f0", "12.5k", "--bandwidth", "800", "--gain", "3",
        "--order", "4"},
       {"--set", "F0Box=12.5", "--set", "BandWidthBox=0.8", "--set", "FilterGainBox=3", "--set",
        "NumPolesBox=4", "--check", "VCVSBandPass"}},
      {"standard parts, poles beyond the limit",
       {"--parts", "standard", "--f0", "1.2M", "--order", "25"},
       {"--set", "F0Box=1200", "--set", "NumPolesBox=25", "--check", "StdButton"}},
      {"notch below its frequency limit",
       {"--f0", "0.5", "--circuit", "notch", "--bandwidth", "0.02M"},
       {"--set", "F0Box=0.0005", "--set", "BandWidthBox=20", "--check", "VCVSNotch"}},
      {"inverting gain, Bessel",
       {"--circuit", "mfb-highpass", "--family", "bessel", "--gain", "-6.5", "--f0", "440"},
       {"--set", "FilterGainBox=-6.5", "--set", "F0Box=0.44", "--check", "MFBHighPass", "--check",
        "BesselMenu"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun words = Run(c.words);
    const TRun controls = Run(c.controls);
    EXPECT_EQ(words.status, 0) << words.err;
    ASSERT_FALSE(words.values.empty());
    ASSERT_EQ(words.design.size(), size_t(FILT_STRUCT_SIZE));
    EXPECT_EQ(words.err, controls.err);
    EXPECT_TRUE(words.values == controls.values);
    EXPECT_TRUE(words.curves == controls.curves);
    EXPECT_TRUE(words.bitmap == controls.bitmap);
    EXPECT_TRUE(words.design == controls.design);
  }
}

// The names are the command line's: each stands for its circuit, family and
// parts mode as design files number them, in any case.
TEST_F(BatchFilterOptions, NamesStandForTheirCircuitFamilyAndParts) {
  const struct {
    std::vector<std::string> args;
    int circuit, family;
    const char* parts;  // the record's text
  } cases[] = {
      {{"--circuit", "vcvs-lowpass", "--family", "butterworth"},
       VCVS_LPF,
       BUTTERWORTH,
       "ExactButton"},
      {{"--circuit", "mfb-lowpass", "--family", "chebyshev"}, MFB_LPF, CHEBYSHEV, "ExactButton"},
      {{"--circuit", "vcvs-highpass", "--family", "papoulis"}, VCVS_HPF, PAPOULIS, "ExactButton"},
      {{"--circuit", "mfb-highpass", "--family", "bessel", "--parts", "standard"},
       MFB_HPF,
       BESSEL,
       "StdButton"},
      {{"--circuit", "vcvs-bandpass", "--family", "gaussian", "--parts", "worst-case", "--runs",
        "2"},
       VCVS_BPF,
       GAUSS,
       "WorstButton"},
      {{"--circuit", "mfb-bandpass", "--family", "adjustable-gauss"},
       MFB_BPF,
       ADJ_GAUSS,
       "ExactButton"},
      {{"--circuit", "Notch", "--family", "BUTTERWORTH", "--parts", "Exact"},
       NOTCH,
       BUTTERWORTH,
       "ExactButton"},
  };
  for (const auto& c : cases) {
    const TRun r = Run(c.args);
    ASSERT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.record.CircuitType, c.circuit) << c.args[1];
    EXPECT_EQ(r.record.ResponseType, c.family) << c.args[3];
    EXPECT_EQ(FieldTextUtf8(r.record.PartsModeName), c.parts) << c.args[1];
  }
}

// A frequency in Hz, plain or with k or M, is the box's kHz text with the
// point moved: the very number typed, never rounded through another unit. The
// box's limits hold on either side of them, as corrections said.
TEST_F(BatchFilterOptions, FrequenciesInHertzWithTheirMultipliers) {
  const struct {
    const char* option;
    const char* value;
    const char* khz;   // the box's text that the record's F0 or BandWidth comes from
    const char* said;  // the correction, or nullptr
  } cases[] = {
      {"--f0", "2500", "2.5", nullptr},
      {"--f0", "2.5k", "2.5", nullptr},
      {"--f0", ".0025M", "2.5", nullptr},
      {"--f0", "0.1M", "100", nullptr},
      {"--f0", "123.456", "0.123456", nullptr},
      {"--f0", "1", "0.001", nullptr},
      {"--f0", "0.9", "0.001", "F0Box: 0.0009 is below 0.001; 0.001 used"},
      {"--f0", "100M", "100000", nullptr},
      {"--f0", "100.1M", "100000", "F0Box: 100100 is above 100000.000; 100000.000 used"},
      {"--bandwidth", "10", "0.01", nullptr},
      {"--bandwidth", "9.99", "0.01", "BandWidthBox: 0.00999 is below 0.010; 0.010 used"},
      {"--bandwidth", "3k", "3", nullptr},
  };
  for (const auto& c : cases) {
    const TRun r = Run({"--circuit", "mfb-bandpass", c.option, c.value});
    ASSERT_EQ(r.status, 0) << c.value << ": " << r.err;
    const double got = std::string(c.option) == "--f0" ? r.record.F0 : r.record.BandWidth;
    EXPECT_EQ(got, 1000.0 * std::strtod(c.khz, nullptr)) << c.option << " " << c.value;
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << c.value << ": " << r.err;
    } else {
      EXPECT_EQ(r.err.find("used"), std::string::npos) << c.value << ": " << r.err;
    }
  }
}

// A value that is no number of its kind stops the run before anything is
// computed or written, with exit 2 and the reason on standard error.
TEST_F(BatchFilterOptions, ValueOfTheWrongKindIsABadCommandLine) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--circuit", "lowpass"}, "unknown circuit 'lowpass'; one of vcvs-lowpass, mfb-lowpass"},
      {{"--family", "elliptic"}, "unknown family 'elliptic'; one of butterworth, chebyshev"},
      {{"--parts", "worst"}, "unknown parts mode 'worst'; one of exact, standard or worst-case"},
      {{"--order", "4.5"}, "--order needs a whole number of poles, not '4.5'"},
      {{"--order", "-3"}, "--order needs a whole number of poles, not '-3'"},
      {{"--f0", "2kHz"}, "--f0 needs a frequency in Hz (440, 2.5k, 1M), not '2kHz'"},
      {{"--f0", "-100"}, "--f0 needs a frequency in Hz"},
      {{"--f0", "1e3"}, "--f0 needs a frequency in Hz"},
      {{"--f0", "k"}, "--f0 needs a frequency in Hz"},
      {{"--bandwidth", "1..2"}, "--bandwidth needs a frequency in Hz"},
      {{"--ripple", "half"}, "--ripple needs a number of dB, not 'half'"},
      {{"--gain", "3,5"}, "--gain needs a number of dB, not '3,5'"},
      {{"--order", ""}, "--order needs a whole number of poles, not ''"},
  };
  for (const auto& c : cases) {
    const TRun r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: veltrane --batch"), std::string::npos) << r.err;
    EXPECT_TRUE(r.values.empty() && r.design.empty()) << c.said;
  }
}

// An order, ripple or gain the design cannot take is corrected by its box's
// rule for the circuit and family chosen, said, and fails a --strict run.
TEST_F(BatchFilterOptions, InputsBeyondTheDesignsLimitsAreCorrectedAndSaid) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--circuit", "vcvs-bandpass", "--order", "11"},
       "NumPolesBox: 11 is above 10 for the VCVS Band Pass; 10 used"},
      {{"--family", "chebyshev", "--order", "20", "--ripple", "0.2"},
       "RippleBox: 0.2 is above 0.100 at 20 poles; 0.100 used"},
      {{"--gain", "-1"}, "FilterGainBox: -1 is below 0.000 for the VCVS Low Pass; 0.000 used"},
      {{"--circuit", "mfb-lowpass", "--gain", "-21"},
       "FilterGainBox: -21 is below -20.000 for the MFB Low Pass; -20.000 used"},
  };
  for (const auto& c : cases) {
    TRun r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    std::vector<std::string> strict = c.args;
    strict.push_back("--strict");
    r = Run(strict);
    EXPECT_EQ(r.status, 4) << c.said << ": " << r.err;
  }
  // At the limits themselves nothing is said.
  const TRun edges =
      Run({"--circuit", "mfb-lowpass", "--order", "20", "--gain", "-20", "--strict"});
  EXPECT_EQ(edges.status, 0) << edges.err;
}

TEST_F(BatchFilterOptions, HelpNamesEveryOptionAndItsChoices) {
  const std::string cmd = "env QT_QPA_PLATFORM=offscreen " + Quote(VELTRANE_EXE) +
                          " --batch --help >" + Quote(dir + "/help") + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string help = ReadAll(dir + "/help");
  for (const char* word :
       {"--circuit NAME", "--family NAME", "--order N", "--f0 HZ", "--bandwidth HZ", "--ripple DB",
        "--gain DB", "--parts MODE", "vcvs-lowpass", "mfb-bandpass or notch", "adjustable-gauss",
        "worst-case", "--set NAME=TEXT", "--no-settings"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

}  // namespace

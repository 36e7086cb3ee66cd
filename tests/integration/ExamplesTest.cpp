// The example designs of examples/: each opens in batch mode and lists the
// circuit it was made for, and the recipe that made them still makes them
// byte for byte (so they are the program's own files, not hand edits).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/DesignState.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so callers have to notice it by size or content.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Inside single quotes the shell expands nothing, so only the quote itself needs work: it closes
// the string, adds an escaped quote and reopens. a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Only ASCII survives; every other UTF-16 unit becomes one '?', so a surrogate pair gives two.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

class Examples : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char templ[] = "/tmp/veltrane-examples-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    ASSERT_EQ(std::system(("mkdir -p " + Quote(dir + "/Documents")).c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf " + Quote(dir)).c_str()); }

  // Runs a command with the temporary home, under a decimal-point locale (the
  // listing's numbers follow the locale's separator); standard output is returned.
  int Run(const std::string& command, std::string* out = nullptr) {
    // The redirections truncate out and err on each call, so a caller must read them before the
    // next Run. Input from /dev/null means a command that reads it gets end of file instead of
    // hanging the test.
    std::string cmd = "env HOME=" + Quote(dir) + " XDG_RUNTIME_DIR=" + Quote(dir) +
                      " LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen " + command + " >" +
                      Quote(dir + "/out") + " 2>" + Quote(dir + "/err") + " </dev/null";
    int raw = std::system(cmd.c_str());
    if (out) *out = ReadAll(dir + "/out");
    // system returns a wait status, not the exit code. An abnormal end becomes -1, which cannot
    // pass for the expected 0.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

struct ExampleCase {
  const char* name;
  // A negative response means it is not compared. Sections need not be half the poles: 5 low-pass
  // poles give 3, but 4 band-pass poles give 4.
  int circuit, response, poles, sections;
  const char* partsMode;
  const char* firstSection;  // the listing of section 0, line for line
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

// Both tests walk this table, so a new row needs its design file and a recipe that makes it. The
// bytes CE A9 are the UTF-8 omega.
const ExampleCase EXAMPLES[] = {
    {"audio-chebyshev-5-mfb-lowpass", MFB_LPF, 1, 5, 3, "ExactButton",
     "Section 0\nR1 = 168 k\xCE\xA9\nR2 = 168 k\xCE\xA9\nR3 = 0.00 \xCE\xA9\nC1 = 100 pF\n"
     "C2 = 0.00 F\n"},
    {"pulse-bessel-4-vcvs-lowpass", VCVS_LPF, 3, 4, 2, "ExactButton",
     "Section 0\nR1 = 5.98 k\xCE\xA9\nR2 = 207 k\xCE\xA9\nR3 = Not Used\nR4 = 0.00 \xCE\xA9\n"
     "C1 = 100 pF\nC2 = 1.00 nF\n"},
    {"butterworth-6-vcvs-highpass", VCVS_HPF, 0, 6, 3, "ExactButton",
     "Section 0\nR1 = 69.9 k\xCE\xA9\nR2 = 74.9 k\xCE\xA9\nR3 = Not Used\nR4 = 0.00 \xCE\xA9\n"
     "C1 = 22.0 nF\nC2 = 22.0 nF\n"},
    {"butterworth-4-mfb-bandpass", MFB_BPF, 0, 4, 4, "ExactButton",
     "Section 0\nR1 = 79.6 k\xCE\xA9\nR2 = 1.44 k\xCE\xA9\nR3 = 166 k\xCE\xA9\nC1 = 10.0 nF\n"
     "C2 = 10.0 nF\n"},
    {"notch-60hz", NOTCH, -1, 1, 1, "ExactButton",
     "Section 0\nR1 = 6.70 k\xCE\xA9\nR2 = 965 k\xCE\xA9\nR3 = 6.65 k\xCE\xA9\nC1 = 33.0 nF\n"
     "C2 = 68.0 nF\n"},
    {"worst-case-chebyshev-5-lowpass", MFB_LPF, 1, 5, 3, "WorstButton",
     "Section 0\nR1 = 160 k\xCE\xA9\nR2 = 160 k\xCE\xA9\nR3 = 0.00 \xCE\xA9\nC1 = 100 pF\n"
     "C2 = 0.00 F\n"},
};

// TEST_P needs a fixture and a parameter source; WithParamInterface adds the parameter without a
// second Test base.
class EachExample : public Examples, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(EachExample, OpensAndListsItsCircuit) {
  const ExampleCase& c = GetParam();
  const std::string path = std::string(VELTRANE_EXAMPLES_DIR) + "/" + c.name + ".kv_opamp";

  const std::string bytes = ReadAll(path);
  // This check must be fatal: the memcpy below would read past the end of a short or empty string.
  ASSERT_EQ(bytes.size(), size_t(FILT_STRUCT_SIZE)) << path;
  FILT_STRUCT rec{};
  std::memcpy(&rec, bytes.data(), sizeof rec);
  EXPECT_EQ(Utf8(FieldText(rec.Title)), "Corvella Veltrane");
  EXPECT_EQ(rec.CircuitType, c.circuit);
  if (c.response >= 0) {
    EXPECT_EQ(rec.ResponseType, c.response);
  }
  EXPECT_EQ(rec.NumPoles, c.poles);
  EXPECT_EQ(rec.NumSections, c.sections);
  EXPECT_EQ(Utf8(FieldText(rec.PartsModeName)), c.partsMode);

  std::string listing;
  ASSERT_EQ(Run(Quote(VELTRANE_EXE) + " --batch " + Quote(path) + " --values -", &listing), 0)
      << ReadAll(dir + "/err");
  std::string text;  // without the CR of each line
  for (char ch : listing) {
    if (ch != '\r') text += ch;
  }
  int headers = 0;
  // Stepping one past each match keeps find from returning the same header forever.
  for (size_t at = 0; (at = text.find("\nSection ", at)) != std::string::npos; ++at) ++headers;
  EXPECT_EQ(headers, c.sections) << text;
  // firstSection already ends its last line, so the added newline demands a blank line next: an
  // extra part in section 0 fails the test.
  EXPECT_NE(text.find(std::string("\n") + c.firstSection + "\n"), std::string::npos) << text;
}

// gtest allows only letters, digits and underscores in these names, so notch-60hz runs as
// notch_60hz.
INSTANTIATE_TEST_SUITE_P(Designs, EachExample, ::testing::ValuesIn(EXAMPLES), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (ch == '-') ch = '_';
  }
  return n;
});

TEST_F(Examples, TheRecipeMakesTheSameFiles) {
  const std::string made = dir + "/made";
  ASSERT_EQ(Run("bash " + Quote(std::string(VELTRANE_EXAMPLES_DIR) + "/make-examples.sh") + " " +
                Quote(VELTRANE_EXE) + " " + Quote(made)),
            0)
      << ReadAll(dir + "/err");
  // A file the recipe failed to make reads as empty and so differs from a shipped one; EXPECT lets
  // the remaining designs still be compared.
  for (const ExampleCase& c : EXAMPLES) {
    const std::string file = std::string("/") + c.name + ".kv_opamp";
    EXPECT_EQ(ReadAll(made + file), ReadAll(std::string(VELTRANE_EXAMPLES_DIR) + file)) << c.name;
  }
}

}  // namespace

// The real program in batch mode on design files written here, for every
// circuit: exit codes, the values text, the curves CSV, the bitmap and the
// messages on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CircuitTraits.h"
#include "core/DesignState.h"
#include "core/StringCopyWarning.h"
#include "io/Settings.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct RunResult {
  int status = -1;
  std::string out, err;
  std::string settingsLine;  // the first line of standard error, taken out of err
};

class BatchMode : public ::testing::Test {
 protected:
  std::string dir;
  // The program's locale: its number text follows the locale's separator.
  std::string locale = "C.UTF-8";

  void SetUp() override {
    char templ[] = "/tmp/veltrane-batch-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    // The design folder goes inside the temporary home, not beside the program.
    ASSERT_EQ(mkdir((dir + "/Documents").c_str(), 0700), 0);
  }
  void TearDown() override { std::system(("rm -rf " + Quote(dir)).c_str()); }

  RunResult Run(const std::vector<std::string>& args, const std::string& cwd = "/") {
    return RunWith({}, args, cwd);
  }

  // How a run is started where a test needs more than the arguments.
  struct Launch {
    std::string limit;   // e.g. "prlimit --fsize=65536": files may grow no further
    std::string stdOut;  // where standard output goes (default: a file read back)
    std::string exe = VELTRANE_EXE;
    bool stdErrOnTerminal = false;  // standard error on a terminal, what it shows read back
  };

  RunResult RunWith(const Launch& how, const std::vector<std::string>& args,
                    const std::string& cwd = "/") {
    // A file-size limit ends the write with EFBIG instead of the signal.
    std::string cmd = "trap '' XFSZ; cd " + Quote(cwd) + " && env HOME=" + Quote(dir) +
                      " XDG_RUNTIME_DIR=" + Quote(dir) + " LC_ALL=" + Quote(locale) +
                      " QT_QPA_PLATFORM=offscreen " + how.limit + " " + Quote(how.exe) + " --batch";
    GCC12_STRING_COPY_WARNING_OFF
    for (const auto& a : args) cmd += " " + Quote(a);
    GCC12_STRING_COPY_WARNING_ON
    const std::string out = how.stdOut.empty() ? dir + "/stdout" : how.stdOut;
    if (how.stdErrOnTerminal) {
      // script gives the run a pseudo-terminal and writes what appears on it.
      cmd = "script -qec " + Quote(cmd + " >" + Quote(out) + " </dev/null") + " /dev/null >" +
            Quote(dir + "/stderr");
    } else {
      cmd += " >" + Quote(out) + " 2>" + Quote(dir + "/stderr") + " </dev/null";
    }
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = how.stdOut.empty() ? ReadAll(dir + "/stdout") : "";
    r.err = ReadAll(dir + "/stderr");
    // Every run names the settings file it read, first.
    if (r.err.rfind("Settings: ", 0) == 0) {
      const size_t end = r.err.find('\n');
      r.settingsLine = r.err.substr(0, end == std::string::npos ? end : end + 1);
      r.err.erase(0, r.settingsLine.size());
      while (!r.settingsLine.empty() &&
             (r.settingsLine.back() == '\n' || r.settingsLine.back() == '\r')) {
        r.settingsLine.pop_back();
      }
    }
    return r;
  }

  // Files in the test folder, so that a failed write shows what it left.
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A design record as the program writes it.
  static FILT_STRUCT Record(int circuit, int response, int poles) {
    FILT_STRUCT rec{};
    SetFieldTextUtf8(rec.Title, "Corvella Veltrane");
    rec.VersionMajor = 2;
    rec.VersionMinor = 2;
    rec.StructSize = FILT_STRUCT_SIZE;
    rec.ResponseType = response;
    rec.CircuitType = circuit;
    rec.NumPoles = poles;
    rec.NumSections = IsBandKind(static_cast<CircuitType>(circuit)) ? poles : (poles + 1) / 2;
    rec.SelectedSection = 0;
    rec.F0 = 2000.0;
    rec.BandWidth = 500.0;
    rec.Ripple = 0.5;
    rec.Gamma = 0.0;
    rec.SectionGain = 1.0;
    rec.OpAmpGBW = 1e7;
    rec.OpAmpRo = 10.0;
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      rec.C1Value[i] = 1e-9;
      rec.C2Value[i] = 1e-8;
    }
    SetFieldTextUtf8(rec.PartsModeName, "ExactButton");
    SetFieldTextUtf8(rec.RTolName, "OnePercentResistorButton");
    SetFieldTextUtf8(rec.CTolName, "TenPercentCapacitorButton");
    rec.IdealOpAmp = 1;
    return rec;
  }

  std::string WriteDesign(const std::string& name, const void* bytes, size_t size) {
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    return path;
  }
  std::string WriteDesign(const std::string& name, const FILT_STRUCT& rec) {
    return WriteDesign(name, &rec, sizeof rec);
  }
};

// The values text: the two fixed lines, then per section a header, the
// component lines and an empty line.
void ExpectValuesShape(const std::string& text, int sections) {
  auto lines = Lines(text);
  int headers = 0;
  for (const auto& l : lines) headers += l.rfind("Section ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(headers, sections) << text;
  EXPECT_NE(text.find("R1 = "), std::string::npos);
  EXPECT_NE(text.find("C1 = "), std::string::npos);
  EXPECT_NE(text.find("\xCE\xA9"), std::string::npos) << "the Ohm sign is lost";
}

struct CircuitCase {
  const char* name;
  int circuit;
  int sections;  // of a 4-pole design
};

// Names the case in test listings instead of gtest's byte dump of its pointers.
void PrintTo(const CircuitCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class BatchEveryCircuit : public BatchMode, public ::testing::WithParamInterface<CircuitCase> {};

TEST_P(BatchEveryCircuit, ValuesCurvesAndBitmap) {
  const CircuitCase& c = GetParam();
  std::string design = WriteDesign(std::string(c.name) + ".kv_opamp", Record(c.circuit, 0, 4));
  std::string csv = dir + "/curves.csv", bmp = dir + "/plot.bmp", saved = dir + "/again.kv_opamp";
  RunResult r = Run({design, "--values", "-", "--curves", csv, "--bitmap", bmp, "--save", saved,
                     "--check", "PlotPhaseBox", "--check", "PlotGDBox"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectValuesShape(r.out, c.sections);

  auto rows = Lines(ReadAll(csv));
  ASSERT_EQ(rows.size(), 1u + 1024u + 2u);
  EXPECT_EQ(rows[0],
            "index,freq_hz,mag_db,mag_lin,phase_deg,hilbert_phase_deg,group_delay_s,pulse");
  // The grid of a one-decade sweep around 2 kHz.
  double f1 = std::strtod(rows[2].substr(rows[2].find(',') + 1).c_str(), nullptr);
  EXPECT_NEAR(f1, 200.0 * std::exp(std::log(100.0) / 1024), 1e-9);
  // No pulse was asked for: its column is empty, not whatever its buffer held.
  for (size_t i = 1; i <= 1024; ++i) ASSERT_EQ(rows[i].back(), ',') << rows[i];
  EXPECT_EQ(rows[1025].rfind("# pulse_time_step_s,", 0), 0u);
  EXPECT_EQ(rows[1026].rfind("# plot_top_gd_s,", 0), 0u);

  std::string bitmap = ReadAll(bmp);
  ASSERT_GT(bitmap.size(), 54u);
  EXPECT_EQ(bitmap.substr(0, 2), "BM");
  uint16_t bits = 0;
  std::memcpy(&bits, bitmap.data() + 28, 2);
  EXPECT_EQ(bits, 24);

  // "Save As" wrote the record as opened, byte for byte where it matters.
  std::string again = ReadAll(saved);
  ASSERT_EQ(again.size(), size_t(FILT_STRUCT_SIZE));
  FILT_STRUCT back{};
  std::memcpy(&back, again.data(), sizeof back);
  EXPECT_EQ(back.CircuitType, c.circuit);
  EXPECT_EQ(back.NumPoles, 4);
  EXPECT_DOUBLE_EQ(back.F0, 2000.0);
}

INSTANTIATE_TEST_SUITE_P(
    AllCircuits, BatchEveryCircuit,
    ::testing::Values(CircuitCase{"VCVS_LPF", VCVS_LPF, 2}, CircuitCase{"MFB_LPF", MFB_LPF, 2},
                      CircuitCase{"VCVS_HPF", VCVS_HPF, 2}, CircuitCase{"MFB_HPF", MFB_HPF, 2},
                      CircuitCase{"VCVS_BPF", VCVS_BPF, 4}, CircuitCase{"MFB_BPF", MFB_BPF, 4},
                      CircuitCase{"NOTCH", NOTCH, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchMode, FreshStartDesignWithoutAFile) {
  RunResult r = Run({"--values", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectValuesShape(r.out, 2);  // 3-pole low pass: two sections
}

TEST_F(BatchMode, ValuesFollowTheBoxesSetOnTheCommandLine) {
  RunResult r = Run({"--set", "NumPolesBox=7", "--values", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectValuesShape(r.out, 4);
}

TEST_F(BatchMode, ArrowClicksStepTheirBoxAndCapacitorsPerSection) {
  // Three poles up two clicks: five poles, three sections.
  RunResult poles = Run({"--up", "NumPolesUpDown:2", "--values", "-"});
  ASSERT_EQ(poles.status, 0) << poles.err;
  ExpectValuesShape(poles.out, 3);
  // Down one click from five again: four poles, two sections.
  RunResult back = Run({"--up", "NumPolesUpDown:2", "--down", "NumPolesUpDown", "--values", "-"});
  ExpectValuesShape(back.out, 2);
  // The second section's C1 steps up; the first keeps its 100 pF.
  RunResult caps = Run({"--up", "SectionUpDown", "--up", "C1UpDown:4", "--values", "-"});
  ASSERT_EQ(caps.status, 0) << caps.err;
  std::string first = caps.out.substr(0, caps.out.find("Section 1"));
  std::string second = caps.out.substr(caps.out.find("Section 1"));
  EXPECT_NE(first.find("C1 = 100 pF"), std::string::npos) << caps.out;
  EXPECT_NE(second.find("C1 = "), std::string::npos) << caps.out;
  EXPECT_EQ(second.find("C1 = 100 pF"), std::string::npos) << caps.out;
}

TEST_F(BatchMode, CurvesToStandardOutput) {
  RunResult r = Run({"--sweep", "linear", "--curves", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 1027u);
  // Linear sweep of 5 kHz: step 9999/1024 Hz, second point 1 Hz + one step.
  double f1 = std::strtod(rows[2].substr(rows[2].find(',') + 1).c_str(), nullptr);
  EXPECT_NEAR(f1, 1.0 + 9999.0 / 1024.0, 1e-9);
}

// Under a decimal-comma locale the files that programs read are the same
// bytes; only the values listing, written for people, takes the comma.
TEST_F(BatchMode, FilesAreTheSameUnderACommaLocale) {
  struct Outputs {
    std::string values, curves, design;
  };
  auto runUnder = [&](const std::string& name) {
    locale = name;
    const std::string csv = dir + "/" + name + ".csv", saved = dir + "/" + name + ".kv_opamp";
    RunResult r = Run({"--set", "F0Box=2.5", "--check", "PlotPulseBox", "--values", "-", "--curves",
                       csv, "--save", saved});
    EXPECT_EQ(r.status, 0) << r.err;
    return Outputs{r.out, ReadAll(csv), ReadAll(saved)};
  };
  const Outputs point = runUnder("C.UTF-8");
  const Outputs comma = runUnder("de_DE.UTF-8");
  ASSERT_EQ(Lines(comma.curves).size(), 1027u);
  EXPECT_TRUE(comma.curves == point.curves) << "the curves differ under de_DE.UTF-8";
  EXPECT_TRUE(comma.design == point.design);
  for (const std::string& row : Lines(comma.curves)) {
    if (row[0] != '#') {
      ASSERT_EQ(std::count(row.begin(), row.end(), ','), 7) << row;
    }
  }
  EXPECT_NE(point.values.find("C2 = 1.00 nF"), std::string::npos) << point.values;
  EXPECT_NE(comma.values.find("C2 = 1,00 nF"), std::string::npos) << comma.values;
}

TEST_F(BatchMode, PulseColumnIsEmptyOnceTheSquarePulseIsOff) {
  auto pulseField = [](const std::string& row) { return row.substr(row.rfind(',') + 1); };
  RunResult on = Run({"--check", "PlotPulseBox", "--curves", "-"});
  ASSERT_EQ(on.status, 0) << on.err;
  EXPECT_NE(pulseField(Lines(on.out)[1 + 100]), "");
  // The pulse of the first pass must not stay behind for the next design.
  RunResult off = Run({"--check", "PlotPulseBox", "--uncheck", "PlotPulseBox", "--set", "F0Box=1",
                       "--curves", "-"});
  ASSERT_EQ(off.status, 0) << off.err;
  auto rows = Lines(off.out);
  for (int k = 1; k <= 1024; ++k) ASSERT_EQ(pulseField(rows[size_t(k)]), "") << "row " << k;
}

// The rows of a curves file as numbers (NaN for an empty field), and its
// comment lines.
struct TCurvesFile {
  std::vector<std::string> comments;
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;
};
TCurvesFile ReadCurves(const std::string& text) {
  TCurvesFile file;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      file.comments.push_back(line);
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (line.back() == ',') fields.emplace_back();
    if (file.header.empty()) {
      file.header = fields;
      continue;
    }
    std::vector<double> row;
    for (const std::string& f : fields)
      row.push_back(f.empty() ? NAN : std::strtod(f.c_str(), nullptr));
    file.rows.push_back(row);
  }
  return file;
}

// mag_lin is |H|, the magnitude mag_db gives in dB. A worst case writes the
// nominal run, whatever the number of runs, and the lowest and highest values
// over the runs it showed.
TEST_F(BatchMode, CurvesHoldTheMagnitudeAndTheNominalRunOfAWorstCase) {
  const std::vector<std::string> design = {"--set",        "NumPolesBox=6", "--check",
                                           "PlotPhaseBox", "--check",       "PlotGDBox"};
  auto curves = [&](std::vector<std::string> parts) {
    parts.insert(parts.begin(), design.begin(), design.end());
    parts.insert(parts.end(), {"--curves", "-"});
    RunResult r = Run(parts);
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadCurves(r.out);
  };
  const TCurvesFile listed = curves({"--check", "StdButton"});
  const TCurvesFile many = curves({"--check", "WorstButton", "--runs", "9"});
  const TCurvesFile few = curves({"--check", "WorstButton", "--runs", "2"});
  ASSERT_EQ(listed.rows.size(), size_t(NUM_GRID_POINTS));
  ASSERT_EQ(many.rows.size(), size_t(NUM_GRID_POINTS));
  ASSERT_EQ(few.rows.size(), size_t(NUM_GRID_POINTS));

  for (const auto& row : listed.rows) {
    ASSERT_EQ(row.size(), 8u);
    EXPECT_NEAR(row[3], std::pow(10.0, row[2] / 20.0), 1e-12 * row[3]) << "at " << row[1] << " Hz";
  }

  ASSERT_FALSE(many.comments.empty());
  EXPECT_EQ(many.comments[0], "# worst_case_runs,9");
  EXPECT_EQ(few.comments[0], "# worst_case_runs,2");
  const std::vector<std::string> spreadColumns = {"mag_db_min",        "mag_db_max",
                                                  "phase_deg_min",     "phase_deg_max",
                                                  "group_delay_s_min", "group_delay_s_max"};
  ASSERT_EQ(many.header.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(many.header.begin(), many.header.begin() + 8), listed.header);
  EXPECT_EQ(std::vector<std::string>(many.header.begin() + 8, many.header.end()), spreadColumns);

  double widest = 0.0;
  for (size_t k = 0; k < many.rows.size(); ++k) {
    const std::vector<double>& m = many.rows[k];
    const std::vector<double>& f = few.rows[k];
    ASSERT_EQ(m.size(), 14u);
    // The nominal run's values, to the last bit.
    for (size_t i = 0; i < 8; ++i) {
      if (std::isnan(listed.rows[k][i])) {
        EXPECT_TRUE(std::isnan(m[i])) << k << " " << i;
      } else {
        EXPECT_EQ(m[i], listed.rows[k][i]) << k << " " << listed.header[i];
      }
    }
    // Each lowest and highest value spans the nominal one (mag_db, phase_deg,
    // group_delay_s), and more runs span at least what fewer did.
    for (size_t i = 0; i < 3; ++i) {
      const double nominal = m[i == 0 ? 2 : i == 1 ? 4 : 6];
      if (std::isnan(nominal)) continue;
      EXPECT_LE(m[8 + 2 * i], nominal) << k << " " << spreadColumns[2 * i];
      EXPECT_GE(m[9 + 2 * i], nominal) << k << " " << spreadColumns[2 * i + 1];
      EXPECT_LE(m[8 + 2 * i], f[8 + 2 * i]) << k << " " << spreadColumns[2 * i];
      EXPECT_GE(m[9 + 2 * i], f[9 + 2 * i]) << k << " " << spreadColumns[2 * i + 1];
    }
    widest = std::max(widest, m[9] - m[8]);
  }
  EXPECT_GT(widest, 0.05) << "the runs should spread the magnitude";
}

TEST_F(BatchMode, BitmapSizeFollowsThePlotRectangle) {
  std::string small = dir + "/small.bmp", large = dir + "/large.bmp";
  ASSERT_EQ(Run({"--size", "800x600", "--bitmap", small}).status, 0);
  ASSERT_EQ(Run({"--size", "1200x900", "--bitmap", large}).status, 0);
  auto width = [](const std::string& b) {
    int32_t w = 0;
    std::memcpy(&w, b.data() + 18, 4);
    return w;
  };
  std::string a = ReadAll(small), b = ReadAll(large);
  ASSERT_GT(a.size(), 54u);
  ASSERT_GT(b.size(), 54u);
  EXPECT_EQ(width(b) - width(a), 400);
}

TEST_F(BatchMode, BitmapIsTheSameOnAScaledScreen) {
  // The plot is drawn at one picture pixel per pixel, whatever the screen's
  // scale; the text keeps its hinting too.
  const std::vector<std::string> args = {"--check", "WorstButton", "--runs",
                                         "5",       "--check",     "PlotPhaseBox",
                                         "--check", "PlotGDBox",   "--bitmap"};
  std::string plain = dir + "/plain.bmp", scaled = dir + "/scaled.bmp";
  std::vector<std::string> a = args, b = args;
  a.push_back(plain);
  b.push_back(scaled);
  ASSERT_EQ(Run(a).status, 0);
  Launch scaledScreen;
  scaledScreen.limit = "QT_SCALE_FACTOR=2";  // one more word for env
  ASSERT_EQ(RunWith(scaledScreen, b).status, 0);
  const std::string one = ReadAll(plain), two = ReadAll(scaled);
  ASSERT_GT(one.size(), 54u);
  EXPECT_TRUE(one == two);
}

TEST_F(BatchMode, WorstCaseRunsAreCountedOnATerminalOnly) {
  const std::vector<std::string> args = {"--runs", "5", "--check", "WorstButton", "--values", "-"};
  Launch terminal;
  terminal.stdErrOnTerminal = true;
  const RunResult shown = RunWith(terminal, args);
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Each count over the last one, the first and the last always; the line
  // ends when the runs do.
  EXPECT_NE(shown.err.find("\rWorst case: run 1 of 5"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("\rWorst case: run 5 of 5\r\n"), std::string::npos) << shown.err;
  EXPECT_NE(shown.out.find("Section 0"), std::string::npos);

  const RunResult piped = Run(args);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, shown.out);
}

struct BadDesignCase {
  const char* name;
  const char* file;
  int sizeBytes;  // 0: no file at all
};

// Names the case in test listings; gtest's default byte dump reads the padding.
static void PrintTo(const BadDesignCase& c, std::ostream* os) { *os << c.name; }

class BatchBadDesign : public BatchMode, public ::testing::WithParamInterface<BadDesignCase> {};

TEST_P(BatchBadDesign, ExitsWithThreeAndSaysWhy) {
  const BadDesignCase& c = GetParam();
  std::string path = dir + "/" + c.file;
  if (c.sizeBytes > 0) {
    FILT_STRUCT rec = Record(VCVS_LPF, 0, 4);
    rec.VersionMajor = 3;  // a newer format than this program reads
    std::vector<char> bytes(size_t(c.sizeBytes), 0);
    std::memcpy(bytes.data(), &rec, std::min(sizeof rec, bytes.size()));
    WriteDesign(c.file, bytes.data(), bytes.size());
  }
  RunResult r = Run({path, "--values", "-"});
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.err.empty());
  EXPECT_TRUE(r.out.empty()) << "no values for a design that did not open";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchBadDesign,
    ::testing::Values(BadDesignCase{"Missing", "nothere.kv_opamp", 0},
                      BadDesignCase{"WrongExtension", "design.KV_OPAMP", FILT_STRUCT_SIZE},
                      BadDesignCase{"NewerVersion", "newer.kv_opamp", FILT_STRUCT_SIZE}),
    [](const auto& info) { return std::string(info.param.name); });

// A design file that is there but no plain file is named for what it is;
// a link to a design opens it.
TEST_F(BatchMode, DesignThatIsNoPlainFileSaysWhatItIs) {
  WriteDesign("real.kv_opamp", Record(VCVS_LPF, 0, 4));
  ASSERT_EQ(mkdir((dir + "/folder.kv_opamp").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir + "/pipe.kv_opamp").c_str(), 0644), 0);
  ASSERT_EQ(symlink("loop2.kv_opamp", (dir + "/loop.kv_opamp").c_str()), 0);
  ASSERT_EQ(symlink("loop.kv_opamp", (dir + "/loop2.kv_opamp").c_str()), 0);
  ASSERT_EQ(symlink("real.kv_opamp", (dir + "/link.kv_opamp").c_str()), 0);
  struct Case {
    const char* file;
    const char* said;  // before the path; nullptr: the design opens
  };
  const Case cases[] = {
      {"folder.kv_opamp", "veltrane: the design file is a folder: "},
      {"pipe.kv_opamp", "veltrane: the design file is not a regular file: "},
      {"loop.kv_opamp",
       "veltrane: the design file is not a regular file (a loop of symbolic links): "},
      {"missing.kv_opamp", ": This file doesn't exist. \\n\\n"},
      {"link.kv_opamp", nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    const RunResult r = Run({path, "--values", "-"});
    if (!c.said) {
      EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
      ExpectValuesShape(r.out, 2);
      continue;
    }
    EXPECT_EQ(r.status, 3) << c.file;
    EXPECT_NE(r.err.find(c.said + path), std::string::npos) << c.file << ": " << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << c.file << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.file;
  }
}

TEST_F(BatchMode, MessagesAreOneLineEach) {
  // The missing-file message has two newlines in its text.
  RunResult r = Run({dir + "/nothere.kv_opamp"});
  EXPECT_EQ(r.status, 3);
  // "Caption: text" per message; a newline inside a text is written as \n.
  auto lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find(": This file doesn't exist. \\n\\n"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("nothere.kv_opamp"), std::string::npos) << lines[0];
}

TEST_F(BatchMode, RelativeNamesAreTakenFromTheCurrentFolder) {
  WriteDesign("rel.kv_opamp", Record(MFB_HPF, 1, 5));
  RunResult r = Run({"rel.kv_opamp", "--values", "values.txt"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectValuesShape(ReadAll(dir + "/values.txt"), 3);
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

static void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class BatchUsage : public BatchMode, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BatchUsage, BadCommandLineExitsWithTwoAndUsage) {
  RunResult r = Run(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage: veltrane --batch"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchUsage,
                         ::testing::Values(UsageCase{"UnknownOption", {"--frobnicate"}},
                                           UsageCase{"MissingValue", {"--values"}},
                                           UsageCase{"BadSweep", {"--sweep", "9"}},
                                           UsageCase{"BadSize", {"--size", "12"}},
                                           UsageCase{"UnknownBox", {"--set", "NoSuchBox=1"}},
                                           UsageCase{"UnknownCheck", {"--check", "NoSuchButton"}},
                                           UsageCase{"UnknownUpDown", {"--up", "NoSuchUpDown"}},
                                           UsageCase{"NoClicks", {"--down", "C1UpDown:0"}},
                                           UsageCase{"TooManyClicks", {"--up", "C1UpDown:1001"}},
                                           UsageCase{"TwoDesigns", {"a.kv_opamp", "b.kv_opamp"}},
                                           // An empty name matches no control, not the first
                                           // one without a name.
                                           UsageCase{"EmptyBoxName", {"--set", "=5"}},
                                           UsageCase{"EmptyCheckName", {"--check", ""}},
                                           UsageCase{"EmptyUncheckName", {"--uncheck", ""}},
                                           UsageCase{"EmptyUpDownName", {"--up", ":2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchMode, HelpAndVersion) {
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--curves"), std::string::npos);
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("Version 2.2"), std::string::npos);
}

TEST_F(BatchMode, DoesNotWriteTheSettingsFile) {
  std::string settings = std::string(VELTRANE_EXE);
  settings = settings.substr(0, settings.rfind('/')) + "/Settings.txt";
  struct stat before {};
  bool existed = stat(settings.c_str(), &before) == 0;
  ASSERT_EQ(Run({"--values", "-"}).status, 0);
  struct stat after {};
  bool exists = stat(settings.c_str(), &after) == 0;
  EXPECT_EQ(existed, exists);
  if (existed && exists) {
    EXPECT_EQ(before.st_mtime, after.st_mtime);
  }
}

namespace {

// "--std-errors" prints the table of the window; the option changes the
// values listed, and without it they are those of independent rounding.
TEST_F(BatchMode, StandardValueErrorsTable) {
  const std::vector<std::string> standard = {
      "--check", "StdButton", "--check", "FivePercentResistorButton", "--set", "FilterGainBox=6"};
  std::vector<std::string> args = standard;
  args.insert(args.end(), {"--values", dir + "/alone.txt", "--std-errors", "-"});
  RunResult alone = Run(args);
  ASSERT_EQ(alone.status, 0) << alone.err;
  auto rows = Lines(alone.out);
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[0].rfind("Resistor series E24 (5 %)", 0), 0u) << rows[0];
  EXPECT_EQ(rows.back().rfind("Worst section: ", 0), 0u) << rows.back();
  EXPECT_NE(alone.out.find("\r\n"), std::string::npos);

  args = standard;
  args.insert(args.end(), {"--check", "JointStdValuesMenu", "--values", dir + "/together.txt",
                           "--std-errors", dir + "/errors.txt"});
  RunResult together = Run(args);
  ASSERT_EQ(together.status, 0) << together.err;
  EXPECT_EQ(ReadAll(dir + "/errors.txt"), alone.out) << "the table shows both sets either way";
  EXPECT_NE(ReadAll(dir + "/together.txt"), ReadAll(dir + "/alone.txt"));
}

}  // namespace

// An output that cannot be written whole leaves the old file as it was: the
// new content goes to a temporary file first, as the window's saves do.
TEST_F(BatchMode, FullDiskKeepsTheOldCurvesAndValues) {
  const std::string csv = dir + "/old.csv", values = dir + "/old.txt";
  ASSERT_EQ(Run({"--curves", csv, "--values", values}).status, 0);
  const std::string oldCsv = ReadAll(csv), oldValues = ReadAll(values);
  ASSERT_GT(oldCsv.size(), 65536u);
  ASSERT_GT(oldValues.size(), 200u);
  const std::vector<std::string> before = FolderEntries();

  struct Case {
    const char* option;
    std::string path;
    const char* limit;
    const std::string* old;
  };
  const Case cases[] = {{"--curves", csv, "prlimit --fsize=65536", &oldCsv},
                        {"--values", values, "prlimit --fsize=200", &oldValues}};
  for (const Case& c : cases) {
    Launch how;
    how.limit = c.limit;
    RunResult r = RunWith(how, {"--set", "F0Box=2", c.option, c.path});
    EXPECT_EQ(r.status, 1) << c.option;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(c.path), *c.old) << c.option << ": the old file is cut";
    EXPECT_EQ(FolderEntries(), before) << c.option << ": a temporary file is left";
  }
}

// Standard output is checked on every write and at the last flush.
TEST_F(BatchMode, FailedStandardOutputExitsWithOne) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Launch how;
  };
  const Case cases[] = {
      {"CurvesToAFullDevice", {"--curves", "-"}, {"", "/dev/full"}},
      {"ValuesToAFullDevice", {"--values", "-"}, {"", "/dev/full"}},
      {"CurvesToASmallDisk", {"--curves", "-"}, {"prlimit --fsize=65536", dir + "/cut.csv"}},
      {"HelpToAFullDevice", {"--help"}, {"", "/dev/full"}},
      {"VersionToAFullDevice", {"--version"}, {"", "/dev/full"}},
      {"StdErrorsToAFullDevice", {"--std-errors", "-"}, {"", "/dev/full"}},
      {"NoiseToAFullDevice", {"--noise", "-"}, {"", "/dev/full"}},
      {"SpiceToAFullDevice", {"--spice", "-"}, {"", "/dev/full"}},
  };
  for (const Case& c : cases) {
    RunResult r = RunWith(c.how, c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << c.name << ": " << r.err;
  }
}

// A reader that stops early (| head) ends the run the usual quiet way.
TEST_F(BatchMode, ClosedPipeEndsQuietly) {
  const std::string cmd = "env HOME=" + Quote(dir) + " XDG_RUNTIME_DIR=" + Quote(dir) +
                          " QT_QPA_PLATFORM=offscreen " + Quote(VELTRANE_EXE) +
                          " --batch --no-settings --curves - 2>" + Quote(dir + "/stderr") +
                          " | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}";
  int raw = std::system(("bash -c " + Quote(cmd)).c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGPIPE);
  EXPECT_EQ(ReadAll(dir + "/stderr"), "Settings: none (first-start state)\n");
}

// Every output of a batch run, when it cannot be written: a full disk, a
// folder that is not there, a read-only folder. The run exits with 1 and names
// the output, and the file that was there stays as it was. A read-only folder
// stops no root: as root, ctest reruns these as another user.
struct OutputCase {
  const char* name;
  const char* option;
  const char* file;
  const char* what;    // as "cannot write WHAT to PATH" names it
  bool windowMessage;  // written by the window's command, whose own message comes first
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

const OutputCase kOutputs[] = {
    {"Values", "--values", "values.txt", "the circuit values", false},
    {"Curves", "--curves", "curves.csv", "the curves", false},
    {"StdErrors", "--std-errors", "errors.txt", "the standard value errors", false},
    {"Noise", "--noise", "noise.csv", "the noise", false},
    {"Spice", "--spice", "filter.cir", "the SPICE netlist", false},
    {"Bitmap", "--bitmap", "plot.bmp", "the plot bitmap", true},
    {"DesignSave", "--save", "design.kv_opamp", "the design file", true},
};

class BatchOutputFailure : public BatchMode, public ::testing::WithParamInterface<OutputCase> {
 protected:
  void TearDown() override {
    chmod(Folder().c_str(), 0755);  // else its files outlive the test
    BatchMode::TearDown();
  }
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Folder() const { return dir + "/out"; }
  // A whole file as the program writes it, in the folder made for it.
  std::string WriteOldFile() {
    const std::string path = Folder() + "/" + GetParam().file;
    if (!std::filesystem::exists(Folder())) mkdir(Folder().c_str(), 0755);
    RunResult r = Write({}, "2", path);
    EXPECT_EQ(r.status, 0) << r.err;
    return path;
  }
  // Standard values, so that the error table has rows; F0 as given. Standard
  // error is a file under the same size limit: the short settings line.
  RunResult Write(const Launch& how, const std::string& f0, const std::string& path) {
    return RunWith(how, {"--no-settings", "--check", "StdButton", "--set", "F0Box=" + f0,
                         GetParam().option, path});
  }
  void ExpectFailed(const RunResult& r, const std::string& path, const char* fault) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(r.status, 1) << fault;
    EXPECT_NE(r.err.find(std::string("cannot write ") + c.what + " to " + path), std::string::npos)
        << fault << ": " << r.err;
    if (c.windowMessage) {
      EXPECT_NE(r.err.find("Save File operation failed."), std::string::npos)
          << fault << ": " << r.err;
    }
  }
};

TEST_P(BatchOutputFailure, FullDiskOrMissingFolderExitsWithOne) {
  const std::string path = WriteOldFile();
  const std::string old = ReadAll(path);
  ASSERT_GT(old.size(), 100u);
  const std::vector<std::string> before = Entries(Folder());

  // The new file (another F0) is cut at half the old one's size.
  Launch full;
  full.limit = "prlimit --fsize=" + std::to_string(old.size() / 2);
  ExpectFailed(Write(full, "3", path), path, "full disk");
  EXPECT_EQ(ReadAll(path), old) << "full disk";
  EXPECT_EQ(Entries(Folder()), before) << "full disk";

  const std::string missing = dir + "/missing/" + GetParam().file;
  ExpectFailed(Write({}, "3", missing), missing, "missing folder");
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
}

TEST_P(BatchOutputFailure, ReadOnlyFolderExitsWithOne) {
  ASSERT_EQ(mkdir(Folder().c_str(), 0555), 0);
  if (access(Folder().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user may write a read-only folder (root); ctest reruns it as another";
  }
  ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
  const std::string path = WriteOldFile();
  const std::string old = ReadAll(path);
  const std::vector<std::string> before = Entries(Folder());
  ASSERT_EQ(chmod(Folder().c_str(), 0555), 0);
  ExpectFailed(Write({}, "3", path), path, "read-only folder");
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(Entries(Folder()), before);
}

// A folder, or a name that ends like one, is no file: nothing is written in
// it, beside it or under a name made from it.
TEST_P(BatchOutputFailure, FolderNameExitsWithOne) {
  const OutputCase& c = GetParam();
  ASSERT_EQ(mkdir(Folder().c_str(), 0755), 0);
  auto testFolder = [&] {
    std::vector<std::string> names = FolderEntries();
    std::erase_if(names, [](const std::string& n) { return n == "stdout" || n == "stderr"; });
    return names;
  };
  const std::vector<std::string> before = testFolder();
  for (const std::string& path : {Folder(), Folder() + "/", dir + "/missing/"}) {
    const RunResult r = Write({}, "3", path);
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(
        r.err.find(std::string("cannot write ") + c.what + " to " + path + ": that names a folder"),
        std::string::npos)
        << path << ": " << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << path << ": refused before anything was tried";
    EXPECT_TRUE(Entries(Folder()).empty()) << path;
    EXPECT_EQ(testFolder(), before) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, BatchOutputFailure, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A script names the file it wants: the design and the bitmap go to that
// name, without an extension added.
TEST_F(BatchMode, SaveAndBitmapWriteTheNameAsGiven) {
  struct Case {
    const char* option;
    const char* name;
    bool (*holds)(const std::string& bytes);
  };
  const Case cases[] = {
      {"--save", "design", [](const std::string& b) { return b.size() == FILT_STRUCT_SIZE; }},
      {"--bitmap", "plot", [](const std::string& b) { return b.rfind("BM", 0) == 0; }},
  };
  for (const Case& c : cases) {
    const std::string folder = dir + "/" + (c.option + 2);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const RunResult r = Run({c.option, folder + "/" + c.name});
    EXPECT_EQ(r.status, 0) << c.option << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.option;
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      written.push_back(e.path().filename().string());
    }
    EXPECT_EQ(written, std::vector<std::string>{c.name}) << c.option;
    EXPECT_TRUE(c.holds(ReadAll(folder + "/" + c.name))) << c.option;
  }
}

// Outputs that are no plain file are written where they are, not replaced.
TEST_F(BatchMode, DeviceOutputsAreWrittenInPlace) {
  RunResult r = Run({"--values", "/dev/null", "--curves", "/dev/stdout"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 1027u);
}

// A copy of the program in a folder of its own, so that a settings file
// written beside it is this test's alone.
class BatchOwnProgram : public BatchMode {
 protected:
  void SetUp() override {
    BatchMode::SetUp();
    const std::filesystem::path real(VELTRANE_EXE);
    programDir = dir + "/program";
    std::filesystem::create_directory(programDir);
    exe = programDir + "/veltrane";
    std::filesystem::copy_file(real, exe);
    std::filesystem::create_directory_symlink(real.parent_path() / "RunTime Files",
                                              programDir + "/RunTime Files");
  }
  std::string programDir, exe;
};

TEST_F(BatchOwnProgram, ExitMenuDoesNotWriteTheSettingsFile) {
  const std::string design = WriteDesign("x.kv_opamp", Record(VCVS_LPF, 0, 4));
  Launch how;
  how.exe = exe;
  RunResult r = RunWith(how, {design, "--check", "ExitMenu", "--values", "/dev/null"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(programDir + "/Settings.txt"));

  // Nor is one there changed.
  const std::string settings =
      "1 , Version 2.2 , Version String\r\n10 , x , Sampling Frequency\r\n"
      "12 , 20 , Plot Threshold\r\n30 , 0 , Mouse Read Out Menu\r\n"
      "50 ,  , Previous File\r\n";
  std::ofstream(programDir + "/Settings.txt", std::ios::binary) << settings;
  r = RunWith(how, {design, "--check", "ExitMenu", "--values", "/dev/null"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(programDir + "/Settings.txt"), settings);
}

// The settings file a run reads is the program's own by default, a named one
// with --settings, none with --no-settings; the first line of standard error
// names it, and no run writes one. A settings file with "Single-Pole Op Amp
// Model" ticked changes the curves of a real op amp.
TEST_F(BatchOwnProgram, SettingsFileReadIsChosenAndNamed) {
  TSettings ticked;
  ticked.VersionText = "Version 2.2";
  ticked.ThresholdText = "20";
  ticked.SinglePoleOpAmp = true;
  TSettings plain = ticked;
  plain.SinglePoleOpAmp = false;
  const std::string own = programDir + "/Settings.txt";
  const std::string other = dir + "/other settings.txt";
  Launch how;
  how.exe = exe;
  const std::vector<std::string> curves = {"--uncheck", "IdealOpAmpCheckBox", "--gbw",
                                           "1",         "--curves",           "-"};
  auto with = [&](std::vector<std::string> first) {
    first.insert(first.end(), curves.begin(), curves.end());
    RunResult r = RunWith(how, first);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r;
  };

  const RunResult fresh = with({});
  EXPECT_EQ(fresh.settingsLine, "Settings: none (" + own + " does not exist; first-start state)");

  std::ofstream(own, std::ios::binary) << SettingsText(ticked);
  const RunResult ownTicked = with({});
  EXPECT_EQ(ownTicked.settingsLine, "Settings: " + own);
  EXPECT_NE(ownTicked.out, fresh.out) << "the ticked model is not read";

  const RunResult none = with({"--no-settings"});
  EXPECT_EQ(none.settingsLine, "Settings: none (first-start state)");
  EXPECT_EQ(none.out, fresh.out);

  std::ofstream(other, std::ios::binary) << SettingsText(plain);
  const RunResult named = with({"--settings", other});
  EXPECT_EQ(named.settingsLine, "Settings: " + other);
  EXPECT_EQ(named.out, fresh.out) << "the program's own file is read instead";

  std::ofstream(other, std::ios::binary) << SettingsText(ticked);
  std::filesystem::remove(own);
  EXPECT_EQ(with({"--settings", other}).out, ownTicked.out);
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_EQ(ReadAll(other), SettingsText(ticked));
}

// A settings file named on the command line that cannot be read as it stands
// ends the run before anything is computed, with the reason; so does asking
// for two settings choices.
TEST_F(BatchMode, NamedSettingsFileThatCannotBeReadIsABadCommandLine) {
  const std::string folder = dir + "/Documents";
  const std::string shortFile = dir + "/short.txt";
  std::ofstream(shortFile, std::ios::binary) << "1 , Version 2.2 , Version String\r\n";
  const std::string unknown = dir + "/unknown.txt";
  std::ofstream(unknown, std::ios::binary)
      << "1 , a , x\r\n10 , b , x\r\n12 , 20 , x\r\n30 , 0 , x\r\n99 , 1 , x\r\n";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--settings", dir + "/missing.txt"},
       "veltrane: the settings file " + dir + "/missing.txt does not exist"},
      {{"--settings", folder}, "veltrane: the settings file " + folder + " is a folder"},
      {{"--settings", shortFile},
       "veltrane: the settings file " + shortFile + " has 1 lines, fewer than five"},
      {{"--settings", unknown},
       "veltrane: the settings file " + unknown + " line 5 has the unknown identifier \"99\""},
      {{"--settings", unknown, "--no-settings"}, "one --settings FILE or --no-settings only"},
      {{"--no-settings", "--no-settings"}, "one --settings FILE or --no-settings only"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--values", "-"});
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.said;
  }
}

// Capacitors outside what the entry reaches are refused like an unknown
// circuit type: the listing never shows negative or absurd parts from them.
TEST_F(BatchMode, DesignCapacitorOutsideTheEntryRangeIsRefused) {
  for (double c : {-1e-9, 1e-30, 0.0, std::nan(""), 2e-5}) {
    FILT_STRUCT rec = Record(VCVS_LPF, 0, 4);
    rec.C1Value[1] = c;
    RunResult r = Run({WriteDesign("bad.kv_opamp", rec), "--values", "-"});
    EXPECT_EQ(r.status, 3) << c;
    EXPECT_NE(r.err.find("incompatibility"), std::string::npos) << c << ": " << r.err;
    EXPECT_EQ(r.out, "") << c;
  }
  FILT_STRUCT rec = Record(VCVS_LPF, 0, 4);
  rec.C1Value[1] = 1e-12;
  rec.C2Value[1] = 1e-5;
  RunResult r = Run({WriteDesign("ends.kv_opamp", rec), "--values", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// The listing keeps the values the formulas give; standard error names the
// sections that cannot be built, and the run still succeeds.
TEST_F(BatchMode, SectionsThatCannotBeBuiltAreNamedOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    const char* listed;
    const char* why;
  };
  const Case cases[] = {
      {{"--check", "VCVSBandPass", "--set", "NumPolesBox=1", "--set", "F0Box=1", "--set",
        "BandWidthBox=100"},
       "R2 = -32.8 k",
       "Section 0 cannot be built: R2 negative (the bandwidth is too wide for the centre "
       "frequency)."},
      {{"--check", "MFBBandPass", "--set", "NumPolesBox=1", "--set", "F0Box=1", "--set",
        "BandWidthBox=1000"},
       "R2 = -194 k",
       "Section 0 cannot be built: R2 negative"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--values", "-"});
    RunResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.listed), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cannot be built"), std::string::npos) << "the values text is changed";
    EXPECT_NE(r.err.find(std::string("veltrane: ") + c.why), std::string::npos) << r.err;
  }
  RunResult plain = Run({"--values", "-"});
  EXPECT_EQ(plain.err, "") << "a buildable design gets no word";
}

// Every corrected entry is said once on standard error, from the design file
// as from the command line; with --strict the run then ends with 4, after
// writing the outputs as it would without; a section that cannot be built
// does the same. Without --strict the status stays 0. An entry at its limit
// is no correction.
TEST_F(BatchMode, CorrectionsAreSaidAndFailAStrictRun) {
  FILT_STRUCT cheb = Record(VCVS_LPF, CHEBYSHEV, 20);
  cheb.Ripple = 2.0;
  const std::string chebFile = WriteDesign("cheb20.kv_opamp", cheb);
  TSettings noisy;
  noisy.ThresholdText = "20";
  noisy.NoiseTexts[0] = "5000";  // nV/sqrt(Hz)
  const std::string noisyFile = dir + "/noisy.txt";
  std::ofstream(noisyFile, std::ios::binary) << SettingsText(noisy);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* said;  // nullptr: nothing to say
  };
  const Case cases[] = {
      {"ripple from the file",
       {chebFile},
       "RippleBox: 2.000 is above 0.100 at 20 poles; 0.100 used"},
      {"ripple typed",
       {"--check", "ChebyshevMenu", "--set", "NumPolesBox=20", "--set", "RippleBox=2"},
       "RippleBox: 2 is above 0.100 at 20 poles; 0.100 used"},
      {"bandwidth",
       {"--check", "VCVSBandPass", "--set", "BandWidthBox=0.002"},
       "BandWidthBox: 0.002 is below 0.010; 0.010 used"},
      {"poles",
       {"--set", "NumPolesBox=25"},
       "NumPolesBox: 25 is above 20 for the VCVS Low Pass; 20 used"},
      {"three clicks past the limit",
       {"--set", "NumPolesBox=20", "--up", "NumPolesUpDown:3"},
       "NumPolesBox: 21 is above 20 for the VCVS Low Pass; 20 used"},
      {"an arrow on a corrected entry",
       {"--set", "NumPolesBox=25", "--down", "NumPolesUpDown"},
       "NumPolesBox: 25 is above 20 for the VCVS Low Pass; 20 used"},
      {"a noise box from the settings file",
       {"--settings", noisyFile},
       "NoiseEnBox: 5000 is above 1000.0; 1000.0 used"},
      {"runs",
       {"--check", "WorstButton", "--runs", "1001"},
       "WorstCaseMaxBox: 1001 is above 1000; 1000 used"},
      {"op-amp bandwidth",
       {"--uncheck", "IdealOpAmpCheckBox", "--gbw", "0.0009"},
       "GainBWBox: 0.0009 is below 0.001; 0.001 used"},
      {"a section that cannot be built",
       {"--check", "VCVSBandPass", "--set", "NumPolesBox=1", "--set", "F0Box=1", "--set",
        "BandWidthBox=100"},
       "veltrane: Section 0 cannot be built: R2 negative"},
      {"poles, ripple and gain at their limits",
       {"--set", "NumPolesBox=20", "--set", "RippleBox=2", "--set", "FilterGainBox=20"},
       nullptr},
      {"frequency, op amp and runs at their limits",
       {"--set", "F0Box=.001", "--uncheck", "IdealOpAmpCheckBox", "--gbw", "0.001", "--ro", "1.0E4",
        "--check", "WorstButton", "--runs", "1000"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> plainArgs = c.args, strictArgs = c.args;
    plainArgs.insert(plainArgs.end(), {"--values", dir + "/plain.txt"});
    strictArgs.insert(strictArgs.end(), {"--strict", "--values", dir + "/strict.txt"});
    const RunResult plain = Run(plainArgs);
    const RunResult strict = Run(strictArgs);
    EXPECT_EQ(plain.status, 0) << plain.err;
    if (c.said == nullptr) {
      EXPECT_EQ(plain.err, "");
      EXPECT_EQ(strict.status, 0) << strict.err;
      EXPECT_EQ(strict.err, "");
    } else {
      const auto lines = Lines(plain.err);
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l.rfind(c.said, 0) == 0; }),
                1)
          << plain.err;
      EXPECT_EQ(strict.status, 4) << strict.err;
      EXPECT_NE(strict.err.find(c.said), std::string::npos) << strict.err;
    }
    const std::string values = ReadAll(dir + "/plain.txt");
    EXPECT_NE(values.find("Section 0"), std::string::npos);
    EXPECT_EQ(ReadAll(dir + "/strict.txt"), values) << "the outputs are written all the same";
  }
  // An output that cannot be written says more than a correction.
  RunResult r = Run({"--strict", "--set", "NumPolesBox=25", "--values", dir + "/no/such/x.txt"});
  EXPECT_EQ(r.status, 1) << r.err;
}

// The noise CSV of the fresh-start design: a row per grid point, every
// output density positive, and the band's total within the sweep's; each
// total is the rows' output density integrated over its own range.
TEST_F(BatchMode, NoiseCsvToStandardOutput) {
  RunResult r = Run({"--noise", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 1027u);
  // The fresh start has "Ideal Op Amp" checked: only the resistors count.
  EXPECT_EQ(rows[0].rfind("index,freq_hz,out_nv_rthz,in_nv_rthz,R1_0,", 0), 0u) << rows[0];
  EXPECT_EQ(rows[0].find("op amp"), std::string::npos) << rows[0];
  for (size_t k = 1; k <= 1024; ++k) {
    const std::string& row = rows[k];
    const size_t second = row.find(',', row.find(',') + 1);
    ASSERT_NE(second, std::string::npos);
    const double out = std::strtod(row.c_str() + second + 1, nullptr);
    ASSERT_TRUE(out > 0.1 && out < 1e4) << row;
  }
  ASSERT_EQ(rows[1025].rfind("# sweep_noise_v_rms,", 0), 0u);
  ASSERT_EQ(rows[1026].rfind("# band_noise_v_rms,", 0), 0u);
  const double sweep = std::strtod(rows[1025].c_str() + 20, nullptr);
  const double band = std::strtod(rows[1026].c_str() + 19, nullptr);
  EXPECT_GT(band, 0.0);
  EXPECT_LE(band, sweep);

  // The band row ends with its edges (the low pass: the sweep's start to F0).
  const std::string& bandRow = rows[1026];
  const size_t hiComma = bandRow.rfind(','), loComma = bandRow.rfind(',', hiComma - 1);
  const double lo = std::strtod(bandRow.c_str() + loComma + 1, nullptr);
  const double hi = std::strtod(bandRow.c_str() + hiComma + 1, nullptr);
  ASSERT_LT(lo, hi);
  std::vector<double> freq, density;
  for (size_t k = 1; k <= 1024; ++k) {
    const char* p = rows[k].c_str() + rows[k].find(',') + 1;
    char* end = nullptr;
    freq.push_back(std::strtod(p, &end));
    density.push_back(1e-9 * std::strtod(end + 1, nullptr));
  }
  // The trapezoids of the density squared over the grid steps inside [from, to].
  auto rms = [&](double from, double to) {
    double power = 0.0;
    for (size_t k = 1; k < freq.size(); ++k)
      if (freq[k - 1] >= from && freq[k] <= to)
        power += 0.5 * (density[k] * density[k] + density[k - 1] * density[k - 1]) *
                 (freq[k] - freq[k - 1]);
    return std::sqrt(power);
  };
  EXPECT_NEAR(rms(lo, 1e300), sweep, 0.01 * sweep);
  EXPECT_NEAR(rms(lo, hi), band, 0.01 * band);
}

// --spice writes the op amps' noise sources and the temperature only when the
// noise is asked for (--noise) or shown (the Noise plot option), with the
// component window's figures; the fresh start's ideal op amps are noiseless.
TEST_F(BatchMode, SpiceNetlistCarriesNoiseSourcesWithNoise) {
  struct Case {
    std::vector<std::string> args;
    const char* temp;  // the .temp line, or nullptr for none
    bool sources, flicker;
  };
  const Case cases[] = {
      {{}, nullptr, false, false},
      {{"--noise", "n.csv"}, "\r\n.temp 25\r\n", false, false},
      {{"--uncheck", "IdealOpAmpCheckBox", "--set", "NoiseEnCornerBox=100"}, nullptr, false, false},
      {{"--uncheck", "IdealOpAmpCheckBox", "--noise", "n.csv"}, "\r\n.temp 25\r\n", true, false},
      {{"--uncheck", "IdealOpAmpCheckBox", "--check", "PlotNoiseBox", "--set",
        "NoiseEnCornerBox=100", "--set", "NoiseTempBox=40"},
       "\r\n.temp 40\r\n",
       true,
       true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--spice", "-"});
    RunResult r = Run(args, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string what = args.size() > 2 ? args[args.size() - 3] : args[0];
    EXPECT_EQ(r.out.find(".temp") != std::string::npos, c.temp != nullptr) << what;
    if (c.temp) {
      EXPECT_NE(r.out.find(c.temp), std::string::npos) << what;
    }
    EXPECT_EQ(r.out.find(".model FLICKER_E R (kf=") != std::string::npos, c.flicker) << what;
    EXPECT_EQ(r.out.find("\r\nRNE nE 0 ") != std::string::npos, c.sources) << args[0];
  }
}

// An exception that breaks a run off fails it, after its message, and
// nothing is written: a script must not take it for a finished run.
TEST_F(BatchMode, RunBrokenOffByAnExceptionExitsWithOne) {
  Launch how;
  how.limit = "VELTRANE_TEST_BATCH_THROW=1";  // one more word for env
  const RunResult r = RunWith(how, {"--values", dir + "/values.txt"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("std::bad_alloc"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/values.txt"));
}

// The plot's size either side of its limit: up to 16384 pixels a side is
// taken as given (the bitmap grows with it), beyond is a usage error.
TEST_F(BatchMode, SizeIsLimitedTo16384PixelsASide) {
  auto width = [&](const std::string& size) {
    const std::string bmp = dir + "/" + size + ".bmp";
    const RunResult r = Run({"--size", size, "--bitmap", bmp});
    EXPECT_EQ(r.status, 0) << size << ": " << r.err;
    const std::string b = ReadAll(bmp);
    int32_t w = 0;
    if (b.size() > 54) std::memcpy(&w, b.data() + 18, 4);
    return w;
  };
  EXPECT_EQ(width("16384x200") - width("16383x200"), 1);
  EXPECT_GT(width("200x16384"), 0);
  for (const char* size : {"16385x200", "200x16385"}) {
    const RunResult r = Run({"--size", size, "--values", "-"});
    EXPECT_EQ(r.status, 2) << size;
    EXPECT_NE(r.err.find("--size needs WxH, each 200..16384 pixels"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << size;
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_TEST_ASAN 1
#endif
#endif

// Under an address-space limit of 600 MB a 16384-pixel picture (1 GiB) cannot
// be had, a 10000-pixel one (400 MB) just can, and its copies cannot: each
// run ends in the program's message or in its results, never in a crash. The
// values do not need the picture and are written all the same.
TEST_F(BatchMode, PictureThatCannotBeAllocatedEndsInTheMessage) {
#ifdef VELTRANE_TEST_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  const std::string message = "Error: Memory not Allocated: the plot cannot be drawn.";
  const std::string values = dir + "/values.txt", bmp = dir + "/plot.bmp";
  Launch limited;
  limited.limit = "prlimit --as=614400000";
  struct Case {
    const char* size;
    bool bitmap;
    bool pictureFails;  // else it may fail or not, with what else the program holds
  };
  const Case cases[] = {{"16384x16384", false, true},
                        {"16384x16384", true, true},
                        {"10000x10000", false, false},
                        {"10000x10000", true, false}};
  for (const Case& c : cases) {
    std::filesystem::remove(values);
    std::vector<std::string> args = {"--size", c.size, "--values", values};
    if (c.bitmap) args.insert(args.end(), {"--bitmap", bmp});
    const RunResult r = RunWith(limited, args);
    const std::string what = std::string(c.size) + (c.bitmap ? " with the bitmap" : "");
    EXPECT_TRUE(r.status == 0 || r.status == 1) << what << ": ended by a signal, " << r.status;
    const size_t at = r.err.find(message);
    const bool said = at != std::string::npos;
    EXPECT_TRUE(said || !c.pictureFails) << what << ": " << r.err;
    EXPECT_TRUE(!said || at == r.err.rfind(message)) << what << ": said more than once";
    EXPECT_EQ(r.status, said || c.bitmap ? 1 : 0) << what << ": " << r.err;
    if (c.bitmap) {
      EXPECT_NE(r.err.find("cannot write the plot bitmap to " + bmp), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(bmp)) << what;
    }
    ExpectValuesShape(ReadAll(values), 2);
  }
}

// A system that starts no more threads (each would need a 4 GB stack under a
// 3 GB limit) leaves the grid points to the program's own thread: the same
// results, no word.
TEST_F(BatchMode, PointWorkersThatCannotStartLeaveTheirShare) {
#ifdef VELTRANE_TEST_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  const std::vector<std::string> args = {"--check", "WorstButton", "--runs", "5", "--curves", "-"};
  const RunResult plain = Run(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  Launch limited;
  limited.limit = "prlimit --stack=4294967296 --as=3221225472";
  const RunResult r = RunWith(limited, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == plain.out) << "other curves on one thread";
}

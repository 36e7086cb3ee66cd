// Seed inputs of the fuzz targets (tests/fuzz/), written into the folder that
// VELTRANE_FUZZ_SEED_DIR names (scripts/fuzz.sh), else into a temporary one.
// Each seed is checked to be an input its reader takes whole, so that fuzzing
// starts inside every reader rather than at its first refusal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CircuitTraits.h"
#include "core/DesignState.h"
#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "core/StringCopyWarning.h"
#include "io/Filesaveread.h"
#include "io/Settings.h"

namespace fs = std::filesystem;

namespace {

// Goes into the records and into the compatibility check alike, so the two titles agree.
const char* const TITLE = "Corvella Veltrane";

class FuzzSeeds : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder named by the environment is kept after the run, as the fuzz targets need its
    // contents.
    if (const char* dir = std::getenv("VELTRANE_FUZZ_SEED_DIR")) {
      root = dir;
    } else {
      char pattern[] = "/tmp/veltrane-seeds-XXXXXX";
      // mkdtemp overwrites the X's in place, so pattern must be a writable array and is read only
      // after the call.
      ASSERT_NE(mkdtemp(pattern), nullptr);
      root = pattern;
      temporary = true;
    }
    // Collects messages, so a test can assert that reading raised none. It captures this and is
    // removed in TearDown.
    SetMessageSink(
        [this](const std::string& text, const std::string&) { messages.push_back(text); });
  }
  void TearDown() override {
    SetMessageSink(nullptr);
    // Without the flag, the seeds just written for the fuzz run would be deleted here.
    if (temporary) fs::remove_all(root);
  }

  // The target is a subfolder, made on first use. Binary mode keeps the bytes as given, and the
  // unnamed stream closes at the end of the statement, so the file is complete on return.
  void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(root / target);
    std::ofstream(root / target / name, std::ios::binary) << bytes;
  }

  // A design file for every target that reads one: the window's, the
  // engine's record check, and the engine's pass, which also gets a whole
  // record with the byte after it that turns every further path on.
  void WriteDesign(const std::string& name, const std::string& bytes) {
    Write("design_file", name, bytes);
    Write("design_record", name, bytes);
    Write("design_pass", name, bytes);
    // The legacy record is shorter and so gets no such variant.
    if (bytes.size() == sizeof(FILT_STRUCT)) Write("design_pass", name + "-all", bytes + '\x0f');
  }

  fs::path root;
  bool temporary = false;
  std::vector<std::string> messages;
};

// Builds a plausible record whose mode and op-amp flag vary with circuit and response, so the
// seeds differ in more than their type numbers.
FILT_STRUCT Record(int circuit, int response, int poles) {
  FILT_STRUCT rec{};
  SetFieldTextUtf8(rec.Title, TITLE);
  rec.VersionMajor = 2;
  rec.VersionMinor = 2;
  rec.StructSize = FILT_STRUCT_SIZE;
  rec.ResponseType = response;
  rec.CircuitType = circuit;
  rec.NumPoles = poles;
  // Band circuits take one section per pole; the others take one per pole pair, rounded up: 5
  // poles give 5 sections or 3.
  rec.NumSections = IsBandKind(static_cast<CircuitType>(circuit)) ? poles : (poles + 1) / 2;
  rec.F0 = 2000.0;
  rec.BandWidth = 500.0;
  rec.Ripple = 0.5;
  rec.Gamma = -0.3;
  rec.SectionGain = 2.0;
  rec.OpAmpGBW = 1e7;
  rec.OpAmpRo = 10.0;
  // Fills the capacitors of all sections, not just the first NumSections.
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    rec.C1Value[i] = 1e-9;
    rec.C2Value[i] = 1e-8;
  }
  const char* const modes[] = {"ExactButton", "StdButton", "WorstButton"};
  // Cycles through the three modes: circuit 1 with response 1 gives 2, WorstButton.
  SetFieldTextUtf8(rec.PartsModeName, modes[(circuit + response) % 3]);
  SetFieldTextUtf8(rec.RTolName, "OnePercentResistorButton");
  SetFieldTextUtf8(rec.CTolName, "TenPercentCapacitorButton");
  rec.IdealOpAmp = circuit % 2;
  return rec;
}

// The file is the record's memory image. A smaller size cuts off its tail, as for the legacy
// layout; a larger one would read past the record.
std::string Bytes(const FILT_STRUCT& rec, size_t size = sizeof(FILT_STRUCT)) {
  return std::string(reinterpret_cast<const char*>(&rec), size);
}

TEST_F(FuzzSeeds, DesignFilesOfEveryCircuitAndFamilyOpen) {
  for (int circuit = 0; circuit < NUM_CIRCUIT_TYPES; ++circuit) {
    for (int response = 0; response < NUM_RESPONSE_TYPES; ++response) {
      // Poles run from 2 to 8: circuit 3 with response 5 gives 2 + 8 % 7 = 3.
      FILT_STRUCT rec = Record(circuit, response, 2 + (circuit + response) % 7);
      const std::string bytes = Bytes(rec);
      FILT_STRUCT check = rec;
      // Fatal, so a record the check refuses is not written as a seed.
      ASSERT_TRUE(IsDesignCompatible(check, FILT_STRUCT_SIZE, TITLE)) << circuit << response;
      GCC12_STRING_COPY_WARNING_OFF
      WriteDesign("c" + std::to_string(circuit) + "r" + std::to_string(response), bytes);
      GCC12_STRING_COPY_WARNING_ON
    }
  }
  // A record of the earlier version: the layout cut after byte 1247.
  FILT_STRUCT legacy = Record(VCVS_LPF, 0, 5);
  // Size and version must describe the older layout, as the check is given the shorter length too.
  legacy.StructSize = LEGACY_FILT_STRUCT_SIZE;
  legacy.VersionMajor = 1;
  legacy.VersionMinor = 1;
  FILT_STRUCT check = legacy;
  ASSERT_TRUE(IsDesignCompatible(check, LEGACY_FILT_STRUCT_SIZE, TITLE));
  WriteDesign("legacy", Bytes(legacy, LEGACY_FILT_STRUCT_SIZE));
}

TEST_F(FuzzSeeds, SettingsFilesReadWithoutAWord) {
  TSettings s;
  s.VersionText = "Version 2.2";
  s.SamplingFreqText = "SamplingFreqBox Not Used Needed for File Save";
  s.ThresholdText = "20";
  s.RecentFiles = {"/home/me/Filters/lp.kv_opamp", "/home/me/b.kv_opamp", "", ""};
  const std::string written = SettingsText(s);
  // A second variant, with the read-out off and a negative, fractional threshold.
  s.GraphPositionReadOut = false;
  s.ThresholdText = "-40.5";
  const std::string other = SettingsText(s);
  for (const std::string& text : {written, other}) {
    TSettings read;
    // The callback answers true to whatever it is asked, so the invented paths above need not
    // exist on the machine.
    ASSERT_TRUE(ApplySettingsText(text, read, [](const std::string&) { return true; }));
  }
  EXPECT_TRUE(messages.empty());
  Write("settings", "written", written);
  Write("settings", "other", other);
  // Written by hand for a byte order mark and bare line feeds. The mark is a literal of its own
  // because a hex escape would otherwise swallow the digit 1 that follows.
  Write("settings", "bom_lf",
        "\xEF\xBB\xBF"
        "1 , Version 2.2 , V\n10 , x , S\n12 , 30 , T\n"
        "30 , 7 , M\n50 , /a.kv_opamp , P\n");
}

TEST_F(FuzzSeeds, NumberTextsReadUnderTheirSeparator) {
  struct Seed {
    const char* name;
    const char* text;
    char separator;
  };
  const Seed seeds[] = {{"point", "2.5", '.'},      {"comma", "2,5", ','},
                        {"exponent", "1.0E5", '.'}, {"small", ".001", '.'},
                        {"negative", "-20.0", '.'}, {"blanks", "  3 ", '.'},
                        {"integer", "17", ','},     {"comma_exponent", "-1,5e-3", ','}};
  for (const Seed& seed : seeds) {
    // Must precede the parse: "2,5" is offered under a comma, "2.5" under a point. The separator
    // is not stored in the seed, only the text.
    SetDecimalSeparatorForTesting(seed.separator);
    double value = 0;
    EXPECT_TRUE(TryParseDouble(seed.text, value)) << seed.name;
    Write("number_entry", seed.name, seed.text);
  }
  SetDecimalSeparatorForTesting(0);
}

TEST_F(FuzzSeeds, HelpPagesAreOurOwnAndTheFindings) {
  const fs::path help =
      fs::path(VELTRANE_TEST_DATA_DIR).parent_path().parent_path() / "data" / "Help Files";
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(help)) {
    // Other files in the folder are neither checked nor counted.
    if (entry.path().extension() != ".rtf") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    ASSERT_EQ(text.rfind("{\\rtf", 0), 0u) << entry.path();
    Write("rtf", entry.path().stem().string(), text);
    ++pages;
  }
  // An almost empty folder would otherwise pass, as the loop would have little to check.
  EXPECT_GE(pages, 7);
  // The two pages that once kept the layout busy.
  Write("rtf", "huge_space", R"({\rtf1 a\par \pard\sb100000000 x\par b\par})");
  std::string runs = "{\\rtf1 ";
  // Alternates bold and plain 200 times, giving a long chain of short runs; the brace added below
  // closes the group opened above.
  for (int k = 0; k < 200; ++k) runs += "{\\b bold} plain ";
  Write("rtf", "many_runs", runs + "}");
}

}  // namespace

/*
 * Pins the settings text down from both sides: what the writer puts out, what the reader accepts,
 * and that each undoes the other. The base fixture keeps everything in memory: a text goes through
 * the reader into a settings object, a set of names stands for the disk, and message boxes land in
 * a list. A derived fixture adds a temporary folder for the functions that touch real files.
 * Settings and messages persist between reads inside one test, so a test that reads several texts
 * clears them itself wherever a leftover could hide a failure.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "io/Settings.h"

namespace fs = std::filesystem;

namespace {

// The test framework builds a new fixture for every test, so settings, existing and messages start
// from their defaults each time and no test depends on another.
class SettingsTest : public ::testing::Test {
 protected:
  // The sink captures this, so it must not outlive the fixture; TearDown takes it out again. Each
  // message is kept as "caption|text", which lets one string comparison check both.
  void SetUp() override {
    SetMessageSink([this](const std::string& text, const std::string& caption) {
      messages.push_back(caption + "|" + text);
    });
  }
  void TearDown() override { SetMessageSink(nullptr); }

  // Reads the text over whatever settings already holds, without a reset. That is what lets tests
  // see which fields a text leaves alone. Whether a recent file exists is answered from the set,
  // so a path not put there counts as missing.
  bool Apply(const std::string& text) {
    return ApplySettingsText(text, settings,
                             [this](const std::string& p) { return existing.count(p) > 0; });
  }

  TSettings settings;
  std::set<std::string> existing;
  std::vector<std::string> messages;
};

// Compared whole, caption included, so the blank before the line break belongs to the expected
// text.
const std::string INVALID = "Error|Error on INI File Read function. \nHave an invalid identifier.";

// Four single lines and four recent-file lines make the eight. Empty recent slots are still
// written, while the options left at their defaults here add no line of their own.
TEST_F(SettingsTest, WriterProducesTheEightLines) {
  TSettings s;
  s.VersionText = "Version 2.2";
  s.SamplingFreqText = "SamplingFreqBox Not Used Needed for File Save";
  s.ThresholdText = "-40";
  // The number in the file runs against the flag: false is written as 1 and true, further down, as
  // 0.
  s.GraphPositionReadOut = false;
  s.RecentFiles = {"/home/me/a.kv_opamp", "/home/me/b.kv_opamp", "", ""};
  EXPECT_EQ(SettingsText(s),
            "1 , Version 2.2 , Version String\r\n"
            "10 , SamplingFreqBox Not Used Needed for File Save , Sampling Frequency\r\n"
            "12 , -40 , Plot Threshold\r\n"
            "30 , 1 , Mouse Read Out Menu\r\n"
            "50 , /home/me/a.kv_opamp , Previous File\r\n"
            "50 , /home/me/b.kv_opamp , Previous File\r\n"
            "50 ,  , Previous File\r\n"
            "50 ,  , Previous File\r\n");
  s.GraphPositionReadOut = true;
  EXPECT_NE(SettingsText(s).find("30 , 0 , Mouse Read Out Menu\r\n"), std::string::npos);
}

// A path holding CR or LF would split its line in two, so its slot is written empty. The slot
// itself stays, which keeps the count at eight line ends.
TEST_F(SettingsTest, ARecentPathWithALineBreakIsNotWritten) {
  TSettings s;
  s.RecentFiles = {"/home/me/two\nlines.kv_opamp", "/home/me/b.kv_opamp", "/cr\r", ""};
  const std::string text = SettingsText(s);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
  EXPECT_NE(text.find("50 ,  , Previous File\r\n50 , /home/me/b.kv_opamp , Previous File\r\n"
                      "50 ,  , Previous File\r\n"),
            std::string::npos)
      << text;
  // And every later start reads it without a word.
  existing = {"/home/me/b.kv_opamp"};
  // Reading closes the gaps: the path written in the second slot comes back in the first.
  EXPECT_TRUE(Apply(text));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(settings.RecentFiles[0], "/home/me/b.kv_opamp");
}

// Found by the settings fuzz target: a path with a CR in it was taken, and the
// writer then left it out. A lone CR ends a line, so no such path is taken.
TEST_F(SettingsTest, ARecentPathWithACarriageReturnIsNotTaken) {
  // The path with the CR is listed as existing on purpose, so it cannot be turned down just for
  // being missing. The reader sees a line ending at "/a", a path that is not in the set, and the
  // next good path moves up to slot 0.
  existing = {"/a\rb.kv_opamp", "/c.kv_opamp"};
  EXPECT_TRUE(
      Apply("1 , V , x\r\n10 , s , x\r\n12 , 20 , x\r\n30 , 0 , x\r\n"
            "50 , /a\rb.kv_opamp , Previous File\r\n50 , /c.kv_opamp , Previous File\r\n"));
  EXPECT_EQ(settings.RecentFiles[0], "/c.kv_opamp");
  EXPECT_EQ(settings.RecentFiles[1], "");
}

// Both paths must be in existing, or the reader would drop them and the lists would differ. One
// has a blank inside, which must survive although the blanks around a field do not.
TEST_F(SettingsTest, WrittenSettingsReadBackExactly) {
  TSettings s;
  s.VersionText = "Version 2.2";
  s.SamplingFreqText = "legacy text";
  s.ThresholdText = "-12.5";
  s.GraphPositionReadOut = false;
  s.RecentFiles = {"/d/one.kv_opamp", "/d/two files.kv_opamp", "", ""};
  existing = {"/d/one.kv_opamp", "/d/two files.kv_opamp"};
  ASSERT_TRUE(Apply(SettingsText(s)));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(settings.SamplingFreqText, "legacy text");
  EXPECT_EQ(settings.ThresholdText, "-12.5");
  EXPECT_FALSE(settings.GraphPositionReadOut);
  EXPECT_EQ(settings.RecentFiles, s.RecentFiles);
}

// The fields are cut at commas: a threshold typed with a decimal comma is
// written with '.', so that its fraction survives the next start.
TEST_F(SettingsTest, ThresholdWithADecimalCommaSurvivesTheFile) {
  struct Case {
    char separator;
    const char* typed;
    const char* written;
    double value;  // the box read after the next start; 0: no number
  };
  // With ',' as separator "1,5E1" is a number and is written "1.5E1", which reads as 15. "a,b" is
  // no number, so it is written unchanged, cut to "a" on reading, and fails to parse. With '.' as
  // separator "20,5" is not converted either, and the cut leaves 20.
  const Case cases[] = {
      {',', "-20,5", "-20.5", -20.5}, {',', "20.5", "20.5", 20.5},    {',', "1,5E1", "1.5E1", 15.0},
      {',', "a,b", "a,b", 0.0},       {'.', "-20.5", "-20.5", -20.5}, {'.', "20,5", "20,5", 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.separator) + " " + c.typed);
    // The separator stays in force for the writing, the reading and the final parse, so a text
    // with '.' must also parse while ',' is set.
    SetDecimalSeparatorForTesting(c.separator);
    TSettings s;
    s.ThresholdText = c.typed;
    const std::string text = SettingsText(s);
    EXPECT_NE(text.find(std::string("12 , ") + c.written + " , Plot Threshold\r\n"),
              std::string::npos)
        << text;
    settings = TSettings();
    ASSERT_TRUE(Apply(text));
    double v = 0.0;
    // Zero in the table means that parsing must fail, so a case whose real value is 0 cannot be
    // expressed here.
    EXPECT_EQ(TryParseDouble(settings.ThresholdText, v), c.value != 0.0) << settings.ThresholdText;
    if (c.value != 0.0) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  // The separator is shared state outside the fixture, so it has to go back to '.' for the tests
  // that follow.
  SetDecimalSeparatorForTesting('.');
}

// A hand-edited file may end its lines in CR LF, LF or CR alone, or mix them:
// every form reads as the same eight lines.
TEST_F(SettingsTest, EveryLineEndReadsTheSameLines) {
  TSettings s;
  s.VersionText = "Version 2.2";
  s.SamplingFreqText = "legacy text";
  s.ThresholdText = "-33";
  s.GraphPositionReadOut = false;
  s.RecentFiles = {"/d/one.kv_opamp", "/d/two.kv_opamp", "/d/three.kv_opamp", ""};
  const std::string crlf = SettingsText(s);
  // Replaces the CR LF of line i by ends[i % ends.size()], so three ends over eight lines give CR,
  // LF, CR LF, CR, and so on. It needs a text whose last line also ends in CR LF, as the writer's
  // does. No line is empty, so a lone CR never meets a following LF and turns into a pair.
  auto withEnds = [&crlf](const std::vector<std::string>& ends) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; start < crlf.size(); ++i) {
      const size_t end = crlf.find("\r\n", start);
      out += crlf.substr(start, end - start) + ends[i % ends.size()];
      start = end + 2;
    }
    return out;
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"CR LF", crlf},
      {"LF", withEnds({"\n"})},
      {"CR", withEnds({"\r"})},
      {"mixed", withEnds({"\r", "\n", "\r\n"})},
      {"CR, no final end", withEnds({"\r"}).substr(0, withEnds({"\r"}).size() - 1)},
  };
  // The expected values are the same for every case, so settings must be cleared first; otherwise
  // a form that read nothing would pass on the values of the case before.
  for (const auto& c : cases) {
    settings = TSettings();
    messages.clear();
    existing = {"/d/one.kv_opamp", "/d/two.kv_opamp", "/d/three.kv_opamp"};
    ASSERT_TRUE(Apply(c.text)) << c.name;
    EXPECT_TRUE(messages.empty()) << c.name;
    EXPECT_EQ(settings.SamplingFreqText, "legacy text") << c.name;
    EXPECT_EQ(settings.ThresholdText, "-33") << c.name;
    EXPECT_FALSE(settings.GraphPositionReadOut) << c.name;
    EXPECT_EQ(settings.RecentFiles, s.RecentFiles) << c.name;
  }
  // A CR LF pair is one line end, so four pairs make four lines, too few;
  // five lone CRs are five (empty) lines, enough.
  messages.clear();
  EXPECT_FALSE(Apply("\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(messages, std::vector<std::string>{"Error|Incomplete ini File"});
  messages.clear();
  EXPECT_TRUE(Apply("\r\r\r\r\r"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsTest, MalformedLines) {
  // Each case swaps one line into an otherwise good text. An unknown identifier gives a message
  // but does not make the read fail; a line with fewer than two non-empty pieces is skipped
  // without one.
  struct Case {
    const char* what;
    std::string line;    // put in place of the read-out line of a good file
    bool graphPosition;  // read-out mode afterwards
    std::vector<std::string> expectedMessages;
  };
  // Only 0 among these modes gives true; 7 and even "x" give false. In ",30,, 7 ," the empty
  // pieces fall away and leave 30 and 7, so the line counts as a mode line.
  const Case cases[] = {
      {"mode 0", "30 , 0 , Mouse Read Out Menu", true, {}},
      {"mode 7", "30 , 7 , Mouse Read Out Menu", false, {}},
      {"mode not an integer", "30 , x , Mouse Read Out Menu", false, {}},
      {"identifier not an integer", "abc , 1 , Something", true, {INVALID}},
      {"unknown identifier", "31 , 0 , Something", true, {INVALID}},
      {"empty line", "", true, {}},
      {"no comma", "just some words", true, {}},
      {"one piece", "30 ,", true, {}},
      {"empty pieces dropped", ",30,, 7 ,", false, {}},
      {"blanks around the identifier", "  30   ,7", false, {}},
  };
  for (const Case& c : cases) {
    messages.clear();
    settings = TSettings{};
    // Starting from true makes false proof that the line was applied. For the skipped lines true
    // means that nothing was touched.
    settings.GraphPositionReadOut = true;
    // With the odd line in place the text has exactly five lines, the fewest the reader takes. The
    // empty-line case therefore also shows that an empty line counts.
    const std::string text =
        "1 , Version 2.2 , Version String\r\n"
        "10 , sf , Sampling Frequency\r\n" +
        c.line +
        "\r\n"
        "12 , -25 , Plot Threshold\r\n"
        "50 ,  , Previous File\r\n";
    EXPECT_TRUE(Apply(text)) << c.what;
    EXPECT_EQ(settings.GraphPositionReadOut, c.graphPosition) << c.what;
    EXPECT_EQ(messages, c.expectedMessages) << c.what;
    // The other lines apply whatever the odd line did.
    EXPECT_EQ(settings.SamplingFreqText, "sf") << c.what;
    EXPECT_EQ(settings.ThresholdText, "-25") << c.what;
  }
}

// All four lines are good by themselves, so unchanged fields show that the count is checked before
// any line is applied. The mode line would have turned the read-out flag to false.
TEST_F(SettingsTest, FewerThanFiveLinesApplyNothing) {
  settings.ThresholdText = "20";
  EXPECT_FALSE(
      Apply("12 , -50 , Plot Threshold\r\n"
            "30 , 1 , Mouse Read Out Menu\r\n"
            "10 , x , Sampling Frequency\r\n"
            "1 , Version 2.2 , Version String\r\n"));
  EXPECT_EQ(messages, std::vector<std::string>{"Error|Incomplete ini File"});
  EXPECT_EQ(settings.ThresholdText, "20");
  EXPECT_TRUE(settings.GraphPositionReadOut);
  EXPECT_EQ(settings.SamplingFreqText, "");

  messages.clear();
  EXPECT_FALSE(Apply(""));
  EXPECT_EQ(messages, std::vector<std::string>{"Error|Incomplete ini File"});
}

TEST_F(SettingsTest, RecentFilesTakeTheFirstFourThatExistWithoutGaps) {
  // Five of the six paths exist. Dropping /d/2 moves the others up, and /d/6 finds the four slots
  // full.
  existing = {"/d/1", "/d/3", "/d/4", "/d/5", "/d/6"};
  const std::string text =
      "50 , /d/1 , Previous File\n"
      "50 , /d/2 , Previous File\n"  // missing: dropped, leaves no gap
      "50 , /d/3 , Previous File\n"
      "50 , /d/4 , Previous File\n"
      "50 , /d/5 , Previous File\n"
      "50 , /d/6 , Previous File\n";  // LF line ends read as well
  ASSERT_TRUE(Apply(text));
  EXPECT_EQ(settings.RecentFiles, (std::array<std::string, 4>{"/d/1", "/d/3", "/d/4", "/d/5"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsTest, PathWithACommaIsCutThere) {
  // The shortened path is listed as well, because the existence check would otherwise drop it and
  // hide where the cut was made. The empty lines in the text only bring it up to five.
  existing = {"/d/a,b.kv_opamp", "/d/a"};
  ASSERT_TRUE(Apply("50 , /d/a,b.kv_opamp , Previous File\r\n\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(settings.RecentFiles[0], "/d/a");
}

// Works on real files in a folder of its own. The file functions take no existence callback, so
// the inherited set plays no part here and recent files must really be created.
class SettingsFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/veltrane-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/Settings.txt";
  }
  void TearDown() override {
    fs::remove_all(dir);
    SettingsTest::TearDown();
  }
  // Binary mode keeps CR LF as it is on disk, so the result can be compared byte for byte with the
  // writer's text.
  std::string Contents() const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string dir, path;
};

TEST_F(SettingsFileTest, MissingFileKeepsTheDefaultsSilently) {
  settings.ThresholdText = "20";
  // A missing file returns false like a text that is too short, but without the message.
  EXPECT_FALSE(ReadSettingsFile(path, settings));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(settings.ThresholdText, "20");
}

TEST_F(SettingsFileTest, FileRoundTripDropsRecentFilesThatNoLongerExist) {
  const std::string kept = dir + "/kept.kv_opamp";
  const std::string deleted = dir + "/deleted.kv_opamp";
  // The temporary stream closes at the end of the statement, so the file exists before the
  // settings are read. Its content does not matter; the other path is never created.
  std::ofstream(kept) << "x";
  TSettings s;
  s.VersionText = "Version 2.2";
  s.ThresholdText = "-30";
  s.RecentFiles = {deleted, kept, "", ""};
  ASSERT_TRUE(WriteSettingsFile(path, s));
  EXPECT_EQ(Contents(), SettingsText(s));

  ASSERT_TRUE(ReadSettingsFile(path, settings));
  EXPECT_EQ(settings.ThresholdText, "-30");
  EXPECT_EQ(settings.RecentFiles, (std::array<std::string, 4>{kept, "", "", ""}));
  EXPECT_TRUE(messages.empty());
}

// Makes a write fail partway and checks that the old file is untouched. The limit is set in a
// child process because it holds for the whole process, and a lowered hard limit cannot be raised
// again without privilege.
TEST_F(SettingsFileTest, InterruptedWriteKeepsThePreviousFile) {
  TSettings old;
  old.ThresholdText = "-30";
  ASSERT_TRUE(WriteSettingsFile(path, old));
  const std::string before = Contents();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ would kill the child. Ignored, it lets the write fail with an error that
    // WriteSettingsFile can return.
    signal(SIGXFSZ, SIG_IGN);
    // Forty bytes is less than the first two lines of the text need, so the write cannot complete.
    struct rlimit limit {
      40, 40
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    TSettings next;
    next.ThresholdText = "-45";
    // _exit leaves at once, without running the fixture's teardown or the test framework's exit
    // work, which belong to the parent. Status 1 means that the failure was reported.
    _exit(WriteSettingsFile(path, next) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Contents(), before);
  // Only the settings file may be in the folder, so a failed write must leave no partial file
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// If the mark were kept it would become part of the first identifier, which would then be unknown
// and raise a message.
TEST_F(SettingsFileTest, ByteOrderMarkBeforeTheFirstLineIsIgnored) {
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << SettingsText(TSettings{});
  ASSERT_TRUE(ReadSettingsFile(path, settings));
  EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

// "Choose Standard Values Together": a line of its own only while it is on; a
// file without it leaves the option off.
TEST_F(SettingsTest, JointStdValuesLine) {
  TSettings s;
  s.VersionText = "Version 2.2";
  s.JointStdValues = true;
  const std::string text = SettingsText(s);
  EXPECT_NE(text.find("30 , 0 , Mouse Read Out Menu\r\n"
                      "47 , 1 , Choose Standard Values Together\r\n"
                      "50 , "),
            std::string::npos)
      << text;
  ASSERT_TRUE(Apply(text));
  EXPECT_TRUE(settings.JointStdValues);
  EXPECT_TRUE(messages.empty());

  // settings is not cleared after the read above, so the true found below is the earlier value
  // left standing. Switching the option off is thus not passed on by a text that merely lacks the
  // line.
  s.JointStdValues = false;
  EXPECT_EQ(SettingsText(s).find("47 , "), std::string::npos);
  ASSERT_TRUE(Apply(SettingsText(s)));
  EXPECT_TRUE(settings.JointStdValues) << "a file without the line keeps what was there";

  // With the line present, each of these values turns the option off, even one that is no number,
  // and without a message. The line stands last here, after the recent files, so the reader does
  // not depend on the writer's order.
  for (const char* value : {"0", "2", "x", ""}) {
    settings.JointStdValues = true;
    ASSERT_TRUE(
        Apply(SettingsText(s) + "47 , " + value + " , Choose Standard Values Together\r\n"));
    EXPECT_FALSE(settings.JointStdValues) << value;
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
// The op-amp model lines: written after the recent files, read back, and a
// file of the earlier form (without them) reads without a message and leaves
// the window's choices as they were.
TEST_F(SettingsTest, OpAmpModelLinesRoundTripAndMayBeAbsent) {
  TSettings s;
  s.VersionText = "v";
  s.ThresholdText = "-30";
  s.SinglePoleOpAmp = true;
  s.OpAmpCinText = "4.7";
  const std::string text = SettingsText(s);
  EXPECT_NE(text.find("50 ,  , Previous File\r\n40 , 1 , Op Amp Model\r\n41 , 4.7 , Op Amp "
                      "Input C\r\n"),
            std::string::npos);
  ASSERT_TRUE(Apply(text));
  EXPECT_EQ(settings.SinglePoleOpAmp, std::optional<bool>(true));
  EXPECT_EQ(settings.OpAmpCinText, std::optional<std::string>("4.7"));
  EXPECT_TRUE(messages.empty());

  // False is not the same as unset: it is written as a line and reads back as a value, while a
  // reset option writes no line and leaves the reader's field empty. Clearing settings first keeps
  // the earlier true from being mistaken for a result.
  s.SinglePoleOpAmp = false;
  settings = TSettings{};
  ASSERT_TRUE(Apply(SettingsText(s)));
  EXPECT_EQ(settings.SinglePoleOpAmp, std::optional<bool>(false));

  TSettings old = s;
  old.SinglePoleOpAmp.reset();
  old.OpAmpCinText.reset();
  settings = TSettings{};
  ASSERT_TRUE(Apply(SettingsText(old)));
  EXPECT_FALSE(settings.SinglePoleOpAmp.has_value());
  EXPECT_FALSE(settings.OpAmpCinText.has_value());
  EXPECT_TRUE(messages.empty());
}

// The noise lines 42 .. 46 follow the op-amp model lines, each with its label,
// and read back into their own slots. A file without them reads without a
// message and leaves each box as it was; the neighbours 41 and 47 stay theirs.
TEST_F(SettingsTest, NoiseLinesRoundTripAndMayBeAbsent) {
  TSettings s;
  s.VersionText = "v";
  s.ThresholdText = "-30";
  s.OpAmpCinText = "0";
  s.NoiseTexts = {"4.5", "0.8", "100", "1000", "40"};
  const std::string text = SettingsText(s);
  EXPECT_NE(text.find("41 , 0 , Op Amp Input C\r\n"
                      "42 , 4.5 , Op Amp Noise En\r\n"
                      "43 , 0.8 , Op Amp Noise In\r\n"
                      "44 , 100 , Op Amp En Corner\r\n"
                      "45 , 1000 , Op Amp In Corner\r\n"
                      "46 , 40 , Noise Temperature\r\n"),
            std::string::npos)
      << text;
  ASSERT_TRUE(Apply(text));
  EXPECT_EQ(settings.NoiseTexts, s.NoiseTexts);
  EXPECT_TRUE(messages.empty());

  TSettings old = s;
  old.NoiseTexts = {};
  EXPECT_EQ(SettingsText(old).find("42 , "), std::string::npos);
  settings = TSettings{};
  settings.NoiseTexts[4] = "kept";
  ASSERT_TRUE(Apply(SettingsText(old) + "44 , 7 , Op Amp En Corner\r\n" +
                    "41 , 3.3 , Op Amp Input C\r\n47 , 1 , Choose Standard Values Together\r\n"));
  const std::array<std::optional<std::string>, NUM_NOISE_SETTINGS> expected = {
      std::nullopt, std::nullopt, "7", std::nullopt, "kept"};
  EXPECT_EQ(settings.NoiseTexts, expected);
  EXPECT_EQ(settings.OpAmpCinText, std::optional<std::string>("3.3"));
  EXPECT_TRUE(settings.JointStdValues);
  EXPECT_TRUE(messages.empty());
}

// A text is a problem exactly when the reader would say so in a message box:
// too few lines, or a line of an identifier it does not know. Every line the
// writer makes is known; the identifiers around the known ones are not.
TEST_F(SettingsTest, ProblemsAreWhatTheReaderSays) {
  // Switches on every optional line, so that an identifier the writer uses but the checker does
  // not know would show up here.
  TSettings full;
  full.VersionText = "Version 2.2";
  full.ThresholdText = "20";
  full.JointStdValues = true;
  full.SinglePoleOpAmp = true;
  full.OpAmpCinText = "2";
  full.NoiseTexts = {"4.5", "0.8", "100", "1000", "40"};
  const std::string written = SettingsText(full);
  // One line short of the minimum. Adding one makes the text long enough and fixes the reported
  // number: 5 when it is appended, 1 when it is put in front.
  const std::string four = "1 , a , x\r\n10 , b , x\r\n12 , 20 , x\r\n30 , 0 , x\r\n";
  const struct {
    const char* name;
    std::string text;
    const char* problem;
  } cases[] = {
      {"every line the writer makes", written, ""},
      {"five lines", four + "50 ,  , x\r\n", ""},
      {"a line without a comma is skipped", four + "just a note\r\n50 ,  , x\r\n", ""},
      {"four lines", four, "has 4 lines, fewer than five"},
      {"identifier 9", four + "9 , 1 , x\r\n", "line 5 has the unknown identifier \"9\""},
      {"identifier 11", "11 , 1 , x\r\n" + four, "line 1 has the unknown identifier \"11\""},
      {"identifier 48, after the last noise line", four + "48 , 1 , x\r\n",
       "line 5 has the unknown identifier \"48\""},
      {"identifier 51", four + "51 , 1 , x\r\n", "line 5 has the unknown identifier \"51\""},
      {"no number", four + " x1 , 1 , x\r\n", "line 5 has the unknown identifier \"x1\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsTextProblem(c.text), c.problem) << c.name;
    messages.clear();
    settings = TSettings{};
    // The result is ignored because an unknown identifier does not make it false. What ties the
    // checker to the reader is whether a message appeared, which must match a non-empty problem
    // text.
    Apply(c.text);
    EXPECT_EQ(messages.empty(), *c.problem == 0) << c.name;
  }
}

// A file named by the user: what it is, when it is not a settings file.
TEST_F(SettingsFileTest, ProblemsOfANamedFile) {
  // The order matters: path has not been written yet, so this is the missing-file case; later
  // steps create the file and then overwrite it.
  EXPECT_EQ(SettingsFileProblem(path), "does not exist");
  EXPECT_EQ(SettingsFileProblem(dir), "is a folder");
  const std::string fifo = dir + "/fifo";
  // Opening a FIFO for reading blocks while nobody writes to it, so the kind of file has to be
  // settled before any attempt to read it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(SettingsFileProblem(fifo), "is not a regular file");
  std::ofstream(path, std::ios::binary) << "1 , a , x\r\n10 , b , x\r\n";
  EXPECT_EQ(SettingsFileProblem(path), "has 2 lines, fewer than five");
  TSettings s;
  s.SinglePoleOpAmp = true;
  // Opening the stream truncates the file, so the two short lines from before are gone and only
  // the full text is checked.
  std::ofstream(path, std::ios::binary) << SettingsText(s);
  EXPECT_EQ(SettingsFileProblem(path), "");
  EXPECT_TRUE(messages.empty()) << "checking a file says nothing itself";
}

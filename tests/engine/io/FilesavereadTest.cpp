/*
 * Exercises saving and opening of design files, where the file is the raw bytes of one
 * FILT_STRUCT. Most cases start from a record that is known to be accepted, change one thing, and
 * check whether it still opens and what happens to the design state, the recent files list and the
 * messages. The file tests work in a temporary folder of their own and catch messages and dialog
 * requests instead of showing them. Further tests cover the path and title texts, and the last two
 * pass files to and from a separate Python tool, so that a layout error shared by the reader and
 * the writer here cannot hide.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/StringCopyWarning.h"
#include "io/Filesaveread.h"

namespace fs = std::filesystem;

namespace {

// The text a record must carry to be accepted. It is 17 characters long, so its terminator sits at
// index 17 of the Title field, which the title cases below rely on.
const std::string TITLE = "Corvella Veltrane";

// A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch in
// the caller's comparison.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Takes the whole object, padding and reserved fields included, so comparing two results is
// stricter than comparing the named fields one by one.
std::string RecordBytes(const FILT_STRUCT& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The baseline that passes the compatibility check. Value initialisation sets the unused bytes to
// zero, so two calls give records that can be compared byte for byte.
FILT_STRUCT ValidRecord() {
  FILT_STRUCT r{};
  SetFieldTextUtf8(r.Title, TITLE);
  r.VersionMajor = 2;
  r.VersionMinor = 2;
  r.StructSize = FILT_STRUCT_SIZE;
  r.ResponseType = CHEBYSHEV;
  r.CircuitType = MFB_BPF;
  r.NumPoles = 4;
  r.NumSections = 4;
  r.SelectedSection = 1;
  r.F0 = 12345.678;
  r.BandWidth = 2000;
  r.Ripple = 0.5;
  r.Gamma = -0.25;
  r.SectionGain = 2.0;
  r.OpAmpGBW = 3e6;
  r.OpAmpRo = 75;
  // All slots are filled although NumSections is 4, because the check also looks at the capacitors
  // of unused sections and refuses a zero there. The values run from 1e-10 to 2e-9 for C1 and from
  // 1e-9 to 2e-8 for C2, well inside the accepted range.
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    r.C1Value[i] = 1e-10 * (i + 1);
    r.C2Value[i] = 1e-9 * (i + 1);
  }
  SetFieldTextUtf8(r.PartsModeName, "WorstButton");
  SetFieldTextUtf8(r.RTolName, "FivePercentResistorButton");
  SetFieldTextUtf8(r.CTolName, "TenPercentCapacitorButton");
  r.IdealOpAmp = 1;
  return r;
}

// Gives each test a fresh folder, a valid design in place and a record of what the user would have
// seen. Tests compare against state.Design to tell whether an open took effect.
class DesignFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/veltrane-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The sink holds a pointer to this fixture, so TearDown has to take it away before the object
    // is destroyed; a later message would otherwise reach a dead object.
    SetMessageSink([this](const std::string& text, const std::string& caption) {
      messages.push_back({text, caption});
    });
    state.Design = ValidRecord();
    state.Design.F0 = 1.0;  // tells the opened record from the one in place
  }
  void TearDown() override {
    SetMessageSink(nullptr);
    fs::remove_all(dir);
  }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  // Opens without a dialog answer: a prompt is counted and cancelled.
  bool Open(const std::string& path) {
    return OpenDesignFile(state, path, [this](std::string&) {
      ++dialogs;
      return false;
    });
  }

  std::string dir;
  TDesignState state;
  // Text first, caption second, in the order the messages were raised.
  std::vector<std::pair<std::string, std::string>> messages;
  int dialogs = 0;
};

TEST_F(DesignFileTest, SavedFileIsTheRecordByteForByteAndOpensToTheSameRecord) {
  state.Design = ValidRecord();
  // Bytes a loaded file carried in the unused places go back out unchanged.
  state.Design.Pad929[3] = 0x5A;
  state.Design.TailPad[1] = 0xA5;
  const std::string path = Path("lp.kv_opamp");
  ASSERT_TRUE(WriteDesignFile(state, path));
  EXPECT_EQ(ReadBytes(path), RecordBytes(state.Design));
  EXPECT_EQ(state.DesignFilePath, path);
  EXPECT_EQ(state.DesignFileName, ShortPathText(path));
  EXPECT_EQ(state.RecentFiles[0], path);

  // The design and its path are wiped before reopening, so a match can only have come from the
  // file.
  const FILT_STRUCT saved = state.Design;
  state.Design = FILT_STRUCT{};
  state.DesignFilePath.clear();
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(RecordBytes(state.Design), RecordBytes(saved));
  EXPECT_EQ(state.DesignFilePath, path);
  EXPECT_TRUE(messages.empty());
}

// The message keeps its first line and says on the second which file and why.
TEST_F(DesignFileTest, FailedSaveReportsAndForgetsThePath) {
  std::filesystem::create_directory(Path("folder.kv_opamp"));
  // The first reason is the system's own error text for a folder that does not exist; the second
  // is a fixed wording for a target that is itself a folder.
  const struct {
    std::string path, reason;
  } cases[] = {{Path("no such folder/lp.kv_opamp"), std::strerror(ENOENT)},
               {Path("folder.kv_opamp"), "is a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    messages.clear();
    // Starts from a path that is set, so that finding it empty afterwards proves the failed save
    // cleared it. The recent files list, by contrast, must keep its top entry.
    state.DesignFilePath = Path("old.kv_opamp");
    state.RecentFiles = {"/a/x.kv_opamp", "", "", ""};
    EXPECT_FALSE(WriteDesignFile(state, c.path));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Save File operation failed.\n" + c.path + ": " + c.reason);
    EXPECT_EQ(messages[0].second, "Program Info");
    EXPECT_EQ(state.DesignFilePath, "");
    EXPECT_EQ(state.RecentFiles[0], "/a/x.kv_opamp");
  }
}

// A write that fails part-way (here: a file size limit hit after 1000 bytes)
// must leave the previous file as it was and no temporary file behind.
TEST_F(DesignFileTest, WriteFailingPartWayKeepsThePreviousFile) {
  const std::string path = Path("keep.kv_opamp");
  FILT_STRUCT previous = ValidRecord();
  previous.F0 = 777.0;
  WriteBytes(path, RecordBytes(previous));

  // The limit is set in a child process because it holds for the whole process, and a lowered hard
  // limit cannot be raised again without privileges. The child reports its result through its exit
  // code: 0 for a write that succeeded, 1 for one that failed.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead and the code under test has to handle it.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      1000, 1000
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    FILT_STRUCT next = ValidRecord();
    // _exit leaves without running the exit handlers and stream flushes inherited from the test
    // process, which would otherwise run a second time in the child.
    _exit(WriteDesignRecord(path, next) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the write should have failed";
  EXPECT_EQ(ReadBytes(path), RecordBytes(previous));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  // The one entry is the previous file itself; a leftover temporary file would make it two.
  EXPECT_EQ(entries, 1);
}

TEST_F(DesignFileTest, SaveReplacesAnExistingFileAndKeepsItsPermissions) {
  const std::string path = Path("lp.kv_opamp");
  WriteBytes(path, "old");
  // These bits are 0640. The comparison below covers the full set, so a replaced file that gains a
  // permission fails just like one that loses one.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteDesignFile(state, path));
  EXPECT_EQ(ReadBytes(path).size(), size_t(FILT_STRUCT_SIZE));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct SizeCase {
  const char* name;
  int fileBytes;       // bytes of the file
  int32_t structSize;  // size field of the record
  bool opens;
};

// Names the case in test listings; gtest's default byte dump reads the padding.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class DesignFileSizeTest : public DesignFileTest, public ::testing::WithParamInterface<SizeCase> {};

// Writes a record cut or lengthened to the case's size and opens it. A refused file must leave the
// design in place untouched, down to the last byte, and give exactly one message.
TEST_P(DesignFileSizeTest, OnlyWholeRecordsAndLegacyRecordsOpen) {
  const SizeCase& c = GetParam();
  FILT_STRUCT r = ValidRecord();
  r.StructSize = c.structSize;
  // Non-zero bytes after 1247 that a legacy file does not carry.
  r.ReservedText2[100] = u'x';
  std::string bytes = RecordBytes(r);
  // Shorter sizes cut the record off; longer ones add 0x7f bytes after it. For 2100 bytes that is
  // 84 extra bytes, which the reader has to leave alone.
  bytes.resize(static_cast<size_t>(c.fileBytes), '\x7f');
  const std::string path = Path("size.kv_opamp");
  WriteBytes(path, bytes);

  const FILT_STRUCT before = state.Design;
  EXPECT_EQ(Open(path), c.opens);
  if (c.opens) {
    EXPECT_TRUE(messages.empty());
    // A legacy record is brought up to the current size when opened: its size field changes from
    // 1248 to 2016, and the bytes the file did not carry read as zero.
    EXPECT_EQ(state.Design.StructSize, FILT_STRUCT_SIZE);
    EXPECT_EQ(state.Design.F0, r.F0);
    if (c.fileBytes == LEGACY_FILT_STRUCT_SIZE) {
      const auto* b = reinterpret_cast<const unsigned char*>(&state.Design);
      for (int i = LEGACY_FILT_STRUCT_SIZE; i < FILT_STRUCT_SIZE; ++i) {
        ASSERT_EQ(b[i], 0) << "byte " << i;
      }
    } else {
      EXPECT_EQ(state.Design.ReservedText2[100], u'x');
    }
  } else {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, INCOMPATIBLE_FILE_TEXT);
    EXPECT_EQ(RecordBytes(state.Design), RecordBytes(before));
    EXPECT_EQ(state.DesignFilePath, "");
  }
}

// The file length and the size field have to agree. 1248 opens only with 1248 in the field, and a
// file of 2016 bytes or more only with 2016; mixing the two is refused both ways.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DesignFileSizeTest,
    ::testing::Values(SizeCase{"Whole", 2016, 2016, true},
                      SizeCase{"OneByteShort", 2015, 2016, false},
                      SizeCase{"LongerFileReadsFirst2016", 2100, 2016, true},
                      SizeCase{"Legacy", 1248, 1248, true},
                      SizeCase{"LegacyLengthWithNewSizeField", 1248, 2016, false},
                      SizeCase{"LegacySizeFieldInWholeFile", 2016, 1248, false},
                      SizeCase{"Empty", 0, 2016, false},
                      SizeCase{"WrongSizeField", 2016, 2000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Changes a valid record in one respect at a time and asks for the verdict directly, without a
// file. The sign of the minor version does not matter but its size does: up to 2 passes for major
// version 2 and up to 1 for major version 1. INT_MIN is included because its negation does not fit
// in an int, so a plain absolute value would overflow.
TEST(DesignCompatibility, VersionsTitlesAndEnumerations) {
  struct Case {
    const char* what;
    void (*change)(FILT_STRUCT&);
    bool accepted;
  };
  const Case cases[] = {
      {"2.2", [](FILT_STRUCT&) {}, true},
      {"2.-2", [](FILT_STRUCT& r) { r.VersionMinor = -2; }, true},
      {"2.0", [](FILT_STRUCT& r) { r.VersionMinor = 0; }, true},
      {"2.3", [](FILT_STRUCT& r) { r.VersionMinor = 3; }, false},
      {"2.INT_MIN", [](FILT_STRUCT& r) { r.VersionMinor = INT_MIN; }, false},
      {"3.0", [](FILT_STRUCT& r) { r.VersionMajor = 3, r.VersionMinor = 0; }, false},
      {"1.1", [](FILT_STRUCT& r) { r.VersionMajor = 1, r.VersionMinor = 1; }, true},
      {"1.-1", [](FILT_STRUCT& r) { r.VersionMajor = 1, r.VersionMinor = -1; }, true},
      {"1.2", [](FILT_STRUCT& r) { r.VersionMajor = 1, r.VersionMinor = 2; }, false},
      {"0.0", [](FILT_STRUCT& r) { r.VersionMajor = 0, r.VersionMinor = 0; }, false},
      {"other title", [](FILT_STRUCT& r) { SetFieldTextUtf8(r.Title, "Corvella Veltran"); }, false},
      {"title with junk after its terminator", [](FILT_STRUCT& r) { r.Title[40] = u'z'; }, true},
      {"title without terminator",
       [](FILT_STRUCT& r) {
         // Overwrites the terminator at index 17 and all that follows it, so the text starts with
         // the right title but never ends. The comparison must neither accept it nor run past the
         // field.
         for (int i = 17; i < 64; ++i) r.Title[i] = u'!';
       },
       false},
      {"empty title", [](FILT_STRUCT& r) { r.Title[0] = 0; }, false},
      {"circuit 6", [](FILT_STRUCT& r) { r.CircuitType = NOTCH; }, true},
      {"circuit 7", [](FILT_STRUCT& r) { r.CircuitType = 7; }, false},
      {"circuit -1", [](FILT_STRUCT& r) { r.CircuitType = -1; }, false},
      {"response 5", [](FILT_STRUCT& r) { r.ResponseType = ADJ_GAUSS; }, true},
      {"response 6", [](FILT_STRUCT& r) { r.ResponseType = 6; }, false},
      {"response INT_MIN", [](FILT_STRUCT& r) { r.ResponseType = INT_MIN; }, false},
  };
  for (const Case& c : cases) {
    FILT_STRUCT r = ValidRecord();
    c.change(r);
    EXPECT_EQ(IsDesignCompatible(r, FILT_STRUCT_SIZE, TITLE), c.accepted) << c.what;
  }
}

// The capacitors go into the section formulas without a box to hold them to
// a range: a file is refused unless every one lies within what the capacitor
// entry reaches, 1 pF to 10 uF, as the enumerations are.
TEST(DesignCompatibility, CapacitorsOutsideTheEntryRangeAreRefused) {
  struct Case {
    double value;
    bool accepted;
  };
  // Both ends of the range belong to it: 1e-12 and 1e-5 pass, while 0.999e-12 and 1.001e-5 do not.
  // NaN is the awkward one, since every ordering comparison with it is false: a check that looks
  // for values below the minimum or above the maximum would let it through, so the test has to be
  // for values inside.
  const Case cases[] = {
      {1e-12, true},
      {0.999e-12, false},
      {1e-5, true},
      {1.001e-5, false},
      {-1e-9, false},
      {0, false},
      {1e-30, false},
      {1e300, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
  };
  for (const Case& c : cases) {
    // NumSections is 4 in this record, so slots 19 and 7 belong to sections that are not in use; a
    // bad value there still refuses the file.
    for (int field = 0; field < 3; ++field) {
      FILT_STRUCT r = ValidRecord();
      // The first section, the last of the twenty, and a second capacitor.
      double& slot = field == 0 ? r.C1Value[0] : field == 1 ? r.C1Value[19] : r.C2Value[7];
      slot = c.value;
      EXPECT_EQ(IsDesignCompatible(r, FILT_STRUCT_SIZE, TITLE), c.accepted)
          << c.value << " in field " << field;
    }
  }
}

TEST_F(DesignFileTest, WrongExtensionIsIgnoredWithoutAMessage) {
  const FILT_STRUCT before = state.Design;
  // The extension is compared with its case and must be the end of the name, dot included, so a
  // bare "kv_opamp" does not count. The contents are valid each time, which leaves the name as the
  // only cause of the refusal.
  for (const char* name :
       {"design.KV_OPAMP", "design.kv_opamp.bak", "design", "kv_opamp", "design.kv_opam"}) {
    const std::string path = Path(name);
    WriteBytes(path, RecordBytes(ValidRecord()));
    EXPECT_FALSE(Open(path)) << name;
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(RecordBytes(state.Design), RecordBytes(before));
  EXPECT_EQ(state.RecentFiles[0], "");
}

TEST_F(DesignFileTest, PathIsTrimmedBeforeUse) {
  const std::string path = Path("lp.kv_opamp");
  WriteBytes(path, RecordBytes(ValidRecord()));
  ASSERT_TRUE(Open("  " + path + " \t"));
  EXPECT_EQ(state.DesignFilePath, path);
  EXPECT_EQ(state.RecentFiles[0], path);
}

TEST_F(DesignFileTest, MissingFileIsReportedRemovedFromTheListAndTheDialogAsks) {
  const std::string gone = Path("gone.kv_opamp");
  const std::string other = Path("other.kv_opamp");
  WriteBytes(other, RecordBytes(ValidRecord()));
  // The missing file sits second so that the closing of the gap can be seen. Removing it gives a,
  // c, d and an empty slot; adding the chosen file then shifts these down to other, a, c, d, and
  // nothing is pushed out.
  state.RecentFiles = {"/x/a.kv_opamp", gone, "/x/c.kv_opamp", "/x/d.kv_opamp"};

  std::string answered;
  // The callback answers by overwriting the path it is handed and returning true; the open then
  // goes on with that path.
  ASSERT_TRUE(OpenDesignFile(state, gone, [&](std::string& chosen) {
    answered = "asked";
    chosen = other;
    return true;
  }));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, "This file doesn't exist. \n\n" + gone);
  EXPECT_EQ(messages[0].second, "");
  EXPECT_EQ(answered, "asked");
  // The removal closed the gap; the open then put the chosen file on top.
  const std::array<std::string, 4> expected = {other, "/x/a.kv_opamp", "/x/c.kv_opamp",
                                               "/x/d.kv_opamp"};
  EXPECT_EQ(state.RecentFiles, expected);
}

TEST_F(DesignFileTest, CancelledDialogChangesNothing) {
  const FILT_STRUCT before = state.Design;
  // An empty path goes straight to the dialog, without the message that a missing file gets.
  EXPECT_FALSE(Open(""));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(RecordBytes(state.Design), RecordBytes(before));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DesignFileTest, UnreadablePathOpensNothingSilently) {
  // Chosen in the dialog and named like a design file, but no plain file: a
  // folder reads no record, and a pipe without a writer must not block.
  fs::create_directory(Path("folder.kv_opamp"));
  ASSERT_EQ(mkfifo(Path("pipe.kv_opamp").c_str(), 0600), 0);
  const FILT_STRUCT before = state.Design;
  for (const char* name : {"folder.kv_opamp", "pipe.kv_opamp"}) {
    alarm(10);  // a blocked open ends the test run instead of hanging it
    EXPECT_FALSE(OpenDesignFile(state, "", [&](std::string& chosen) {
      chosen = Path(name);
      return true;
    })) << name;
    // Cancels the pending alarm, which would otherwise go off during a later test and end the run.
    alarm(0);
  }
  // Unlike a file with a wrong size, a path that is no plain file is dropped without a word, and
  // it does not enter the recent files list.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(RecordBytes(state.Design), RecordBytes(before));
  EXPECT_EQ(state.RecentFiles[0], "");
}

TEST(RecentFiles, AddingMovesUpAndRemovingClosesTheGap) {
  using L = std::array<std::string, 4>;
  std::array<std::string, 4> list;
  for (const char* p : {"/f/A", "/f/B", "/f/C", "/f/D", "/f/E"}) {
    // Each path goes in at the top and moves the others down; the fifth one pushes "/f/A" out of
    // the four slots.
    UpdateRecentFiles(list, p, RecentFileMode::Add);
  }
  EXPECT_EQ(list, (L{"/f/E", "/f/D", "/f/C", "/f/B"}));
  // "/f/C" is already third, so only the two entries above it move down and "/f/B" keeps its
  // place; no entry is lost or doubled.
  UpdateRecentFiles(list, "/f/C", RecentFileMode::Add);
  EXPECT_EQ(list, (L{"/f/C", "/f/E", "/f/D", "/f/B"}));
  UpdateRecentFiles(list, "/f/B", RecentFileMode::Add);
  EXPECT_EQ(list, (L{"/f/B", "/f/C", "/f/E", "/f/D"}));

  // A file whose name (not path) is listed replaces that entry.
  L named = {"/x/a", "/y/b", "", ""};
  // "/z/a" and "/x/a" share the file name "a", so the new path takes the old one's place instead
  // of using a second slot.
  UpdateRecentFiles(named, "/z/a", RecentFileMode::Add);
  EXPECT_EQ(named, (L{"/z/a", "/y/b", "", ""}));
  // Comparison is case-sensitive.
  UpdateRecentFiles(named, "/z/A", RecentFileMode::Add);
  EXPECT_EQ(named, (L{"/z/A", "/z/a", "/y/b", ""}));

  struct RemoveCase {
    std::string path;
    L expected;
  };
  const L full = {"/f/1", "/f/2", "/f/3", "/f/4"};
  const RemoveCase removals[] = {
      {"/f/1", {"/f/2", "/f/3", "/f/4", ""}},
      {"/f/2", {"/f/1", "/f/3", "/f/4", ""}},
      {"/f/3", {"/f/1", "/f/2", "/f/4", ""}},
      {"/f/4", {"/f/1", "/f/2", "/f/3", ""}},
      // The last slot empties in every case.
      {"/f/9", {"/f/1", "/f/2", "/f/3", ""}},
  };
  for (const RemoveCase& c : removals) {
    L l = full;
    UpdateRecentFiles(l, c.path, RecentFileMode::Remove);
    EXPECT_EQ(l, c.expected) << c.path;
  }
}

// The list is kept one path a line in the settings file: a path with a line
// break cannot be kept, and must not push a good entry out either.
TEST(RecentFiles, APathWithALineBreakIsLeftOut) {
  using L = std::array<std::string, 4>;
  L list = {"/f/A", "/f/B", "", ""};
  // Both line feed and carriage return count as line breaks, wherever they stand in the path. The
  // list still has free slots here, so a path that was wrongly accepted would show at the top.
  for (const char* p : {"/f/two\nlines.kv_opamp", "/f/cr\r.kv_opamp", "\n"}) {
    UpdateRecentFiles(list, p, RecentFileMode::Add);
    EXPECT_EQ(list, (L{"/f/A", "/f/B", "", ""})) << p;
  }
  // A tab does not end a line, so this path is kept.
  UpdateRecentFiles(list, "/f/tab\there.kv_opamp", RecentFileMode::Add);
  EXPECT_EQ(list[0], "/f/tab\there.kv_opamp");
}

TEST(ShortPathText, FolderLevelsBetweenRootAndLastFolderBecomeDots) {
  // An absolute path keeps its leading slash and a relative one its first folder, then the last
  // folder and the file name follow. Dots appear only if something is left out:
  // "a/b/c/lp.kv_opamp" loses "b", while "rel/dir/lp.kv_opamp" has nothing in between and stays
  // whole.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/me/Filters/lp.kv_opamp", "/ ... Filters/lp.kv_opamp"},
      {"/home/lp.kv_opamp", "/home/lp.kv_opamp"},
      {"/lp.kv_opamp", "/lp.kv_opamp"},
      {"lp.kv_opamp", "lp.kv_opamp"},
      {"", ""},
      {"rel/dir/lp.kv_opamp", "rel/dir/lp.kv_opamp"},
      {"a/b/c/lp.kv_opamp", "a/ ... c/lp.kv_opamp"},
      {"/home/me/\u00C4rger/lp.kv_opamp", "/ ... \u00C4rger/lp.kv_opamp"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ShortPathText(path), expected) << path;
}

TEST(DesignTitle, PolesFamilyAndCircuit) {
  struct Case {
    int poles, response, circuit;
    const char* expected;
  };
  // The title joins the pole count with the two names, and "Pole" stays singular for any count. In
  // the last row neither 9 is a known type, so only the number remains.
  const Case cases[] = {
      {5, BUTTERWORTH, VCVS_LPF, "5 Pole Butterworth VCVS LPF"},
      {3, CHEBYSHEV, MFB_LPF, "3 Pole Chebyshev MFB LPF"},
      {4, PAPOULIS, VCVS_HPF, "4 Pole Papoulis VCVS HPF"},
      {2, BESSEL, MFB_HPF, "2 Pole Bessel MFB HPF"},
      {6, GAUSS, VCVS_BPF, "6 Pole Gaussian VCVS BPF"},
      {10, ADJ_GAUSS, MFB_BPF, "10 Pole Adj Gauss MFB_BPF"},
      {1, BUTTERWORTH, NOTCH, "1 Pole Butterworth NOTCH"},
      {3, 9, 9, "3"},
  };
  for (const Case& c : cases) {
    FILT_STRUCT r{};
    r.NumPoles = c.poles;
    r.ResponseType = c.response;
    r.CircuitType = c.circuit;
    EXPECT_EQ(DesignTitle(r), c.expected);
  }
}

// ---- the format against a reader and writer that know only the byte layout ----

std::string ToolPath() {
  // Goes two levels up from the test data folder: /r/tests/data leads to
  // /r/tools/design_record/design_record.py.
  return fs::path(VELTRANE_TEST_DATA_DIR).parent_path().parent_path() /
         "tools/design_record/design_record.py";
}

// Returns what the tool prints on its standard output. The arguments pass through the shell as
// they stand, so callers put quotes around paths. rc is -1 if the command could not be started,
// otherwise the wait status from pclose, which is 0 only when the tool ended normally with exit
// code 0.
std::string RunTool(const std::string& args, int& rc) {
  const std::string cmd = "/usr/bin/python3 '" + ToolPath() + "' " + args;
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    rc = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  rc = pclose(p);
  return out;
}

// The tool writes the file and the C++ code reads it. Nearly every field gets a value that differs
// from the baseline record, so a field read from the wrong offset does not match by chance.
TEST_F(DesignFileTest, RecordPackedFromTheLayoutTableOpens) {
  const std::string path = Path("packed.kv_opamp");
  int rc = 0;
  RunTool(
      "pack '" + path +
          "' ResponseType=5 CircuitType=6 NumPoles=7 NumSections=7 SelectedSection=3"
          " F0=1234.5 BandWidth=321.25 Gamma=-0.75 SectionGain=0.125 OpAmpGBW=2500000.0"
          " OpAmpRo=12.5 VersionMinor=-1 PartsModeName=StdButton"
          " RTolName=TwoPercentResistorButton CTolName=OnePercentCapacitorButton"
          " IdealOpAmp=0 C1Value=" +
          [] {
            // Builds "1e-9,2e-9" and so on up to "20e-9" without spaces, so the shell passes the
            // list as one argument.
            std::string v;
            GCC12_STRING_COPY_WARNING_OFF
            for (int i = 0; i < 20; ++i) v += (i ? "," : "") + std::to_string(i + 1) + "e-9";
            GCC12_STRING_COPY_WARNING_ON
            return v;
          }(),
      rc);
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(Open(path)) << (messages.empty() ? "" : messages[0].first);
  const FILT_STRUCT& d = state.Design;
  EXPECT_EQ(d.ResponseType, 5);
  EXPECT_EQ(d.CircuitType, 6);
  EXPECT_EQ(d.NumPoles, 7);
  EXPECT_EQ(d.NumSections, 7);
  EXPECT_EQ(d.SelectedSection, 3);
  EXPECT_EQ(d.VersionMinor, -1);
  EXPECT_EQ(d.F0, 1234.5);
  EXPECT_EQ(d.BandWidth, 321.25);
  EXPECT_EQ(d.Gamma, -0.75);
  EXPECT_EQ(d.SectionGain, 0.125);
  EXPECT_EQ(d.OpAmpGBW, 2.5e6);
  EXPECT_EQ(d.OpAmpRo, 12.5);
  EXPECT_EQ(d.C1Value[0], 1e-9);
  EXPECT_EQ(d.C1Value[19], 20e-9);
  // C2Value is not among the arguments, so this is the value the tool fills in by itself. It has
  // to lie in the accepted capacitor range, or the file would not open.
  EXPECT_EQ(d.C2Value[19], 1e-9);
  EXPECT_EQ(FieldTextUtf8(d.PartsModeName), "StdButton");
  EXPECT_EQ(FieldTextUtf8(d.RTolName), "TwoPercentResistorButton");
  EXPECT_EQ(FieldTextUtf8(d.CTolName), "OnePercentCapacitorButton");
  EXPECT_EQ(d.IdealOpAmp, 0);
}

// The opposite direction: the C++ code writes the file and the tool reads it, printing one
// name=value line per field.
TEST_F(DesignFileTest, SavedRecordReadsBackThroughTheLayoutTable) {
  state.Design = ValidRecord();
  state.Design.Reserved3[5] = 0x11;
  const std::string path = Path("saved.kv_opamp");
  ASSERT_TRUE(WriteDesignFile(state, path));
  int rc = 0;
  const std::string out = RunTool("unpack '" + path + "'", rc);
  ASSERT_EQ(rc, 0);
  std::map<std::string, std::string> fields;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first equals sign and skips lines without one. A field the tool did not print
    // reads as an empty string from the map and fails its comparison.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  EXPECT_EQ(fields["Title"], TITLE);
  EXPECT_EQ(fields["VersionMajor"], "2");
  EXPECT_EQ(fields["VersionMinor"], "2");
  EXPECT_EQ(fields["StructSize"], "2016");
  EXPECT_EQ(fields["ResponseType"], "1");
  EXPECT_EQ(fields["CircuitType"], "5");
  EXPECT_EQ(fields["NumPoles"], "4");
  EXPECT_EQ(fields["SelectedSection"], "1");
  EXPECT_EQ(std::stod(fields["F0"]), 12345.678);
  EXPECT_EQ(std::stod(fields["Gamma"]), -0.25);
  EXPECT_EQ(std::stod(fields["OpAmpGBW"]), 3e6);
  EXPECT_EQ(fields["PartsModeName"], "WorstButton");
  EXPECT_EQ(fields["RTolName"], "FivePercentResistorButton");
  EXPECT_EQ(fields["CTolName"], "TenPercentCapacitorButton");
  EXPECT_EQ(fields["IdealOpAmp"], "1");
  // Reserved bytes are printed as two hex digits each, so byte 5 is found at characters 10 and 11.
  EXPECT_EQ(fields["Reserved3"].substr(10, 2), "11");
  const std::string c2 = fields["C2Value"];
  // The text after the last comma is slot 19, which ValidRecord set to 1e-9 * 20. Checking the end
  // of the array shows that all twenty values were laid out as expected.
  EXPECT_EQ(std::stod(c2.substr(c2.rfind(',') + 1)), 20e-9);
}

}  // namespace

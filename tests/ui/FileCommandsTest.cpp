// The main window's file commands driven through the real windows: design files
// saved and opened, the recent-file entries, the reference exchange, the
// settings file and the two exports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/Circuitanalysis.h"
#include "analysis/NoiseAnalysis.h"
#include "app/components/Componentform.h"
#include "app/main/Main.h"
#include "app/main/MainFiles.h"
#include "app/main/Startup.h"
#include "app/tools/Matherrmain.h"
#include "app/tools/Options.h"
#include "app/tools/PolyForm.h"
#include "core/Messages.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "plot/ValuesListing.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" and the raw record bytes as they are on disk, so callers can compare
// them exactly. A file that can't be opened reads as an empty string rather than raising an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The record's whole memory image, padding included. It serves two purposes: comparing records
// more strictly than field by field, with NaN values handled too, and producing a design file by
// hand, because a saved file holds exactly these bytes.
std::string RecordBytes(const FILT_STRUCT& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Every input control whose state a design file carries.
struct TControlSnapshot {
  // The position in the list is the only link to a control, so two snapshots compare meaningfully
  // only when Snapshot built both in the same order.
  std::vector<QString> texts;
  std::vector<bool> checks;
  bool operator==(const TControlSnapshot&) const = default;
};

// Gives each test freshly made windows, a directory of its own and recorded instead of shown
// dialogs. A test fills the boxes through EnterDesign or its two presets, queues file dialog
// answers before the command that asks for them, and then compares the State, the control
// snapshot, the listing and the recorded messages.
class FileCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/veltrane-filecmds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    suiteDir = pattern;
  }
  static void TearDownTestSuite() { fs::remove_all(suiteDir); }

  // Every window in the start-up order, then the main window's first showing,
  // with the design folder below a temporary $HOME.
  void SetUp() override {
    // For a parameterized test the name contains a slash, such as
    // "EachLineComesBackIntoItsOwnControl/All", so the path can be two levels deep.
    // create_directories makes the levels in between.
    dir = suiteDir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir + "/home/Documents");
    // The environment has to be changed before the windows are created below, so that whatever
    // they look up at start-up is found under the temporary directory.
    SaveEnv("HOME", dir + "/home");
    SaveEnv("XDG_CONFIG_HOME", dir + "/home/.config");
    savedCurrentDir = fs::current_path();

    SetDialogMode(TDialogMode::Record);
    // Messages raised through the sink are passed to ShowMessageBox, so they land in the same
    // record as the boxes the windows open themselves, and Messages() sees both kinds.
    SetMessageSink(
        [](const std::string& text, const std::string& caption) { ShowMessageBox(text, caption); });
    CreateApplicationWindows();
    TopForm->resize(725, 619);
    TopForm->show();  // the first showing runs the start-up sequence
    QApplication::processEvents();
    // The test runner's own arguments reach the start-up as a "design file".
    ClearRecordedMessages();
    ClearFileDialogAnswers();
    form().State.ProgramDir = dir;  // Settings.txt goes here
  }

  void TearDown() override {
    // The windows go first, while the message sink, the recorded dialogs and the temporary
    // environment they were created with are still in place.
    DestroyApplicationWindows();
    SetMessageSink(nullptr);
    ClearRecordedMessages();
    ClearFileDialogAnswers();
    fs::current_path(savedCurrentDir);
    // Undone in reverse order: if a name were saved twice, the oldest value would be written last
    // and win. An empty optional means the variable did not exist, which is different from an
    // empty value, so it is unset.
    for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
    savedEnv.clear();
  }

  void SaveEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not stay valid once the variable is changed.
    savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  TTopForm& form() { return *TopForm; }
  std::string Path(const std::string& name) const { return dir + "/" + name; }

  // Joins each message as "caption|text". A message without a caption therefore starts with the
  // bar, which is why the expected strings in the tests begin with "|".
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const TRecordedMessage& r : RecordedMessages()) m.push_back(r.caption + "|" + r.text);
    return m;
  }

  // Circuit, response and the chosen C1 step are not part of the snapshot. Tests that need them
  // compare the record bytes or the listing as well.
  TControlSnapshot Snapshot() {
    TTopForm& f = form();
    TCompSelectForm& c = *CompSelectForm;
    TControlSnapshot s;
    for (QLineEdit* box : {f.NumPolesBox, f.F0Box, f.BandWidthBox, f.FilterGainBox, f.RippleBox,
                           f.GammaBox, f.SectionBox, f.C1ValueBox, f.C2ValueBox}) {
      s.texts.push_back(box->text());
    }
    // The list type is written out as the base class so that buttons of different classes can
    // stand in one list.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             f.IdealOpAmpCheckBox, f.ExactButton, f.StdButton, f.WorstButton,
             c.OnePercentResistorButton, c.TwoPercentResistorButton, c.FivePercentResistorButton,
             c.TenPercentResistorButton, c.TwentyPercentResistorButton, c.OnePercentCapacitorButton,
             c.TwoPercentCapacitorButton, c.FivePercentCapacitorButton, c.TenPercentCapacitorButton,
             c.TwentyPercentCapacitorButton}) {
      s.checks.push_back(b->isChecked());
    }
    return s;
  }

  // Calls the button's handler directly, which runs a calculation pass over whatever the boxes
  // hold at that moment.
  void Calc() { form().CalcButtonClick(form().CalcButton); }

  // A design in the formats the boxes show after an open.
  void EnterDesign(QAction* circuit, QAction* response, const char* poles, const char* f0,
                   const char* gain, const char* ripple, const char* gamma, bool ideal,
                   QRadioButton* partsMode, QRadioButton* rTol, QRadioButton* cTol) {
    // The texts must already have the form an open writes back, for example "2.500" and not "2.5".
    // Snapshot compares text, so an equal value in another notation would count as a difference.
    // The bandwidth and the section are the same for every design entered here.
    TTopForm& f = form();
    f.NumPolesBox->setText(poles);
    f.F0Box->setText(f0);
    f.BandWidthBox->setText("1.500");
    f.FilterGainBox->setText(gain);
    f.RippleBox->setText(ripple);
    f.GammaBox->setText(gamma);
    f.SectionBox->setText("0");
    // The buttons are set quietly and the two menu clicks come last, so the pass behind the clicks
    // works on a completely entered design and not on a mixture of the old and the new one.
    SetCheckedQuietly(f.IdealOpAmpCheckBox, ideal);
    SetCheckedQuietly(partsMode, true);
    SetCheckedQuietly(rTol, true);
    SetCheckedQuietly(cTol, true);
    f.FilterMenuClick(circuit);
    f.FilterMenuClick(response);
  }

  void EnterFirstDesign() {
    TCompSelectForm& c = *CompSelectForm;
    // The frequency box is in kHz while the record holds Hz, so "2.500" becomes an F0 of 2500.
    EnterDesign(form().MFBLowPass, form().ChebyshevMenu, "5", "2.500", "6.000", "0.500", "0.000",
                false, form().StdButton, c.FivePercentResistorButton, c.TenPercentCapacitorButton);
    form().C1UpDown->Press(TUpDownDirection::Up);  // a per-section capacitor of its own
  }

  void EnterSecondDesign() {
    TCompSelectForm& c = *CompSelectForm;
    // Differs from the first design in circuit, response, poles, frequency, gain, ripple, op amp,
    // parts mode and both tolerances, so a control that an open or an exchange fails to put back
    // shows up in the comparison.
    EnterDesign(form().VCVSHighPass, form().ButterworthMenu, "3", "7.000", "0.000", "0.200",
                "0.000", true, form().ExactButton, c.OnePercentResistorButton,
                c.TwentyPercentCapacitorButton);
    // Steps the capacitor the opposite way to the first design.
    form().C1UpDown->Press(TUpDownDirection::Down);
  }

  static std::string suiteDir;
  std::string dir;
  // Put back in TearDown, so a working directory changed during a test does not carry over into
  // the next one.
  fs::path savedCurrentDir;
  // Kept in the order of the SaveEnv calls, since TearDown relies on it to undo them backwards.
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
};

std::string FileCommandsTest::suiteDir;

TEST_F(FileCommandsTest, SaveThenOpenRestoresEveryControlAndTheListing) {
  EnterFirstDesign();
  const TControlSnapshot saved = Snapshot();
  const std::vector<std::string> listing = MemoLines(form());
  // A copy by value: State.Design is overwritten as soon as the second design is entered, and both
  // the file and the reopened design are compared with this state.
  const FILT_STRUCT record = form().State.Design;
  ASSERT_EQ(listing, CircuitValuesListing(form().State));
  // Two poles go into a section and an odd one takes a section of its own, so 5 poles give 3
  // sections.
  ASSERT_EQ(form().State.Design.NumSections, 3);

  const std::string path = Path("first.kv_opamp");
  PushFileDialogAnswer(QString::fromStdString(Path("first")));  // the extension is added
  SaveDesignAs(form());
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  const TFileDialogRequest& request = RecordedFileDialogs()[0];
  EXPECT_EQ(request.title, "Save Design to File:");
  EXPECT_EQ(request.filter, "Design Files (*.kv_opamp)");
  EXPECT_EQ(request.defaultExt, "kv_opamp");
  EXPECT_EQ(request.proposedName, "5 Pole Chebyshev MFB LPF");
  EXPECT_EQ(ReadBytes(path), RecordBytes(record));
  EXPECT_EQ(form().State.DesignFilePath, path);
  EXPECT_EQ(form().windowTitle(), QString::fromStdString(ShortPathText(path)));
  EXPECT_EQ(form().PrevFile0Menu->text(), QString::fromStdString(ShortPathText(path)));

  EnterSecondDesign();
  // Guards the test itself. If the second design did not change the controls and the listing, the
  // comparisons after the open would hold even if the open did nothing.
  ASSERT_FALSE(Snapshot() == saved);
  ASSERT_NE(MemoLines(form()), listing);

  OpenDesign(form(), path);
  EXPECT_TRUE(Snapshot() == saved);
  EXPECT_EQ(MemoLines(form()), listing);
  // Holds after the pass that follows the open, so recalculating a loaded design has to reproduce
  // the stored record bit for bit.
  EXPECT_EQ(RecordBytes(form().State.Design), RecordBytes(record));
  // Only the end of the title is compared after an open, whereas the save above has to give
  // exactly the short path.
  EXPECT_TRUE(form().windowTitle().endsWith(QString::fromStdString(ShortPathText(path))));
  EXPECT_TRUE(Messages().empty());

  // "Save Design File" now writes to the opened file without asking.
  EnterSecondDesign();
  SaveDesign(form());
  // The count is still 1, from the SaveDesignAs above, which shows that no second dialog was asked
  // for.
  EXPECT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(ReadBytes(path), RecordBytes(form().State.Design));
}

// Worst-case mode has a side effect beyond its button: the pulse plot box is disabled. The test
// leaves the mode, sees the box enabled again, and then checks that opening the file brings back
// both the button and the disabled box.
TEST_F(FileCommandsTest, WorstCaseModeSurvivesSaveAndOpen) {
  TCompSelectForm& c = *CompSelectForm;
  CompSelectForm->WorstCaseMaxBox->setText("5");
  EnterDesign(form().VCVSLowPass, form().BesselMenu, "4", "1.000", "0.000", "0.200", "0.000", false,
              form().WorstButton, c.OnePercentResistorButton, c.OnePercentCapacitorButton);
  ASSERT_FALSE(form().PlotPulseBox->isEnabled());
  const std::string path = Path("worst.kv_opamp");
  PushFileDialogAnswer(QString::fromStdString(path));
  SaveDesignAs(form());

  // Checking the button quietly does not by itself change the mode. The FilterMenuClick call with
  // the button as its argument is what makes the windows follow.
  SetCheckedQuietly(form().ExactButton, true);
  form().FilterMenuClick(form().ExactButton);
  ASSERT_TRUE(form().PlotPulseBox->isEnabled());

  OpenDesign(form(), path);
  EXPECT_TRUE(form().WorstButton->isChecked());
  EXPECT_FALSE(form().ExactButton->isChecked());
  EXPECT_FALSE(form().PlotPulseBox->isEnabled());
  // The record stores the parts mode as the name of the button and not as a number, so the object
  // names of these buttons are part of the file format.
  EXPECT_EQ(FieldTextUtf8(form().State.Design.PartsModeName), "WorstButton");
  SetCheckedQuietly(form().ExactButton, true);
  form().FilterMenuClick(form().ExactButton);
}

TEST_F(FileCommandsTest, IncompatibleAndWronglyNamedFilesLeaveTheDesignAlone) {
  EnterFirstDesign();
  const TControlSnapshot before = Snapshot();
  const std::string before_record = RecordBytes(form().State.Design);

  // Starts from a valid record and changes one field, so the circuit type is the only thing that
  // can make the file incompatible.
  FILT_STRUCT odd = form().State.Design;
  odd.CircuitType = 9;  // no such circuit
  std::ofstream(Path("odd.kv_opamp"), std::ios::binary) << RecordBytes(odd);
  OpenDesign(form(), Path("odd.kv_opamp"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"|" + std::string(INCOMPATIBLE_FILE_TEXT)});

  ClearRecordedMessages();
  std::ofstream(Path("design.KV_OPAMP"), std::ios::binary) << before_record;
  OpenDesign(form(), Path("design.KV_OPAMP"));
  EXPECT_TRUE(Messages().empty());

  EXPECT_TRUE(Snapshot() == before);
  EXPECT_EQ(RecordBytes(form().State.Design), before_record);
}

TEST_F(FileCommandsTest, DeletedRecentFileIsReportedRemovedAndTheDialogAsks) {
  const std::string a = Path("a.kv_opamp"), b = Path("b.kv_opamp"), c = Path("c.kv_opamp");
  // File b is deliberately not created. The contents of a and c don't matter, because they are
  // never opened here; they just have to exist.
  for (const std::string& p : {a, c}) std::ofstream(p) << "x";
  form().State.RecentFiles = {a, b, c, ""};
  UpdateRecentFileMenus(form());

  // No dialog answer has been queued, so the dialog that follows the message is recorded and then
  // counts as cancelled. That is why nothing is opened and the list holds just the two remaining
  // files.
  form().FileMenuClick(form().PrevFile1Menu);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|This file doesn't exist. \n\n" + b});
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].title, "Open Design File:");
  EXPECT_EQ(RecordedFileDialogs()[0].filter, "Design Files (*.kv_opamp)");
  // Removing the second entry closes the gap: a, b, c, "" becomes a, c, "", "". The menu texts
  // checked next have to move up with it.
  EXPECT_EQ(form().State.RecentFiles, (std::array<std::string, 4>{a, c, "", ""}));
  EXPECT_EQ(form().PrevFile1Menu->text(), QString::fromStdString(ShortPathText(c)));
  EXPECT_EQ(form().PrevFile2Menu->text(), "");
  form().State.RecentFiles = {};
  UpdateRecentFileMenus(form());
}

TEST_F(FileCommandsTest, ExchangeTwiceReturnsToTheFirstPair) {
  EnterFirstDesign();
  // An enabled exchange button together with a reference record of size zero would contradict
  // itself, so that pair is ruled out before a reference is set.
  ASSERT_FALSE(form().ExchangeRefButton->isEnabled() && form().State.RefDesign.StructSize == 0);
  form().SetReferenceButton->click();
  EXPECT_TRUE(form().PlotReferenceBox->isEnabled());
  EXPECT_TRUE(form().PlotReferenceBox->isChecked());
  EXPECT_TRUE(form().ExchangeRefButton->isEnabled());
  const std::string first = RecordBytes(form().State.Design);
  EXPECT_EQ(RecordBytes(form().State.RefDesign), first);
  const TControlSnapshot firstControls = Snapshot();
  const std::vector<std::string> firstListing = MemoLines(form());
  // Copied by value, because the exchanges below move other parts into State.Parts. The copy is
  // compared with the current parts after the first exchange and with the reference parts after
  // the second.
  const TPartsArrays firstParts = form().State.Parts;

  EnterSecondDesign();
  const std::string second = RecordBytes(form().State.Design);
  const TControlSnapshot secondControls = Snapshot();
  const std::vector<std::string> secondListing = MemoLines(form());
  ASSERT_NE(first, second);

  form().ExchangeRefButton->click();
  EXPECT_EQ(form().F0Box->text(), "2.500");
  EXPECT_EQ(form().NumPolesBox->text(), "5");
  EXPECT_EQ(RecordBytes(form().State.Design), first);
  EXPECT_EQ(RecordBytes(form().State.RefDesign), second);
  EXPECT_TRUE(Snapshot() == firstControls);
  EXPECT_EQ(MemoLines(form()), firstListing);
  // The parts are compared bit by bit, without a tolerance: after an exchange they have to be the
  // very same values and not merely close ones.
  EXPECT_EQ(std::memcmp(&form().State.Parts, &firstParts, sizeof firstParts), 0);

  form().ExchangeRefButton->click();
  EXPECT_EQ(RecordBytes(form().State.Design), second);
  EXPECT_EQ(RecordBytes(form().State.RefDesign), first);
  EXPECT_TRUE(Snapshot() == secondControls);
  EXPECT_EQ(MemoLines(form()), secondListing);
  // The second exchange has put the first design back into the reference, so its parts are now
  // expected in RefParts.
  EXPECT_EQ(std::memcmp(&form().State.RefParts, &firstParts, sizeof firstParts), 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FileCommandsTest, ZeroSectionGainShowsAsMinus120AfterApplying) {
  FILT_STRUCT r = form().State.Design;
  // Zero gain has no finite decibel value. The box is expected to show -120.000, which is what 20
  // log10 of 1e-6 gives, instead of an infinity that could not be read back as a number.
  r.SectionGain = 0;
  r.F0 = 5000;
  ApplyDesignToControls(form(), r);
  EXPECT_EQ(form().FilterGainBox->text(), "-120.000");
  EXPECT_EQ(form().F0Box->text(), "5.000");
  Calc();
}

// The op-amp boxes are not put back from a record: every pass takes the op amp
// from the component window, so a file or an exchange keeps what it shows.
TEST_F(FileCommandsTest, ApplyingARecordLeavesTheOpAmpBoxesAlone) {
  CompSelectForm->GainBWBox->setText("2.5");
  CompSelectForm->OutputZBox->setText("75");
  Calc();
  FILT_STRUCT r = form().State.Design;
  // These record values differ from the boxes on purpose. If applying the record touched the
  // component window, the boxes would no longer show 2.5 and 75.
  r.OpAmpGBW = 33e6;
  r.OpAmpRo = 1.0;
  r.IdealOpAmp = 0;
  ApplyDesignToControls(form(), r);
  EXPECT_EQ(CompSelectForm->GainBWBox->text(), "2.5");
  EXPECT_EQ(CompSelectForm->OutputZBox->text(), "75");
  Calc();
  // The box is in MHz and the record in Hz, so "2.5" becomes 2.5e6. The record's 33e6 has been
  // replaced by the pass.
  EXPECT_EQ(form().State.Design.OpAmpGBW, 2.5e6);
  EXPECT_EQ(form().State.Design.OpAmpRo, 75.0);
  CompSelectForm->GainBWBox->setText("10");
  CompSelectForm->OutputZBox->setText("10");
  Calc();
}

TEST_F(FileCommandsTest, SettingsRoundTripThroughTheControls) {
  const std::string one = Path("one.kv_opamp"), two = Path("two.kv_opamp");
  // The files have to exist, since reading the settings drops recent entries whose file is gone.
  for (const std::string& p : {one, two}) std::ofstream(p) << "x";
  form().State.RecentFiles = {one, two, "", ""};
  OptionsForm->GDPhaseThresholdBox->setText("-45");
  form().ValueAtFrquencyReadOutMenu->trigger();
  form().SamplingFreqBox->setText("legacy");
  WriteSettings(form());
  const std::string text = ReadBytes(Path("Settings.txt"));
  // Each line has the form "number , value , label" and ends in "\r\n". The 2 added to the
  // position keeps that line end in the comparison.
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
            "1 , " + form().State.VersionText + " , Version String\r\n");
  EXPECT_NE(text.find("30 , 1 , Mouse Read Out Menu\r\n"), std::string::npos);

  // Everything saved above is now changed to something else, so the values checked after
  // ReadSettings can only have come from the file.
  form().State.RecentFiles = {};
  OptionsForm->GDPhaseThresholdBox->setText("20");
  form().GraphPositionReadOutMenu->trigger();
  form().SamplingFreqBox->setText("other");
  fs::remove(two);  // gone by the next start: dropped

  EXPECT_TRUE(ReadSettings(form()));
  EXPECT_EQ(OptionsForm->GDPhaseThresholdBox->text(), "-45");
  EXPECT_TRUE(form().ValueAtFrquencyReadOutMenu->isChecked());
  EXPECT_FALSE(form().GraphPositionReadOutMenu->isChecked());
  EXPECT_EQ(form().SamplingFreqBox->text(), "legacy");
  EXPECT_EQ(form().State.RecentFiles, (std::array<std::string, 4>{one, "", "", ""}));
  // The test does not refresh the menus itself after changing the list, so the entry's text shows
  // that reading the settings also updates the menu.
  EXPECT_EQ(form().PrevFile0Menu->text(), QString::fromStdString(ShortPathText(one)));
  EXPECT_TRUE(Messages().empty());

  form().GraphPositionReadOutMenu->trigger();
  OptionsForm->GDPhaseThresholdBox->setText("20");
  form().State.RecentFiles = {};
  UpdateRecentFileMenus(form());
}

// The noise boxes go into the settings file on close and come back from it
// at the next start, each into its own box.
TEST_F(FileCommandsTest, NoiseBoxesRoundTripThroughTheSettingsFile) {
  const std::array<QLineEdit*, 5> boxes = CompSelectForm->NoiseBoxes();
  // Five different values, so that two boxes swapped on the way out or back in would be noticed.
  const char* typed[5] = {"3.2", "0.4", "50", "800", "60"};
  for (int i = 0; i < 5; ++i) boxes[i]->setText(typed[i]);
  WriteSettings(form());
  EXPECT_NE(ReadBytes(Path("Settings.txt")).find("42 , 3.2 , Op Amp Noise En\r\n"),
            std::string::npos);
  // One common value, equal to none of the typed ones, so a box the read leaves out is caught.
  for (QLineEdit* box : boxes) box->setText("1");
  EXPECT_TRUE(ReadSettings(form()));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(boxes[i]->text(), typed[i]) << i;
  Calc();
  // Goes one step further than the texts: after a pass, the last box has to arrive as the
  // temperature in the noise parameters.
  EXPECT_DOUBLE_EQ(NoiseParamsOf(form().State).TempC, 60.0);
  EXPECT_TRUE(Messages().empty());
  for (int i = 0; i < 5; ++i) boxes[i]->setText(QStringList{"10", "1", "0", "0", "25"}[i]);
  Calc();
}

// Every line of the settings file, as the control it comes from and goes
// back to. Each changed value differs from its default and from the other
// lines' values of its kind, so that a line written from another control
// comes back wrong.
struct TSettingsLine {
  const char* name;
  // Run before the restart, on the old windows. The shown function is called before and after it,
  // and so on two different sets of windows.
  std::function<void(TTopForm&)> change;  // as the user would
  std::function<QString(TTopForm&)> shown;
  QString changed;
};

QString Checked(const QAction* item) { return item->isChecked() ? "on" : "off"; }

std::vector<TSettingsLine> SettingsLines(const std::function<void(TTopForm&)>& saveFour,
                                         const std::function<QString()>& fourSaved) {
  // Builds the entry for a plain text box. It captures the function that finds the box and not the
  // box itself, because Restart destroys the windows and creates new ones: a stored pointer would
  // dangle when the value is read again.
  auto box = [](const char* name, const char* text,
                std::function<QLineEdit*(TTopForm&)> of) -> TSettingsLine {
    return {name, [of, text](TTopForm& f) { of(f)->setText(text); },
            [of](TTopForm& f) { return of(f)->text(); }, text};
  };
  // Looks the box up at each call for the same reason: the component window is also replaced by a
  // restart.
  auto noise = [](int i) { return [i](TTopForm&) { return CompSelectForm->NoiseBoxes()[i]; }; };
  std::vector<TSettingsLine> lines = {
      box("SamplingFrequency", "held as it is", [](TTopForm& f) { return f.SamplingFreqBox; }),
      box("PlotThreshold", "-37", [](TTopForm&) { return OptionsForm->GDPhaseThresholdBox; }),
      {"MouseReadOut", [](TTopForm& f) { f.ValueAtFrquencyReadOutMenu->trigger(); },
       [](TTopForm& f) {
         return Checked(f.GraphPositionReadOutMenu) + "/" + Checked(f.ValueAtFrquencyReadOutMenu);
       },
       "off/on"},
      {"ChooseStandardValuesTogether", [](TTopForm& f) { f.JointStdValuesMenu->trigger(); },
       [](TTopForm& f) { return Checked(f.JointStdValuesMenu); }, "on"},
      {"PreviousFiles", saveFour,
       [](TTopForm& f) {
         // Combines the stored path and the visible menu text of each of the four entries. A list
         // that was read correctly but not shown in the menu, or the reverse, gives a different
         // string.
         QStringList entries;
         const QAction* items[4] = {f.PrevFile0Menu, f.PrevFile1Menu, f.PrevFile2Menu,
                                    f.PrevFile3Menu};
         for (int i = 0; i < 4; ++i)
           entries << QString::fromStdString(f.State.RecentFiles[i]) + " as " + items[i]->text();
         return entries.join("; ");
       },
       fourSaved()},
      {"OpAmpModel", [](TTopForm& f) { f.SinglePoleOpAmpMenu->trigger(); },
       [](TTopForm& f) { return Checked(f.SinglePoleOpAmpMenu); }, "on"},
      box("OpAmpInputC", "4.7", [](TTopForm&) { return CompSelectForm->OpAmpCinBox; }),
      box("NoiseEn", "3.2", noise(0)),
      box("NoiseIn", "0.4", noise(1)),
      box("EnCorner", "50", noise(2)),
      box("InCorner", "800", noise(3)),
      box("NoiseTemperature", "60", noise(4)),
  };
  return lines;
}

// -1: every line changed at once; otherwise that line alone.
class SettingsLinesTest : public FileCommandsTest, public ::testing::WithParamInterface<int> {
 protected:
  // Four designs saved in turn, 1 to 4 kHz; the recent files list the last first.
  void SaveFour(TTopForm& f) {
    // The pass between setting the box and saving puts the new frequency into the record, and the
    // answer has to be queued before the save that consumes it. The files stay on disk, so the
    // entries survive the read after the restart.
    for (int i = 0; i < 4; ++i) {
      f.F0Box->setText(QString::number(i + 1));
      Calc();
      PushFileDialogAnswer(QString::fromStdString(SavedPath(i)));
      ASSERT_TRUE(SaveDesignAs(f));
    }
  }
  std::string SavedPath(int i) const { return Path("design" + std::to_string(i) + ".kv_opamp"); }
  QString FourSaved() const {
    QStringList entries;
    // Counts down because the latest save heads the list: design3 is entry 0 and design0 is entry
    // 3. The text is built from the paths alone, so it needs no windows and no saved files.
    for (int i = 3; i >= 0; --i) {
      const std::string path = SavedPath(i);
      entries << QString::fromStdString(path) + " as " +
                     QString::fromStdString(ShortPathText(path));
    }
    return entries.join("; ");
  }
  std::vector<TSettingsLine> Lines() {
    // The first function captures the fixture and is kept in the returned lines, so they must not
    // outlive the test. The second is called while the lines are built.
    return SettingsLines([this](TTopForm& f) { SaveFour(f); }, [this] { return FourSaved(); });
  }
  // Closes the program as the user does and starts it again, reading the
  // settings the close wrote.
  void Restart() {
    // Closing writes the settings into ProgramDir, so it has to succeed and come before the
    // windows are destroyed.
    ASSERT_TRUE(form().close());
    DestroyApplicationWindows();
    CreateApplicationWindows();
    TopForm->resize(725, 619);
    TopForm->show();
    QApplication::processEvents();
    // The new main window starts with a State of its own, so the directory must be set again. The
    // settings are then read explicitly, because the showing above ran before the directory was
    // known.
    form().State.ProgramDir = dir;
    ASSERT_TRUE(ReadSettings(form()));
  }
};

TEST_P(SettingsLinesTest, EachLineComesBackIntoItsOwnControl) {
  const std::vector<TSettingsLine> lines = Lines();
  std::vector<QString> defaults;
  for (const TSettingsLine& line : lines) {
    defaults.push_back(line.shown(form()));
    // A changed value equal to its default would make a lost line look like a correct one.
    ASSERT_NE(defaults.back(), line.changed) << line.name;
  }
  const int only = GetParam();
  // The parameter is an index into the lines. With 4, for example, only "PreviousFiles" is
  // changed, while -1 changes every line.
  for (int i = 0; i < int(lines.size()); ++i)
    if (only < 0 || i == only) lines[i].change(form());
  // Checked before the close to separate two kinds of failure: a change that did not take effect
  // or spilled over into another control is reported here, and a line lost in the file is reported
  // after the restart.
  for (int i = 0; i < int(lines.size()); ++i)
    ASSERT_EQ(lines[i].shown(form()), only < 0 || i == only ? lines[i].changed : defaults[i])
        << lines[i].name << " before the close";

  Restart();
  // When one line was changed, the others have to come back with their defaults. This catches a
  // value written to or read from a neighbouring line.
  for (int i = 0; i < int(lines.size()); ++i)
    EXPECT_EQ(lines[i].shown(form()).toStdString(),
              (only < 0 || i == only ? lines[i].changed : defaults[i]).toStdString())
        << lines[i].name;
  const std::string text = ReadBytes(Path("Settings.txt"));
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
            "1 , " + form().State.VersionText + " , Version String\r\n");
  EXPECT_TRUE(Messages().empty());
}

// The lines are built here before any test runs, and so before the fixture has made windows. That
// works because building them only stores the functions that touch windows: the empty saveFour is
// never called, while fourSaved is called at once and therefore needs a real lambda. The end of
// Range is exclusive, so 12 lines give the parameters -1 to 11, which is 13 tests.
INSTANTIATE_TEST_SUITE_P(Lines, SettingsLinesTest,
                         ::testing::Range(-1,
                                          int(SettingsLines({}, [] { return QString(); }).size())),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the name texts in SettingsLines have to keep to them.
                           if (info.param < 0) return std::string("All");
                           return std::string(
                               SettingsLines({}, [] { return QString(); })[info.param].name);
                         });

// Each recent-file entry opens the file it shows, wherever the list has
// moved it: four designs saved, then every entry opened in turn.
TEST_F(FileCommandsTest, EachRecentFileEntryOpensTheFileItShows) {
  // Each path is paired with the frequency in Hz that its file should bring back: box text "1"
  // belongs to 1000, "4" to 4000.
  std::vector<std::pair<std::string, double>> saved;
  for (int i = 0; i < 4; ++i) {
    form().F0Box->setText(QString::number(i + 1));
    Calc();
    saved.emplace_back(Path("recent" + std::to_string(i) + ".kv_opamp"), 1000.0 * (i + 1));
    PushFileDialogAnswer(QString::fromStdString(saved.back().first));
    ASSERT_TRUE(SaveDesignAs(form()));
  }
  // A frequency that none of the four files holds, so the first open has to change it.
  form().F0Box->setText("9");
  Calc();
  QAction* const items[4] = {form().PrevFile0Menu, form().PrevFile1Menu, form().PrevFile2Menu,
                             form().PrevFile3Menu};
  // The newest save comes first, so the entries start as recent3, recent2, recent1, recent0. Entry
  // 2 therefore opens recent1 with 2000 Hz and moves it to the head. Later steps meet an already
  // reordered list, and entry 0 covers opening the file that is at the head already.
  for (int entry : {2, 3, 1, 0, 3}) {
    SCOPED_TRACE(testing::Message() << "entry " << entry);
    // Read before the trigger, because opening the file rearranges the list and with it the texts
    // of the entries.
    const QString shown = items[entry]->text();
    auto file = std::find_if(saved.begin(), saved.end(), [&](const auto& s) {
      return QString::fromStdString(ShortPathText(s.first)) == shown;
    });
    ASSERT_NE(file, saved.end()) << shown.toStdString();
    items[entry]->trigger();
    EXPECT_EQ(form().State.DesignFilePath, file->first);
    EXPECT_EQ(form().State.Design.F0, file->second);
    EXPECT_EQ(form().State.RecentFiles[0], file->first);  // the opened file heads the list
    EXPECT_EQ(form().PrevFile0Menu->text(), shown);
    // A set drops duplicates. Four distinct names mean that moving a file to the head neither
    // listed it twice nor pushed another one out.
    std::set<std::string> listed(form().State.RecentFiles.begin(), form().State.RecentFiles.end());
    EXPECT_EQ(listed.size(), 4u);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FileCommandsTest, CircuitValuesExportHoldsTheTwoLinesAndTheListing) {
  EnterFirstDesign();  // three sections
  const std::string path = Path("values.txt");
  PushFileDialogAnswer(QString::fromStdString(Path("values")));
  SaveCircuitValues(form());
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].title, "Save Coefficients to File:");
  EXPECT_EQ(RecordedFileDialogs()[0].filter, "Text Files (*.txt)");
  EXPECT_EQ(RecordedFileDialogs()[0].defaultExt, "txt");
  EXPECT_EQ(RecordedFileDialogs()[0].proposedName, "5 Pole Chebyshev MFB LPF");
  const std::string text = ReadBytes(path);
  EXPECT_EQ(text, CircuitValuesFileText(CircuitValuesListing(form().State)));
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this block.
  EXPECT_EQ(text.rfind("Sections are listed in order of highest damping factor to lowest.\r\n"
                       "The highest damping factors will have the least overshoot.\r\n"
                       "Section 0\r\nR1 = ",
                       0),
            0u);
  // Sections are numbered from 0, so the three sections of this design end with Section 2 and
  // there must be no Section 3.
  EXPECT_NE(text.find("Section 2\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Section 3"), std::string::npos);

  // Cancelling writes nothing.
  fs::remove(path);
  // The one queued answer was used up by the first export, so this dialog returns as cancelled.
  // The file was removed beforehand so that its absence proves nothing was written.
  SaveCircuitValues(form());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(Messages().empty());
}

// With the noise shown beside the phase, the bitmap is wider by the noise
// axis, so that its labels and unit arrive whole; without it, as before.
TEST_F(FileCommandsTest, PlotBitmapHoldsTheNoiseAxis) {
  form().PlotPhaseBox->click();
  form().PlotNoiseBox->click();
  const TDesignState& s = form().State;
  const QImage image = PlotBitmapImage(form());
  EXPECT_EQ(image.width(), s.PlotWidth + 130 + NOISE_AXIS_WIDTH);
  EXPECT_EQ(image.height(), s.PlotHeight + 100);
  // The unit above the noise labels: tinted pixels up to its last letter, then white.
  const int from = s.PlotRight + 36 - (s.PlotLeft - 80);
  // Stays at -1 if no tinted pixel is found, which then fails the lower bound below. The start
  // column converts a window position into an image column by subtracting the left edge of the
  // exported area, PlotLeft - 80.
  int right = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = from; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Tinted means that red and blue both exceed green by more than 60. Black, white and grey
      // have equal channels and do not count, so axis lines and ordinary text are ignored.
      if (qRed(p) > qGreen(p) + 60 && qBlue(p) > qGreen(p) + 60) right = std::max(right, x);
    }
  // The lower bound shows that the unit is really drawn over some width. The upper bound leaves
  // white columns to its right, so its last letter has not been cut off by the image edge.
  EXPECT_GT(right, from + 25);
  EXPECT_LT(right, image.width() - 2);
  // A second click turns the noise off again, and the extra width has to go with it.
  form().PlotNoiseBox->click();
  EXPECT_EQ(PlotBitmapImage(form()).width(), s.PlotWidth + 130);
  form().PlotPhaseBox->click();
}

TEST_F(FileCommandsTest, PlotBitmapIs24BitWithAWhiteBackgroundAndTheTitle) {
  Calc();
  const TDesignState& s = form().State;
  const TExportRect rect = PlotExportRect(s);
  // A near-grey pixel inside the copied area keeps its colour.
  const QPoint nearGrey(s.PlotLeft + 3, s.PlotTop + 3);
  // One step of blue away from the grey that must not appear in the export. The replacement by
  // white therefore has to match the exact colour; a tolerance would swallow this pixel too. It is
  // set after the pass, directly in the window's picture that the export copies.
  form().BitMap->Picture.setPixel(nearGrey, qRgb(245, 245, 246));

  const std::string path = Path("plot.bmp");
  PushFileDialogAnswer(QString::fromStdString(Path("plot")));
  SavePlotBitmap(form());
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].title, "Save Bitmap to File:");
  EXPECT_EQ(RecordedFileDialogs()[0].filter, "Bitmap File (*.bmp)");
  EXPECT_EQ(RecordedFileDialogs()[0].proposedName, "");
  const std::string bytes = ReadBytes(path);
  // A BMP file starts with a 14-byte file header and a 40-byte info header, so a file with pixels
  // is longer than 54 bytes.
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // The bits per pixel are stored in bytes 28 and 29, low byte first. The casts prevent a char
  // above 127 from being extended as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8),
            24);

  QImage saved(QString::fromStdString(path));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.width(), s.PlotWidth + 130);
  EXPECT_EQ(saved.height(), s.PlotHeight + 100);
  int grey = 0, white = 0, dark = 0;
  for (int y = 0; y < saved.height(); ++y) {
    for (int x = 0; x < saved.width(); ++x) {
      const QRgb p = saved.pixel(x, y);
      if (p == qRgb(245, 245, 245)) ++grey;
      if (p == qRgb(255, 255, 255)) ++white;
    }
  }
  EXPECT_EQ(grey, 0);
  EXPECT_GT(white, saved.width() * saved.height() / 4);
  // The saved image starts at the corner of the exported rectangle, so subtracting that corner
  // turns a window position into an image position.
  EXPECT_EQ(saved.pixel(nearGrey - QPoint(rect.Left, rect.Top)), qRgb(245, 245, 246));
  // The title's dark pixels lie in its place at (80, 33).
  for (int y = 33; y < 33 + 16; ++y)
    for (int x = 80; x < 80 + 100; ++x)
      if (qGray(saved.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20);
  EXPECT_TRUE(Messages().empty());

  // A wider window gives a wider image.
  const int before = PlotBitmapImage(form()).width();
  form().resize(form().width() + 100, form().height());
  QApplication::processEvents();
  form().FormResize();
  EXPECT_EQ(PlotBitmapImage(form()).width(), before + 100);
  form().resize(form().width() - 100, form().height());
  QApplication::processEvents();
  form().FormResize();
}

}  // namespace

namespace {

// The exported rectangle starts 50 rows above the plot; the schematic beside
// the input panels ends above it, so for every circuit the bitmap's top rows
// (above the program title and the read-out strip) are blank paper.
TEST_F(FileCommandsTest, PlotBitmapTopRowsHoldNothingOfTheSchematic) {
  TTopForm& f = form();
  for (QAction* circuit : {f.VCVSLowPass, f.MFBLowPass, f.VCVSHighPass, f.MFBHighPass,
                           f.VCVSBandPass, f.MFBBandPass, f.VCVSNotch}) {
    SCOPED_TRACE(circuit->objectName().toStdString());
    f.FilterMenuClick(circuit);
    const TDesignState& s = f.State;
    // The bitmaps are indexed by the circuit type of the current design, which the menu click
    // above has just changed.
    const QImage& schematic = f.SchematicBitmaps[s.Design.CircuitType];
    ASSERT_FALSE(schematic.isNull());
    const TExportRect rect = PlotExportRect(s);
    // The schematic starts at row 0 of the window, so a height no greater than the rectangle's top
    // keeps it completely outside the exported area.
    EXPECT_LE(schematic.height(), rect.Top);
    // The schematic is on the window's picture, beside the input panels.
    const QRect place(f.FreqAndSectionPanel->geometry().right() + 1, 0, schematic.width(),
                      schematic.height());
    // Counts dark pixels where the schematic should be. Without this check, the blank rows tested
    // below could simply mean that no schematic was drawn. The area starts one column after the
    // panel because QRect's right() is the last column inside it.
    int ink = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x)
        if (qGray(f.BitMap->Picture.pixel(x, y)) < 100) ++ink;
    EXPECT_GT(ink, 200);

    const QImage bitmap = PlotBitmapImage(f);
    int marks = 0;
    // Image rows 0 to 32 have to be pure white; a single pixel of another colour counts as a mark.
    for (int y = 0; y < 33; ++y)  // the title's top is row 33
      for (int x = 0; x < bitmap.width(); ++x)
        if (bitmap.pixel(x, y) != qRgb(255, 255, 255)) ++marks;
    EXPECT_EQ(marks, 0);
  }
  f.FilterMenuClick(f.VCVSLowPass);
}

TEST_F(FileCommandsTest, CommandLineArgumentIsOpenedAsADesignFile) {
  EnterSecondDesign();
  FILT_STRUCT r = form().State.Design;
  // Frequency and pole count are changed from the entered design, so the checks below can hold
  // only if the file was really opened.
  r.F0 = 4321;
  r.NumPoles = 4;
  const std::string path = Path("arg.kv_opamp");
  std::ofstream(path, std::ios::binary) << RecordBytes(r);
  // The first argument is the program itself, so a list with nothing after it opens no file.
  OpenCommandLineDesign(form(), {"veltrane"});
  EXPECT_NE(form().State.DesignFilePath, path);
  // The argument after the program name is the design file, and further ones are disregarded.
  OpenCommandLineDesign(form(), {"veltrane", QString::fromStdString(path), "ignored"});
  EXPECT_EQ(form().State.DesignFilePath, path);
  EXPECT_EQ(form().F0Box->text(), "4.321");
  EXPECT_EQ(form().State.Design.F0, 4321);
  EXPECT_TRUE(Messages().empty());
}

// Values no design of ours carries still open into clamped controls.
TEST_F(FileCommandsTest, OutlandishRecordValuesAreClampedByTheNextPass) {
  EnterSecondDesign();
  FILT_STRUCT r = form().State.Design;
  // Far beyond the limit of 20 poles that the box shows afterwards.
  r.NumPoles = 100000;
  r.NumSections = -7;
  r.SelectedSection = 5000;
  r.F0 = std::numeric_limits<double>::quiet_NaN();
  r.SectionGain = std::numeric_limits<double>::infinity();
  r.Ripple = -1e300;
  // Fills the whole field, so reading the name has to stop at the field's length and not look for
  // a terminating zero.
  for (char16_t& u : r.PartsModeName) u = u'W';  // no terminator, no such button
  const std::string path = Path("odd.kv_opamp");
  std::ofstream(path, std::ios::binary) << RecordBytes(r);
  OpenDesign(form(), path);
  EXPECT_EQ(form().State.DesignFilePath, path);
  EXPECT_EQ(form().NumPolesBox->text(), "20");
  // Follows from the clamped pole count, 20 poles in sections of two, and not from the -7 in the
  // file.
  EXPECT_EQ(form().State.Design.NumSections, 10);
  EXPECT_TRUE(std::isfinite(form().State.Design.F0));
  EXPECT_TRUE(std::isfinite(form().State.Design.SectionGain));
  EXPECT_TRUE(form().ExactButton->isChecked());  // the unknown name left the group as it was
  // At most 10 sections with 8 lines each, so an absurd count in the file cannot swell the
  // listing.
  EXPECT_LE(MemoLines(form()).size(), 10u * 8u);
  // No message is expected. Reporting each one as a failure of its own puts its text into the test
  // output.
  for (const std::string& m : Messages()) ADD_FAILURE() << m;
}

}  // namespace

namespace {

// The reference curves are the reference's own parts simulated on the current
// grid with the current op amp at every pass: after a new F0 and a new sweep
// the reference still lies at its own frequencies, not point for point on the
// stored copy's grid.
TEST_F(FileCommandsTest, ReferenceCurvesFollowTheSweepAtTheirOwnFrequencies) {
  EnterFirstDesign();
  form().SetReferenceButton->click();
  TDesignState& s = form().State;
  ASSERT_EQ(std::memcmp(s.RefMagDb, s.MagDb, sizeof(double) * NUM_GRID_POINTS), 0);
  // Copied into vectors because the next pass writes new curves into the same arrays.
  const std::vector<double> stored(s.RefMagDb.get(), s.RefMagDb.get() + NUM_GRID_POINTS);
  const std::vector<double> storedGrid(s.Freq.get(), s.Freq.get() + NUM_GRID_POINTS);
  const std::string title = s.RefPlotTitle;
  // Where a magnitude curve first falls 20 dB below its peak.
  auto edgeFrequency = [](const double* magDb, const double* freq) {
    // The peak and the search both start at index 1. If the curve never drops by 20 dB, the search
    // stops at the last grid point and returns its frequency.
    const double peak = *std::max_element(magDb + 1, magDb + NUM_GRID_POINTS);
    int k = 1;
    while (k < NUM_GRID_POINTS - 1 && (magDb[k] > peak - 20.0 || freq[k] < freq[1])) ++k;
    return freq[k];
  };
  const double storedEdge = edgeFrequency(stored.data(), storedGrid.data());

  // Moves the current design to 4 kHz and then changes the sweep, so the grid under the reference
  // changes while the reference design itself stays at 2.5 kHz.
  form().F0Box->setText("4.000");
  form().FilterMenuClick(form().TwoOctaveSweep);
  ASSERT_EQ(s.SweepType, SWEEP_TWO_OCTAVES);
  ASSERT_EQ(s.Design.F0, 4000.0);
  EXPECT_NE(std::vector<double>(s.RefMagDb.get(), s.RefMagDb.get() + NUM_GRID_POINTS), stored);
  // The reference's cascade evaluated section by section at the grid's points.
  const TComponentSet work = s.Work;
  // Samples both ends of the grid and some points between them, and computes the expected value
  // independently of the stored curves.
  for (int k : {0, 1, 200, 512, 800, 1023}) {
    // Starts at 1, the neutral value of a product: the sections are in series, so their transfer
    // functions multiply.
    Complex h(1.0, 0.0);
    for (int sec = 0; sec < s.RefDesign.NumSections; ++sec) {
      // SectionTransfer takes the component values from s.Work, so each section's parts are placed
      // there first. The working set saved above is put back after the loop.
      s.Work = {s.RefParts.R1[sec], s.RefParts.R2[sec], s.RefParts.R3[sec],
                s.RefParts.R4[sec], s.RefParts.C1[sec], s.RefParts.C2[sec]};
      h *= SectionTransfer(s, CircuitOf(s.RefDesign), s.Freq[k]);
    }
    EXPECT_NEAR(s.RefMagDb[k], 20.0 * std::log10(std::abs(h)), 1e-9) << k;
    // The linear curve is scaled so that a gain of 1 lies at 0 and a gain of 0 at -9; a gain of
    // 0.5 gives -4.5.
    EXPECT_NEAR(s.RefMagLin[k], 9.0 * std::abs(h) - 9.0, 1e-9) << k;
  }
  s.Work = work;
  // The 2.5 kHz low pass is still 2.5 kHz on the new axis: its stop band
  // begins at the same frequency, within a grid step.
  EXPECT_GT(storedEdge, 2500.0);
  // Compared as a ratio, because the two grids have different points and the same edge cannot be
  // expected at the same index.
  EXPECT_NEAR(edgeFrequency(s.RefMagDb, s.Freq) / storedEdge, 1.0, 0.005);
  EXPECT_EQ(s.RefPlotTitle, title);

  form().F0Box->setText("2.500");
  form().FilterMenuClick(form().OneDecadeSweep);
}

}  // namespace

namespace {

// "Set Ref" twice: the pass after it recomputes the same design, so the stored
// curves lie exactly on the current ones.
TEST_F(FileCommandsTest, SetReferenceTwiceStoresTheSameDesign) {
  EnterFirstDesign();
  form().SetReferenceButton->click();
  const std::string first = RecordBytes(form().State.RefDesign);
  // The first click set a reference and ran a pass. Storing again afterwards must give the same
  // record, which shows that drawing a reference does not alter the current design.
  form().SetReferenceButton->click();
  const TDesignState& s = form().State;
  EXPECT_EQ(RecordBytes(s.RefDesign), first);
  EXPECT_EQ(RecordBytes(s.RefDesign), RecordBytes(s.Design));
  const std::pair<const double*, const double*> curves[] = {
      {s.MagDb, s.RefMagDb}, {s.Phase, s.RefPhase}, {s.GroupDelay, s.RefGroupDelay}};
  for (const auto& [current, stored] : curves) {
    // Compared bit by bit over the whole grid: the reference curves come from the same parts and
    // the same op amp, so not even a rounding difference is expected.
    EXPECT_EQ(std::memcmp(current, stored, sizeof(double) * NUM_GRID_POINTS), 0);
  }
  EXPECT_EQ(std::memcmp(&s.RefParts, &s.Parts, sizeof s.Parts), 0);
}

TEST_F(FileCommandsTest, ExchangeBeforeAnyReferenceChangesNothing) {
  EXPECT_FALSE(form().ExchangeRefButton->isEnabled());
  const std::string before = RecordBytes(form().State.Design);
  const TControlSnapshot controls = Snapshot();
  // Called directly because the button is disabled without a reference. The function itself has to
  // cope with an empty reference and leave the record and the controls as they were.
  ExchangeReferenceDesign(form());
  EXPECT_EQ(RecordBytes(form().State.Design), before);
  EXPECT_TRUE(Snapshot() == controls);
}

}  // namespace

namespace {

// Before any settings file is read, the hidden legacy holder carries its own
// text, and the first settings file written passes it on.
TEST(FileCommandsFreshWindow, FirstSettingsFileCarriesTheLegacyHolderText) {
  char pattern[] = "/tmp/veltrane-freshsettings-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  {
    // The inner block destroys the window before the file is read. The test does without the
    // fixture because the fixture shows its main window, and that runs the start-up sequence.
    TTopForm fresh;  // never shown: no settings read
    EXPECT_EQ(fresh.SamplingFreqBox->text(), "SamplingFreqBox Not Used Needed for File Save");
    fresh.State.ProgramDir = pattern;
    WriteSettings(fresh);
  }
  const std::string text = ReadBytes(std::string(pattern) + "/Settings.txt");
  EXPECT_NE(text.find("\r\n10 , SamplingFreqBox Not Used Needed for File Save , Sampling "
                      "Frequency\r\n12 , "),
            std::string::npos)
      << text;
  fs::remove_all(pattern);
}

}  // namespace

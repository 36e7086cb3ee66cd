// The settings file "Settings.txt" beside the executable: the plot threshold, the
// mouse read-out mode, the recent design files and one legacy text, one entry per
// line as "identifier , value , label" with CR LF line ends (LF or CR alone
// read as well).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

inline constexpr const char* SETTINGS_FILE_NAME = "Settings.txt";
inline constexpr const char* INCOMPLETE_SETTINGS_TEXT = "Incomplete ini File";
inline constexpr const char* INVALID_IDENTIFIER_TEXT =
    "Error on INI File Read function. \nHave an invalid identifier.";
inline constexpr const char* SETTINGS_ERROR_CAPTION = "Error";

enum SettingsIdentifier : int {
  SETTINGS_VERSION = 1,
  SETTINGS_SAMPLING_FREQ = 10,
  SETTINGS_PLOT_THRESHOLD = 12,
  SETTINGS_READ_OUT_MODE = 30,
  SETTINGS_OP_AMP_MODEL = 40,      // the single-pole (circuit-true) model, 0 or 1
  SETTINGS_OP_AMP_INPUT_C = 41,    // the text of the op amp's Cin box, pF
  SETTINGS_NOISE_FIRST = 42,       // the noise boxes' texts, 42 .. 46 (NOISE_SETTINGS_LABELS)
  SETTINGS_JOINT_STD_VALUES = 47,  // written only while the option is on
  SETTINGS_PREVIOUS_FILE = 50,
};

// The noise boxes of the component window: En, In, the En and In corners, the
// temperature, identifiers SETTINGS_NOISE_FIRST on, with these labels.
inline constexpr int NUM_NOISE_SETTINGS = 5;
inline constexpr const char* NOISE_SETTINGS_LABELS[NUM_NOISE_SETTINGS] = {
    "Op Amp Noise En", "Op Amp Noise In", "Op Amp En Corner", "Op Amp In Corner",
    "Noise Temperature"};

// What the file carries, as the window holds it.
struct TSettings {
  std::string VersionText;       // written only; not checked on reading
  std::string SamplingFreqText;  // the hidden legacy holder's text
  std::string ThresholdText;     // the options window's threshold box
  bool GraphPositionReadOut = true;
  bool JointStdValues = false;  // "Choose Standard Values Together"
  std::array<std::string, 4> RecentFiles;
  // Written after the recent files when the window supplies them; a file
  // without them leaves them as they were.
  std::optional<bool> SinglePoleOpAmp;
  std::optional<std::string> OpAmpCinText;
  std::array<std::optional<std::string>, NUM_NOISE_SETTINGS> NoiseTexts;
};

// The eight lines, every one ended by CR LF, then the op-amp model and noise
// lines that settings carries.
std::string SettingsText(const TSettings& settings);

// Applies the lines of a settings text to settings. Fewer than five lines:
// "Incomplete ini File" and nothing applied (false). An unknown identifier gives
// its message and the other lines still apply. A recent file is taken only if
// fileExists says so; at most four are taken, in file order, from slot 0 on.
bool ApplySettingsText(const std::string& text, TSettings& settings,
                       const std::function<bool(const std::string&)>& fileExists);

// Why a settings text cannot be taken as it stands, or "" when it can: fewer
// than five lines, or a line whose identifier the program does not know (the
// two cases the reader says in a message box and reads past).
std::string SettingsTextProblem(const std::string& text);
// The same for a file named by the user, who must hear why it is not read:
// missing, a folder or another non-regular file, unreadable, or its text.
std::string SettingsFileProblem(const std::string& path);

// Missing file: false, nothing shown.
bool ReadSettingsFile(const std::string& path, TSettings& settings);
// Replaces the file only once the new content is completely written.
bool WriteSettingsFile(const std::string& path, const TSettings& settings);

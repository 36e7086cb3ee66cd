// Design files (".kv_opamp": the FILT_STRUCT record byte for byte), the record
// checks on open, the recent-files list and the short path text.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/DesignState.h"

inline constexpr const char* DESIGN_FILE_EXTENSION = "kv_opamp";
inline constexpr const char* DESIGN_FILE_FILTER = "Design Files (*.kv_opamp)|*.kv_opamp";
inline constexpr const char* SAVE_DESIGN_TITLE = "Save Design to File:";
inline constexpr const char* OPEN_DESIGN_TITLE = "Open Design File:";
inline constexpr const char* SAVE_FAILED_TEXT = "Save File operation failed.";
inline constexpr const char* SAVE_FAILED_CAPTION = "Program Info";
inline constexpr const char* MISSING_FILE_TEXT = "This file doesn't exist. \n\n";
inline constexpr const char* INCOMPATIBLE_FILE_TEXT =
    "Open File operation failed due to an incompatibility with this program.";

enum class RecentFileMode { Add, Remove };

// True if the record read from a file (count bytes of it) may become the design.
// A 1248-byte record of the earlier version is widened to 2016 bytes in place
// (its size field is set to 2016; the bytes after 1247 must already be zero).
// Circuit and response types outside their enumerations are refused too: every
// later stage indexes tables by them; so are capacitors outside the range the
// capacitor entry reaches (MIN_CAPACITOR_VALUE to MAX_CAPACITOR_VALUE).
bool IsDesignCompatible(FILT_STRUCT& record, int count, const std::string& programTitle);

// Reads at most FILT_STRUCT_SIZE bytes of the file into a zeroed record; count is
// the number of bytes read. False if the file cannot be opened or read, or is
// no plain file (a pipe named like a design file would block the window).
bool ReadDesignRecord(const std::string& path, FILT_STRUCT& record, int& count);

// Writes the record byte for byte. The old file is replaced only once the new
// one is completely on disk.
bool WriteDesignRecord(const std::string& path, const FILT_STRUCT& record);

// Why a file could not be written, for the user: "is a folder", "is not a
// regular file", else the system's text for error (errno as the failed write
// left it).
std::string WriteFailureReason(const std::string& path, int error);
// A failed save's message: SAVE_FAILED_TEXT as it always was, then the file
// and the reason on a second line ("/home/me/lp.kv_opamp: Permission denied").
std::string SaveFailedText(const std::string& path, const std::string& reason);

// Saves state.Design to path. On failure: the "Program Info" message, an empty
// DesignFilePath, false. On success: the path goes to the top of the recent
// files and becomes DesignFilePath, DesignFileName its short text.
bool WriteDesignFile(TDesignState& state, const std::string& path);

// Opens a design file into state.Design: trims the path; a path naming no file
// is reported, leaves the recent files and is replaced by the answer of
// askForPath (return false to cancel), as is an empty path. The extension must
// be exactly ".kv_opamp". True when Design was replaced; DesignFilePath,
// DesignFileName and the recent files then follow the opened file. The caller
// puts the record into the controls and runs the calculation.
bool OpenDesignFile(TDesignState& state, const std::string& path,
                    const std::function<bool(std::string& chosenPath)>& askForPath);

// Add leaves out a path that cannot be one line of the settings file.
void UpdateRecentFiles(std::array<std::string, 4>& recentFiles, const std::string& path,
                       RecentFileMode mode);

// True when text holds no line break (CR or LF).
bool IsOneSettingsLine(const std::string& text);

// The text after the last '/'.
std::string FileNamePart(const std::string& path);

// "/home/me/Filters/lp.kv_opamp" gives "/ ... Filters/lp.kv_opamp"; a path with
// at most one folder level is shown whole.
std::string ShortPathText(const std::string& path);

// "5 Pole Butterworth VCVS LPF": the proposed name of a saved design.
std::string DesignTitle(const FILT_STRUCT& design);

// Leading and trailing blanks (and control characters) removed.
std::string TrimBlanks(const std::string& text);

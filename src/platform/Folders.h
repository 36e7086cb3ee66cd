// The program's folders: "RunTime Files" beside the executable (required), the
// user's design folder (created on first run, made the current directory), the
// folder of the settings file, and the program title that identifies design
// files. Qt Core only: the windows and batch mode share them.
#pragma once

#include <QString>
#include <functional>
#include <string>

struct TDesignState;

// Folder of the running executable, without a trailing '/'.
QString ExecutableDir();

// Where the folders come from; the defaults are the real environment.
struct TDirectoryEnvironment {
  QString programDir;    // executable's folder
  QString userProfile;   // $HOME
  QString temp;          // $TMPDIR or /tmp
  QString documentsDir;  // the XDG documents folder ("" if none)
};
TDirectoryEnvironment SystemDirectoryEnvironment();

// Fills ProgramDir, RunTimeDir, HelpDir, DesignDir and ProgramTitle. Each
// fatal condition is given to fatal (its text; the caption is "Error"), and
// the start-up goes on to its end. Returns false on a fatal condition.
bool InitProgramFolders(TDesignState& s, const TDirectoryEnvironment& env,
                        const std::function<void(const std::string& text)>& fatal);

// ----- settings file, "Settings.txt" -----
// The program folder when it may be written, else the user's configuration
// folder (QStandardPaths::AppConfigLocation).
QString SettingsFolder(const QString& programDir);
// The settings file of a program in programDir; empty: the folder of the
// executable.
std::string SettingsFileIn(const std::string& programDir);

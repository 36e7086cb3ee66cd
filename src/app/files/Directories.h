// The program's folders: "RunTime Files" beside the executable (required), the
// user's design folder (created on first run, made the current directory), and
// the program title that identifies design files.
#pragma once

#include <QString>

struct TDesignState;

// Where the folders come from; the defaults are the real environment.
struct TDirectoryEnvironment {
  QString programDir;    // executable's folder
  QString userProfile;   // $HOME
  QString temp;          // $TMPDIR or /tmp
  QString documentsDir;  // the XDG documents folder ("" if none)
};
TDirectoryEnvironment SystemDirectoryEnvironment();

// Fills ProgramDir, RunTimeDir, HelpDir, DesignDir and ProgramTitle. A fatal
// condition shows its message (caption "Error") and asks the application to
// end; the start-up goes on to its end. Returns false on a fatal condition.
bool InitDirectories(TDesignState& s);
bool InitDirectories(TDesignState& s, const TDirectoryEnvironment& env);

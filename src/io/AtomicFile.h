// Whole-file replacement that never leaves a half-written file behind: the new
// content goes to a temporary file in the same folder, which is flushed to disk
// and then renamed over the old file. If anything fails, the old file is intact
// and the temporary file is removed. A file the user may not write is refused.
// Temporary files left by a killed writer are removed by the next write of the
// same target.
#pragma once

#include <string>

bool WriteFileAtomically(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);  // a regular file (or a link to one)

// Tests make the final rename fail with this; nullptr restores rename(2).
using TRenameFunction = int (*)(const char* from, const char* to);
void SetRenameForTesting(TRenameFunction rename);

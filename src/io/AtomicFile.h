// Whole-file replacement that never leaves a half-written file behind: the new
// content goes to a temporary file in the same folder, which is flushed to disk
// and then renamed over the old file. If anything fails, the old file is intact
// and the temporary file is removed. A file the user may not write is refused.
#pragma once

#include <string>

bool WriteFileAtomically(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);  // a regular file (or a link to one)

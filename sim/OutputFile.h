#pragma once

#include <string>
#include <string_view>

namespace gyrix {

// Writes `bytes` to `file`, where a run's figures go. A regular file (or a
// new one) is replaced only once everything is written, through a file
// beside it that is then renamed. A symbolic link is followed, so the file
// it points to is what is written and the link stays. Anything else that
// is not a folder (a device, a pipe) is written into as it is, never
// replaced. Throws with the file and the reason when it cannot be written.
void writeOutputFile(const std::string& file, std::string_view bytes);

// Throws as writeOutputFile would for a file it cannot write into (a missing
// folder, a folder), before a long run: it is not lost to a mistyped name.
void checkOutputFile(const std::string& file);

} // namespace gyrix

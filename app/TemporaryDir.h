#pragma once

#include <filesystem>

namespace gyrix {

// A new folder of its own under the system's temporary folder
// (TMPDIR/PREFIX-XXXXXX), removed with everything in it when the object
// goes, and also when the process ends in any other way: stopped by
// SIGTERM, SIGINT or SIGHUP, killed, or crashed. A small sweeper process,
// started with the folder in a session of its own (so a terminal's signals
// to the app do not reach it), waits for the app's end of a pipe to close
// and then removes the folder.
class TemporaryDir {
public:
    // path() is empty when no folder could be made.
    explicit TemporaryDir(const char* prefix);
    ~TemporaryDir();
    TemporaryDir(const TemporaryDir&) = delete;
    TemporaryDir& operator=(const TemporaryDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int sweeper_ = -1; // the app's end of the sweeper's pipe
};

} // namespace gyrix

#include "app/TemporaryDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace gyrix {

#ifndef __EMSCRIPTEN__
namespace {

// Starts the sweeper of `dir`; returns the app's end of its pipe, or -1.
int startSweeper(const std::string& dir) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    // The pipe is its standard input; it says nothing.
    posix_spawn_file_actions_adddup2(&files, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // `read` returns when the app's end closes, however the app ended.
    std::string script = "read -r _; exec rm -rf -- \"$0\"";
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), script.data(),
                    const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid = 0;
    int failed = posix_spawn(&pid, "/bin/sh", &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (failed) {
        ::close(ends[1]);
        return -1;
    }
    return ends[1];
}

} // namespace
#endif

TemporaryDir::TemporaryDir(const char* prefix) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
    if (ec || !::mkdtemp(pattern.data())) return;
    path_ = pattern;
#ifndef __EMSCRIPTEN__
    sweeper_ = startSweeper(pattern);
    if (sweeper_ < 0) {
        // Without a sweeper the folder would outlive a stopped run.
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }
#endif
    // In the browser build the folder is in memory and goes with the run.
}

TemporaryDir::~TemporaryDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    if (sweeper_ >= 0) ::close(sweeper_);
}

} // namespace gyrix

#include "sim/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace gyrix {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void cannotWrite(const std::string& file, int error) {
    throw std::runtime_error("cannot write " + file + ": " + std::strerror(error));
}

// The file a name ends at once its symbolic links are followed (an end
// that does not exist yet included); a loop of links is refused.
fs::path target(const std::string& file) {
    fs::path path = file;
    for (int links = 0;; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        if (links == 40) cannotWrite(file, ELOOP);
        fs::path next = fs::read_symlink(path, ec);
        if (ec) cannotWrite(file, ec.value());
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// Writes all of `bytes` to `fd`; the error number, or 0.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        bytes.remove_prefix(size_t(n));
    }
    return 0;
}

// Writes into the device or pipe at `path` as it is.
void writeInto(const fs::path& path, const std::string& file, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) cannotWrite(file, errno);
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && !error) error = errno;
    if (error) cannotWrite(file, error);
}

// Writes beside `path`, then renames over it: a reader never sees half a file.
void replace(const fs::path& path, const std::string& file, std::string_view bytes, mode_t mode) {
    std::string part = path.string() + ".XXXXXX";
    int fd = ::mkstemp(part.data());
    if (fd < 0) cannotWrite(file, errno);
    int error = ::fchmod(fd, mode) != 0 ? errno : writeAll(fd, bytes);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(part.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(part.c_str());
        cannotWrite(file, error);
    }
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void checkOutputFile(const std::string& file) {
    fs::path path = target(file);
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) cannotWrite(file, EISDIR);
    if (!fs::exists(status) && !fs::is_directory(fs::absolute(path).parent_path(), ec))
        cannotWrite(file, ENOENT);
}

void writeOutputFile(const std::string& file, std::string_view bytes) {
    checkOutputFile(file);
    fs::path path = target(file);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) cannotWrite(file, errno);
        replace(path, file, bytes, newFileMode());
    } else if (S_ISREG(st.st_mode)) {
        replace(path, file, bytes, st.st_mode & 07777);
    } else {
        writeInto(path, file, bytes);
    }
}

} // namespace gyrix

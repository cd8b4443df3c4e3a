/*
 * Appends JSON lines to a size-capped file and passes each line to the engine's watchers. append()
 * informs the watchers first, then opens the file if needed, moves a full one aside and writes.
 * size_ tracks the file's length between writes, and once fail() sets failed_ no later line is
 * written.
 */
#include "sdk/JsonLinesFile.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>

namespace gyrix {

std::filesystem::path recordPath(Engine& engine, std::string_view name) {
    const std::filesystem::path& dir = engine.app().dataDir;
    return dir.empty() ? std::filesystem::path() : dir / name;
}

JsonLinesFile::JsonLinesFile(std::filesystem::path path, uintmax_t capBytes)
    : path_(std::move(path)), capBytes_(capBytes) {}

// The suffix is added to the whole name, so "ads.jsonl" becomes "ads.jsonl.1".
std::filesystem::path JsonLinesFile::olderPart(const std::filesystem::path& path) {
    return path.string() + ".1";
}

JsonLinesFile::~JsonLinesFile() {
    if (file_) std::fclose(file_);
}

void JsonLinesFile::fail(const std::string& why) {
    failed_ = true;
    Log::get().error("cannot record to '" + path_.string() + "': " + why);
}

// The size is read again on each pass, so a watcher added during the loop also gets this line.
void RecordWatchers::notify(std::string_view file, const nlohmann::ordered_json& line) const {
    // By index, each called from a copy: a watcher may add another.
    for (size_t i = 0; i < watchers_.size(); ++i) {
        Watcher watcher = watchers_[i];
        watcher(file, line);
    }
}

void JsonLinesFile::append(const nlohmann::ordered_json& line) {
    if (Engine* engine = Engine::current())
        if (const RecordWatchers* watchers = engine->findContext<RecordWatchers>())
            watchers->notify(path_.filename().string(), line);
    if (path_.empty() || failed_ || (!file_ && !open())) return;
    // Invalid UTF-8 in a text is replaced rather than making the line unreadable.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    // With a cap of 100 and 95 bytes written, a 10-byte line moves the file aside first. An empty
    // file takes a line of any length.
    if (size_ > 0 && size_ + text.size() > capBytes_) {
        std::fclose(file_);
        // Cleared so that the destructor cannot close it twice if the rename or reopening fails.
        file_ = nullptr;
        std::error_code ec;
        std::filesystem::rename(path_, olderPart(path_), ec);
        if (ec) return fail("cannot set the full file aside: " + ec.message());
        if (!open()) return;
    }
    if (std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) != 0)
        return fail(std::strerror(errno));
    size_ += text.size();
}

bool JsonLinesFile::open() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        fail(ec.message());
        return false;
    }
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
        fail(std::strerror(errno));
        return false;
    }
    // What an earlier run left counts towards the cap.
    uintmax_t size = std::filesystem::file_size(path_, ec);
    // An unreadable size counts as zero.
    size_ = ec ? 0 : size;
    return true;
}

} // namespace gyrix

#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// The record file of that name in the run's data directory; empty (nothing
// is written) when the run has none.
std::filesystem::path recordPath(Engine& engine, std::string_view name);

// A record of service traffic: one JSON object per line, appended and flushed
// line by line, so a killed process loses nothing already written and a user
// can read the file while the app runs. The file is opened on the first line;
// if it cannot be opened or written, that is reported once on the error
// channel and later lines are not attempted.
//
// A record never fills a player's disk: once a line would take the file past
// its cap, the file becomes NAME.1 (replacing the one before) and NAME starts
// again, so a record holds at most twice its cap, the latest lines in NAME.
class JsonLinesFile {
public:
    static constexpr uintmax_t DefaultCapBytes = uintmax_t(4) << 20;

    // An empty path records nothing (no data directory was given).
    explicit JsonLinesFile(std::filesystem::path path, uintmax_t capBytes = DefaultCapBytes);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    void append(const nlohmann::ordered_json& line);
    const std::filesystem::path& path() const { return path_; }

    // Where the older part goes when the file reaches its cap.
    static std::filesystem::path olderPart(const std::filesystem::path& path);

private:
    void fail(const std::string& why);
    bool open();

    std::filesystem::path path_;
    uintmax_t capBytes_;
    uintmax_t size_ = 0; // bytes in the file now
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// Those who follow a run's records as they are written (the hub test scene's
// log): every line any record of the run appends, with the record's file name
// ("ads.jsonl"; empty when nothing is written to disk). One per engine,
// engine.context<RecordWatchers>(); a record tells the engine of its thread.
// A watcher stays for the run.
class RecordWatchers {
public:
    using Watcher = std::function<void(std::string_view file, const nlohmann::ordered_json& line)>;
    void add(Watcher watcher) { watchers_.push_back(std::move(watcher)); }
    void notify(std::string_view file, const nlohmann::ordered_json& line) const;

private:
    std::vector<Watcher> watchers_;
};

// The traffic a stand-in also keeps in memory, for the run's own checks: the
// latest entries only (at least the last `RecentEntries`), so that a long
// session does not grow without end; the file keeps everything.
constexpr size_t RecentEntries = 256;
template <class T> void keepRecent(std::vector<T>& entries, T entry) {
    if (entries.size() >= 2 * RecentEntries)
        entries.erase(entries.begin(), entries.end() - RecentEntries);
    entries.push_back(std::move(entry));
}

} // namespace gyrix

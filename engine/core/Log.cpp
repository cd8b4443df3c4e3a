/*
 * Fans each log line out to the registered sinks. The three level methods funnel into Log::write,
 * which builds one LogEntry and hands it to the sinks in turn, and a LogCapture keeps its own sink
 * registered from construction to destruction. One mutex guards the sink list, so lines from
 * several threads reach the sinks one at a time.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace gyrix {

namespace {
const char* prefix(LogLevel level) {
    return level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
}
} // namespace

void StderrSink::write(const LogEntry& entry) {
    std::fprintf(stderr, "%s%s\n", prefix(entry.level), entry.text.c_str());
}

void CaptureSink::write(const LogEntry& entry) {
    entries_.push_back(entry);
}

bool CaptureSink::contains(std::string_view text) const {
    return count(text) > 0;
}

size_t CaptureSink::count(std::string_view text) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

Log& Log::get() {
    static Log log;
    return log;
}

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    // The lock stays held while the sinks run, and std::mutex is not recursive, so a sink must not
    // log or add or remove sinks from its write().
    std::lock_guard lock(mutex_);
    LogEntry entry{level, std::string(text)};
    for (auto& sink : sinks_)
        sink->write(entry);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(mutex_);
    std::erase(sinks_, sink);
}

void Log::clearSinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
}

LogCapture::LogCapture() : sink_(std::make_shared<CaptureSink>()) {
    Log::get().addSink(sink_);
}
LogCapture::~LogCapture() {
    Log::get().removeSink(sink_);
}

} // namespace gyrix

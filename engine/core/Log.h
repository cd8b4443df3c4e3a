#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

// A warning says what may be a mistake but does not stop anything.
enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Where log lines go. Sinks are called in the order they were added.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

// Writes each line to standard error as it is logged ("[error] " marks errors,
// "[warning] " warnings).
class StderrSink : public LogSink {
public:
    void write(const LogEntry& entry) override;
};

// Keeps every line in memory so tests can read what was logged.
class CaptureSink : public LogSink {
public:
    void write(const LogEntry& entry) override;
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view text) const; // any line containing text
    size_t count(std::string_view text) const;  // lines containing text
    void clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

// The engine log. One per process, reached through Log::get(); tests add a
// CaptureSink and remove it again.
class Log {
public:
    static Log& get();

    void info(std::string_view text);
    void warning(std::string_view text);
    void error(std::string_view text);

    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const std::shared_ptr<LogSink>& sink);
    void clearSinks();

private:
    void write(LogLevel level, std::string_view text);
    std::mutex mutex_; // stand-in SDK threads may log too
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Adds a capture sink for the lifetime of the guard.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const CaptureSink& sink() const { return *sink_; }
    bool contains(std::string_view text) const { return sink_->contains(text); }
    size_t count(std::string_view text) const { return sink_->count(text); }
    void clear() { sink_->clear(); }

private:
    std::shared_ptr<CaptureSink> sink_;
};

} // namespace gyrix

#include "hub/HubTestLog.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/JsonLinesFile.h"

#include <thread>

namespace gyrix {

// The engine log is shared by every engine of the process; only the lines this
// run writes, on its own thread, belong to its log.
class HubTestLogSink : public LogSink {
public:
    HubTestLogSink(HubTestLog& log, Engine& engine)
        : log_(log), engine_(engine), thread_(std::this_thread::get_id()) {}

    void write(const LogEntry& entry) override {
        if (std::this_thread::get_id() != thread_ || Engine::current() != &engine_) return;
        log_.add(entry.level == LogLevel::Error ? "[error] " + entry.text : entry.text);
    }

private:
    HubTestLog& log_;
    Engine& engine_;
    std::thread::id thread_;
};

namespace {

std::string valueText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An analytics event's parameters as name=value pairs.
bool isParameterList(const nlohmann::ordered_json& value) {
    if (!value.is_array()) return false;
    for (const auto& item : value)
        if (!item.is_object() || !item.contains("name") || !item.contains("value")) return false;
    return true;
}

} // namespace

HubTestLog::HubTestLog(Engine& engine) : alive_(std::make_shared<HubTestLog*>(this)) {
    sink_ = std::make_shared<HubTestLogSink>(*this, engine);
    Log::get().addSink(sink_);
    // The engine's services go in no set order, so the watcher may outlive
    // this log: it checks that the log is still there.
    std::weak_ptr<HubTestLog*> self = alive_;
    engine.context<RecordWatchers>().add(
        [self](std::string_view file, const nlohmann::ordered_json& line) {
            if (auto log = self.lock()) (*log)->add(summary(file, line));
        });
}

HubTestLog::~HubTestLog() {
    Log::get().removeSink(sink_);
}

void HubTestLog::add(std::string line) {
    if (lines_.size() == Capacity) lines_.pop_front();
    lines_.push_back(std::move(line));
    ++added_;
}

std::string HubTestLog::summary(std::string_view file, const nlohmann::ordered_json& line) {
    std::string_view stem = file.substr(0, file.find('.'));
    std::string out(stem.empty() ? "record" : stem);
    out += ":";
    if (!line.is_object()) return out + " " + valueText(line);
    for (const auto& [key, value] : line.items()) {
        // Unit ids are long and the same for every line of a format.
        if (key == "time" || key == "unit") continue;
        if (value.is_null() || ((value.is_string() || value.is_structured()) && value.empty()))
            continue;
        if (isParameterList(value)) {
            for (const auto& parameter : value)
                out += " " + valueText(parameter["name"]) + "=" + valueText(parameter["value"]);
            continue;
        }
        out += " " + valueText(value);
    }
    return out;
}

} // namespace gyrix

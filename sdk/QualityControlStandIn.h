#pragma once

#include "sdk/QualityControlBridge.h"

#include <string>
#include <vector>

namespace gyrix {

class Engine;

// The desktop has no Java classes: the stand-in records each call, in memory
// and, when the app has a data directory, as one JSON line per call in
// "<dataDir>/quality_control.jsonl", so a user can see what the app asked for.
class QualityControlStandIn : public QualityControlBridge {
public:
    explicit QualityControlStandIn(Engine& engine) : engine_(engine) {}
    struct Call {
        std::string className;
        std::string method;
    };

    void callStatic(std::string_view className, std::string_view method) override;
    const std::vector<Call>& calls() const { return calls_; }

private:
    Engine& engine_;
    std::vector<Call> calls_;
};

} // namespace gyrix

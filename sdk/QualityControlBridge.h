#pragma once

#include <memory>
#include <string_view>

namespace gyrix {

class Engine;

// The bridge to the phone's Java classes, for calls of static methods by
// class and method name ("QualityControl", "create"). Nothing is returned:
// the hub relies on no result.
class QualityControlBridge {
public:
    virtual ~QualityControlBridge() = default;
    virtual void callStatic(std::string_view className, std::string_view method) = 0;

    // The bridge in use: the local stand-in unless a binding was installed.
    static QualityControlBridge& get();
    static QualityControlBridge& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<QualityControlBridge> bridge);
};

} // namespace gyrix

#pragma once

#include <functional>
#include <string>

namespace gyrix {

class HubState;

// The two banner kinds of both networks.
enum class BannerKind { Simple, Big };

// What both networks' banner managers do alike for a kind, on the hub's flags.
class BannerEvents {
public:
    // A banner of that kind loaded: one hidden while loading goes at once
    // (through `hide`, the manager's own hide), else it counts as shown.
    static void loaded(HubState& hub, BannerKind kind, const std::function<void()>& hide);
    // The log line of a load failure, before the network's message.
    static std::string failedText(BannerKind kind);
    // A click: the open-ad pause raised and its re-enable timer started, the
    // click noted for the next focus change.
    static void clicked(HubState& hub);
};

} // namespace gyrix

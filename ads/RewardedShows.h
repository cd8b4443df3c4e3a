#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace gyrix {

class AdmobFullScreenAd;

// The shows of one rewarded format whose outcome is still open. A show ends
// in exactly one outcome: completed once both its reward and its close are
// in, failed once it failed to open or closed without its reward and that
// reward can no longer arrive. The networks may report a reward after the
// close, even after the next show has begun, so an unrewarded close is final
// only kRewardGraceSeconds of real time later; a reward reported after that
// pays nothing. Each reward is tied to the show that earned it: through the
// show itself where the network's reward callback belongs to one show
// (Admob), else to the oldest show that can still earn one (Max, whose
// reward event names only the unit).
class RewardedShows {
public:
    static constexpr double kRewardGraceSeconds = 3.0;

    struct Show {
        std::function<void()> completed; // run once if the show completes
        std::function<void()> failed;    // run once if it fails
        // The network's ad (Admob), held until the show is decided so that a
        // late reward still arrives; destroyed then.
        std::shared_ptr<AdmobFullScreenAd> ad;
        bool rewarded = false;
        bool closed = false;
        bool failedToOpen = false;
        double closedAt = 0; // real seconds since the engine started
    };
    // What a decided show ended in, for the manager's log.
    enum class Outcome { Completed, Failed };

    std::shared_ptr<Show> begin(std::function<void()> completed, std::function<void()> failed,
                                std::shared_ptr<AdmobFullScreenAd> ad = nullptr);
    // The newest show whose ad is still on screen, or null.
    std::shared_ptr<Show> onScreen() const;
    // Where a reward event that names no show goes: the oldest show that can
    // still earn one at `now`, or null.
    std::shared_ptr<Show> oldestOpen(double now) const;

    // What the network reported of a show; each returns whether it changed anything
    // (false: the show was decided already, or a second report).
    bool reward(const std::shared_ptr<Show>& show);
    bool close(const std::shared_ptr<Show>& show, double now);
    bool failToOpen(const std::shared_ptr<Show>& show);

    // Takes every show that can be decided at `now` off the list, oldest
    // first, and runs its callback; `decided` hears each outcome first.
    void decide(double now, const std::function<void(Outcome)>& decided = {});

    // The undecided show of a network's ad, or null.
    std::shared_ptr<Show> ofAd(const AdmobFullScreenAd* ad) const;
    bool empty() const { return shows_.empty(); }

private:
    bool open(const Show& show, double now) const;
    std::vector<std::shared_ptr<Show>> shows_; // undecided, in show order
};

} // namespace gyrix

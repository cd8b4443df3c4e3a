/*
 * Keeps the list of rewarded shows that have begun and are not yet decided, in the order they
 * began. Events only set marks on a record, and decide later removes finished records, releases
 * their ads and runs their callbacks. The caller supplies the clock, which must be the same one
 * for every call.
 */
#include "ads/RewardedShows.h"

#include "sdk/AdmobSdk.h"

#include <algorithm>

namespace gyrix {

std::shared_ptr<RewardedShows::Show> RewardedShows::begin(std::function<void()> completed,
                                                          std::function<void()> failed,
                                                          std::shared_ptr<AdmobFullScreenAd> ad) {
    auto show = std::make_shared<Show>();
    show->completed = std::move(completed);
    show->failed = std::move(failed);
    show->ad = std::move(ad);
    shows_.push_back(show);
    return show;
}

std::shared_ptr<RewardedShows::Show> RewardedShows::onScreen() const {
    // Searched from the newest, since an older show may still be listed while it waits for a late
    // reward.
    for (auto it = shows_.rbegin(); it != shows_.rend(); ++it)
        if (!(*it)->closed && !(*it)->failedToOpen) return *it;
    return nullptr;
}

bool RewardedShows::open(const Show& show, double now) const {
    if (show.failedToOpen || show.rewarded) return false;
    // Strictly less here and at least in decide, so at the exact end of the grace time a show is
    // no longer payable and is dropped.
    return !show.closed || now - show.closedAt < kRewardGraceSeconds;
}

std::shared_ptr<RewardedShows::Show> RewardedShows::oldestOpen(double now) const {
    for (const auto& show : shows_)
        if (open(*show, now)) return show;
    return nullptr;
}

std::shared_ptr<RewardedShows::Show> RewardedShows::ofAd(const AdmobFullScreenAd* ad) const {
    for (const auto& show : shows_)
        if (ad && show->ad.get() == ad) return show;
    return nullptr;
}

namespace {

bool listed(const std::vector<std::shared_ptr<RewardedShows::Show>>& shows,
            const std::shared_ptr<RewardedShows::Show>& show) {
    return show && std::find(shows.begin(), shows.end(), show) != shows.end();
}

} // namespace

bool RewardedShows::reward(const std::shared_ptr<Show>& show) {
    // No time is checked: a reward tied to its own show counts until decide has taken that show
    // off the list.
    if (!listed(shows_, show) || show->rewarded || show->failedToOpen) return false;
    show->rewarded = true;
    return true;
}

bool RewardedShows::close(const std::shared_ptr<Show>& show, double now) {
    // A repeated close is refused, so it cannot move closedAt and extend the grace time.
    if (!listed(shows_, show) || show->closed) return false;
    show->closed = true;
    show->closedAt = now;
    return true;
}

bool RewardedShows::failToOpen(const std::shared_ptr<Show>& show) {
    if (!listed(shows_, show) || show->closed || show->failedToOpen) return false;
    show->failedToOpen = true;
    return true;
}

void RewardedShows::decide(double now, const std::function<void(Outcome)>& decided) {
    std::vector<std::pair<std::shared_ptr<Show>, Outcome>> done;
    std::erase_if(shows_, [&](const std::shared_ptr<Show>& show) {
        // Tested before the grace time, so a rewarded show is paid however late decide runs after
        // the close.
        if (show->closed && show->rewarded) {
            done.emplace_back(show, Outcome::Completed);
            return true;
        }
        if (show->failedToOpen || (show->closed && now - show->closedAt >= kRewardGraceSeconds)) {
            done.emplace_back(show, Outcome::Failed);
            return true;
        }
        return false;
    });
    // Off the list before any callback runs: a callback may begin the next show.
    for (auto& [show, outcome] : done) {
        // The local list keeps each record alive after its removal. The ad is released before the
        // callback, which can then begin another show without the old ad still held.
        if (show->ad) show->ad->Destroy();
        show->ad.reset();
        if (decided) decided(outcome);
        const std::function<void()>& callback =
            outcome == Outcome::Completed ? show->completed : show->failed;
        if (callback) callback();
    }
}

} // namespace gyrix

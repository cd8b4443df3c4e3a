#include "sdk/AdmobStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "sdk/AdScreen.h"
#include "sdk/AdTraffic.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gyrix {

namespace {

constexpr std::string_view kNetwork = "admob";

using ordered_json = nlohmann::ordered_json;

// Starts from an explicit object because a default json value is null; a request without extras is
// thus recorded as {}.
ordered_json extrasJson(const AdmobAdRequest& request) {
    ordered_json extras = ordered_json::object();
    for (const auto& [key, value] : request.Extras)
        extras[key] = value;
    return extras;
}

std::string positionName(AdmobAdPosition position) {
    switch (position) {
    case AdmobAdPosition::Top:
        return "top";
    case AdmobAdPosition::Bottom:
        return "bottom";
    case AdmobAdPosition::TopLeft:
        return "topLeft";
    case AdmobAdPosition::TopRight:
        return "topRight";
    case AdmobAdPosition::BottomLeft:
        return "bottomLeft";
    case AdmobAdPosition::BottomRight:
        return "bottomRight";
    case AdmobAdPosition::Center:
        return "center";
    }
    // Reached only by a value outside the named positions, which the switch lets through.
    return "center";
}

// Reads the profile anew for each paid event. The amount is in millionths: 1500 with "USD" means
// 0.0015 dollars.
AdmobAdValue paidValue(Engine& engine) {
    const DeviceProfile& p = DeviceProfile::of(engine);
    return {p.at("admob.revenueMicros").get<int64_t>(), p.at("admob.currency").get<std::string>()};
}

ordered_json valueJson(const AdmobAdValue& value) {
    return {{"valueMicros", value.Value}, {"currency", value.CurrencyCode}};
}

// A loaded full-screen ad of one format. While it is shown the SDK holds it,
// so its events arrive even when the app has let go of it; once destroyed it
// raises nothing more.
template <class Base> class StandInAd : public Base {
public:
    StandInAd(AdmobStandIn& sdk, std::string format, std::string unit)
        : sdk_(sdk), format_(std::move(format)), unit_(std::move(unit)),
          response_("ResponseId: stand-in-" + std::to_string(sdk.nextResponseNumber()) +
                    ", Adapter: stand-in, AdUnit: " + unit_) {}

    // Set by load right after make_shared. It is weak so that the ad does not keep itself alive;
    // show locks it to get an owner for its callbacks, which would hold null if it were unset.
    std::weak_ptr<StandInAd> self;

    bool CanShowAd() override {
        // Throws rather than answering false, as the interface allows; admobCanShow turns this
        // into a "no".
        if (destroyed_) throw std::runtime_error("The ad object has been destroyed.");
        return !shown_;
    }
    void Destroy() override {
        // The flag alone silences the ad, because raise checks it before every event, including
        // those already queued or held by the screen.
        destroyed_ = true;
        sdk_.traffic().call(kNetwork, format_, unit_, "destroy", ordered_json::object(), "done");
    }
    std::string GetResponseInfo() const override { return response_; }

protected:
    // Shared by all four formats. Whether onReward is set decides if the show counts as rewarded,
    // so the callers' choice between nullptr and an empty lambda matters.
    void show(std::function<void(const AdmobReward&)> onReward) {
        std::shared_ptr<StandInAd> ad = self.lock();
        // The ad's own state is checked first, and the profile's display error is asked for only
        // when the ad is neither destroyed nor shown. An empty string means nothing stands in the
        // way.
        std::string failure = destroyed_ ? "The ad object has been destroyed."
                              : shown_   ? "The ad has already been shown."
                                         : sdk_.profile().displayError(format_);
        // Taken before onReward is captured below. The reward order matters only for a rewarded
        // show; the other formats pass BeforeClose as a filler.
        bool rewarded = bool(onReward);
        ShowRequest request{std::string(kNetwork),
                            format_,
                            unit_,
                            rewarded,
                            rewarded ? sdk_.profile().rewardOrder(format_)
                                     : RewardOrder::BeforeClose,
                            sdk_.profile().paidOrder()};
        // Nothing but their place tells these callbacks apart: opened, paid, clicked, reward,
        // closed. Each holds the ad by shared_ptr, which keeps it alive for as long as the screen
        // keeps the callbacks.
        ShowEvents events{
            [ad] {
                ad->raise("OnAdFullScreenContentOpened", {}, ad->OnAdFullScreenContentOpened);
                ad->raise("OnAdImpressionRecorded", {}, ad->OnAdImpressionRecorded);
            },
            [ad] {
                AdmobAdValue value = paidValue(ad->sdk_.engine());
                ad->raise("OnAdPaid", valueJson(value), [ad, value] {
                    if (ad->OnAdPaid) ad->OnAdPaid(value);
                });
            },
            [ad] { ad->raise("OnAdClicked", {}, ad->OnAdClicked); },
            [ad, onReward] {
                // The reward is the same for every unit. onReward is called without a check, so
                // this callback must not run for a show started with nullptr: an empty
                // std::function throws when called.
                AdmobReward reward{"Reward", 1};
                ad->raise("reward", {{"type", reward.Type}, {"amount", reward.Amount}},
                          [onReward, reward] { onReward(reward); });
            },
            [ad] { ad->raise("OnAdFullScreenContentClosed", {}, ad->OnAdFullScreenContentClosed); },
        };
        // The screen is asked only when no failure is known yet; its refusal then becomes the
        // failure. The call is recorded after this, so that the outcome is final.
        if (failure.empty() && !sdk_.screen().play(request, std::move(events)))
            failure = "Another full-screen ad is on screen.";
        sdk_.traffic().call(kNetwork, format_, unit_, "show", {{"rewardHandler", rewarded}},
                            failure.empty() ? "shown" : "display failed: " + failure);
        if (failure.empty()) {
            // Set only once the screen has taken the ad, so a failed display does not use it up.
            shown_ = true;
            return;
        }
        // Posted even with no delay, so that the failure never arrives inside Show. For a
        // destroyed ad raise drops it, and only the recorded "show" call tells what happened.
        ServiceQueue::of(sdk_.engine()).post(0, [ad, failure] {
            AdmobAdError error{failure};
            ad->raise("OnAdFullScreenContentFailed", {{"message", failure}}, [ad, error] {
                if (ad->OnAdFullScreenContentFailed) ad->OnAdFullScreenContentFailed(error);
            });
        });
    }

private:
    void raise(std::string_view event, ordered_json data, const std::function<void()>& handler) {
        // Checked per event, so a handler that destroys the ad also stops what follows: a Destroy
        // in the opened handler means no impression is raised.
        if (destroyed_) return;
        // Callers pass {} for no data, which makes a null json value; it is recorded as an empty
        // object. The event is recorded whether or not a handler is attached.
        sdk_.traffic().event(kNetwork, format_, unit_, event,
                             data.is_null() ? ordered_json::object() : std::move(data));
        if (handler) handler();
    }

    AdmobStandIn& sdk_;
    std::string format_, unit_, response_;
    bool destroyed_ = false;
    bool shown_ = false;
};

class InterstitialAd : public StandInAd<AdmobInterstitialAd> {
public:
    using StandInAd::StandInAd;
    // nullptr marks the show as not rewarded.
    void Show() override { show(nullptr); }
};

class AppOpenAd : public StandInAd<AdmobAppOpenAd> {
public:
    using StandInAd::StandInAd;
    void Show() override { show(nullptr); }
};

class RewardedAd : public StandInAd<AdmobRewardedAd> {
public:
    using StandInAd::StandInAd;
    void Show(std::function<void(const AdmobReward&)> onReward) override {
        // A missing handler is replaced by one that does nothing, so the show still counts as
        // rewarded and the reward callback has something to call.
        show(onReward ? std::move(onReward) : [](const AdmobReward&) {});
    }
};

class RewardedInterstitialAd : public StandInAd<AdmobRewardedInterstitialAd> {
public:
    using StandInAd::StandInAd;
    void Show(std::function<void(const AdmobReward&)> onReward) override {
        show(onReward ? std::move(onReward) : [](const AdmobReward&) {});
    }
};

// Maps an SDK ad type to the class that load builds for it. The general template has no
// definition, so loading an unmapped type fails to compile.
template <class Ad> struct StandInOf;
template <> struct StandInOf<AdmobInterstitialAd> { using type = InterstitialAd; };
template <> struct StandInOf<AdmobAppOpenAd> { using type = AppOpenAd; };
template <> struct StandInOf<AdmobRewardedAd> { using type = RewardedAd; };
template <> struct StandInOf<AdmobRewardedInterstitialAd> { using type = RewardedInterstitialAd; };

// A banner view: on screen from its load until it is destroyed. A click
// arrives as its full-screen-opened event, and the closed event when the
// player is back. Destroyed, it raises nothing more; a detached handler
// hears nothing.
class BannerView : public AdmobBannerView {
public:
    BannerView(AdmobStandIn& sdk, std::string unit, AdmobAdSize size, AdmobAdPosition position)
        : sdk_(sdk), unit_(std::move(unit)), size_(size), position_(position),
          format_(size == AdmobAdSize::MediumRectangle() ? "mrec" : "banner") {}
    // The screen knows the banner by this pointer, so it must be taken off before the memory goes,
    // even if the app never called Destroy.
    ~BannerView() override { sdk_.screen().removeBanner(this); }

    // Weak, and set by createBannerView. Queued answers and screen callbacks lock it, so a view
    // the app has let go of is skipped instead of kept alive.
    std::weak_ptr<BannerView> self;

    void LoadAd(const AdmobAdRequest& request) override {
        sdk_.checkMainThreadSetting(format_, unit_);
        AdNetworkProfile::LoadAnswer answer = sdk_.profile().drawLoad(format_);
        sdk_.traffic().call(kNetwork, format_, unit_, "load",
                            {{"extras", extrasJson(request)},
                             {"size", {{"width", size_.width}, {"height", size_.height}}},
                             {"position", positionName(position_)}},
                            destroyed_ ? "destroyed" : answer.outcome());
        // A load on a destroyed view is recorded with the outcome "destroyed" and gets no answer.
        if (destroyed_) return;
        ServiceQueue::of(sdk_.engine()).post(answer.seconds, [weak = self, answer] {
            std::shared_ptr<BannerView> view = weak.lock();
            if (view) view->answer(answer);
        });
    }

    void Destroy() override {
        sdk_.traffic().call(kNetwork, format_, unit_, "destroy", ordered_json::object(), "done");
        destroyed_ = true;
        sdk_.screen().removeBanner(this);
    }

private:
    void answer(const AdNetworkProfile::LoadAnswer& answer) {
        // The view may have been destroyed between the load and its answer; without this check it
        // would be put on screen after its removal.
        if (destroyed_) return;
        // Unlike the full-screen loads, an empty answer is not told apart here: any unfilled load
        // is raised as a failure.
        if (!answer.filled) {
            AdmobAdError error{answer.error};
            raise("OnBannerAdLoadFailed", {{"message", answer.error}}, [this, error] {
                if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(error);
            });
            return;
        }
        ScreenBanner banner{std::string(kNetwork), format_,      unit_,
                            size_.width,           size_.height, positionName(position_)};
        sdk_.screen().showBanner(this, banner, [weak = self] {
            if (std::shared_ptr<BannerView> view = weak.lock()) view->clicked();
        });
        // The loaded handler may destroy the view; raise then drops the paid event below. The
        // caller's shared_ptr keeps the view alive throughout, so capturing this is enough.
        raise("OnBannerAdLoaded", {}, [this] {
            if (OnBannerAdLoaded) OnBannerAdLoaded();
        });
        AdmobAdValue value = paidValue(sdk_.engine());
        raise("OnAdPaid", valueJson(value), [this, value] {
            if (OnAdPaid) OnAdPaid(value);
        });
    }

    void clicked() {
        raise("OnAdFullScreenContentOpened", {}, [this] {
            if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
        });
        // The closed event waits for the screen's callback. If the view is destroyed or released
        // in the meantime, the callback finds nothing to raise.
        sdk_.screen().leaveAppForClick([weak = self] {
            if (std::shared_ptr<BannerView> view = weak.lock())
                view->raise("OnAdFullScreenContentClosed", {}, [v = view.get()] {
                    if (v->OnAdFullScreenContentClosed) v->OnAdFullScreenContentClosed();
                });
        });
    }

    void raise(std::string_view event, ordered_json data, const std::function<void()>& handler) {
        if (destroyed_) return;
        sdk_.traffic().event(kNetwork, format_, unit_, event,
                             data.is_null() ? ordered_json::object() : std::move(data));
        // Called without a check, so callers must pass a lambda; each lambda tests its own handler
        // when it runs, which lets the app detach one at any time before.
        handler();
    }

    AdmobStandIn& sdk_;
    std::string unit_;
    AdmobAdSize size_;
    AdmobAdPosition position_;
    std::string format_;
    bool destroyed_ = false;
};

} // namespace

// The profile_ member is built from engine_ by its default initialiser, so engine_ must stay
// declared before it.
AdmobStandIn::AdmobStandIn(Engine& engine)
    : engine_(engine), traffic_(engine.context<AdTraffic>()), screen_(engine.context<AdScreen>()) {}

void AdmobStandIn::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    // Only checkMainThreadSetting reads this flag; it does not change how events are delivered.
    mainThread_ = onMainThread;
    traffic_.call(kNetwork, "sdk", "", "setRaiseAdEventsOnMainThread", {{"value", onMainThread}},
                  "done");
}

void AdmobStandIn::Initialize(std::function<void()> completed) {
    bool completes = profile_.initCompletes();
    traffic_.call(kNetwork, "sdk", "", "initialize", ordered_json::object(),
                  completes ? "completes" : "never completes");
    // The completion is dropped unheard here, which lets the app's handling of a network that
    // never gets ready be tried out.
    if (!completes) return;
    ServiceQueue::of(engine_).post(profile_.initSeconds(),
                                   [this, completed = std::move(completed)] {
                                       traffic_.event(kNetwork, "sdk", "", "initialized");
                                       if (completed) completed();
                                   });
}

void AdmobStandIn::checkMainThreadSetting(std::string_view format, std::string_view unitId) {
    // Passing false to the setting counts as not having set it, and the warning is repeated for
    // each such request.
    if (mainThread_) return;
    Log::get().info("Admob stand-in: warning: a " + std::string(format) + " ad for '" +
                    std::string(unitId) +
                    "' was requested before the SDK was told to raise its ad events on the "
                    "main thread; answered all the same");
}

// The answer and the ad are made now, but the caller gets them after answer.seconds. The
// completion holds the ad by shared_ptr, so it lives until then.
template <class Ad>
void AdmobStandIn::load(std::string_view format, const std::string& unitId,
                        const AdmobAdRequest& request, AdmobLoadCompletion<Ad> completed) {
    checkMainThreadSetting(format, unitId);
    AdNetworkProfile::LoadAnswer answer = profile_.drawLoad(format);
    traffic_.call(kNetwork, format, unitId, "load", {{"extras", extrasJson(request)}},
                  answer.outcome());
    std::shared_ptr<Ad> ad;
    if (answer.filled) {
        using StandIn = typename StandInOf<Ad>::type;
        auto standIn = std::make_shared<StandIn>(*this, std::string(format), unitId);
        standIn->self = standIn;
        ad = standIn;
    }
    std::optional<AdmobAdError> error;
    // Three results are possible: filled gives an ad and no error, a failure gives an error and no
    // ad, and an empty answer gives neither.
    if (!answer.filled && !answer.empty) error = AdmobAdError{answer.error};
    // The format is copied into a string because a string_view does not own its text and the
    // lambda runs later.
    ServiceQueue::of(engine_).post(answer.seconds, [this, format = std::string(format), unitId, ad,
                                                    error, completed = std::move(completed)] {
        traffic_.event(kNetwork, format, unitId, "loadCompleted",
                       {{"ad", bool(ad)}, {"error", error ? error->message : ""}});
        if (completed) completed(ad, error);
    });
}

void AdmobStandIn::loadInterstitialAd(const std::string& unitId, const AdmobAdRequest& request,
                                      AdmobLoadCompletion<AdmobInterstitialAd> completed) {
    // The format name picks the profile's settings for the load, and the ad keeps it for its
    // display error and reward order, so it must match the name used there.
    load<AdmobInterstitialAd>("interstitial", unitId, request, std::move(completed));
}

void AdmobStandIn::loadRewardedAd(const std::string& unitId, const AdmobAdRequest& request,
                                  AdmobLoadCompletion<AdmobRewardedAd> completed) {
    load<AdmobRewardedAd>("rewarded", unitId, request, std::move(completed));
}

void AdmobStandIn::loadRewardedInterstitialAd(
    const std::string& unitId, const AdmobAdRequest& request,
    AdmobLoadCompletion<AdmobRewardedInterstitialAd> completed) {
    load<AdmobRewardedInterstitialAd>("rewardedInterstitial", unitId, request,
                                      std::move(completed));
}

void AdmobStandIn::loadAppOpenAd(const std::string& unitId, const AdmobAdRequest& request,
                                 AdmobLoadCompletion<AdmobAppOpenAd> completed) {
    load<AdmobAppOpenAd>("appOpen", unitId, request, std::move(completed));
}

std::shared_ptr<AdmobBannerView> AdmobStandIn::createBannerView(const std::string& unitId,
                                                                AdmobAdSize size,
                                                                AdmobAdPosition position) {
    auto view = std::make_shared<BannerView>(*this, unitId, size, position);
    // Without this the view's load answers and clicks would find an expired pointer and be lost.
    view->self = view;
    traffic_.call(kNetwork, size == AdmobAdSize::MediumRectangle() ? "mrec" : "banner", unitId,
                  "createBannerView",
                  {{"size", {{"width", size.width}, {"height", size.height}}},
                   {"position", positionName(position)}},
                  "created");
    return view;
}

AdmobAdSize AdmobStandIn::adaptiveSize() const {
    // As wide as the screen; the height grows with the width between the
    // standard 50 and 90, and never above 15 % of the screen's height.
    float dp = screen_.dpPerPixel();
    Screen& screen = Screen::of(engine_);
    // At least 1, even for a screen with no width. With 0.5 dp per pixel, 1080 x 1920 pixels give
    // a width of 540.
    int width = std::max(1, int(std::lround(float(screen.width()) * dp)));
    // The floor of 50 keeps the upper bound of the clamp below from falling under its lower one,
    // which std::clamp does not allow.
    int tallest = std::max(50, int(float(screen.height()) * dp * 0.15f));
    // Scales from 50 high at 320 wide. 540 wide gives 84.375, so 84, under the limit of 90. Turned
    // to 1920 x 1080 pixels at 0.5, the width is 960 and the scaled height 150, but 15 % of 540
    // caps it at 81.
    int height = std::clamp(int(std::lround(width * 50.0 / 320.0)), 50, std::min(90, tallest));
    return {width, height};
}

AdmobAdSize AdmobStandIn::currentOrientationAnchoredAdaptiveBannerSizeWithFullWidth() {
    AdmobAdSize size = adaptiveSize();
    // The size is recorded as the call's outcome, such as "540x84".
    traffic_.call(kNetwork, "banner", "", "anchoredAdaptiveBannerSize", ordered_json::object(),
                  std::to_string(size.width) + "x" + std::to_string(size.height));
    return size;
}

} // namespace gyrix
